// The figures the employee report adds up: column sums of hours, payroll and shares (columns
// 1 = report month, 2 = year to date, 3 = projected year), and the category table that gives
// each billing category its slot of sums.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/numbers.h"

namespace velmo {

// The highest billing category number the table holds, the slots kept in memory, and the
// staging slot shared by the categories kept in the work file.
constexpr int HighestTableCategory = 970;
constexpr int MemorySlots = 400;
constexpr int StagingSlot = 401;

constexpr int Billable = 1;
constexpr int NonBillable = 2;

// Hours and shares are 32-bit, payroll 64-bit, as the printed figures depend on it. Index 0 of
// each column array is unused.
struct ColumnSums {
    std::array<float, 4> Hours{};
    std::array<double, 4> Payroll{};
    std::array<float, 4> Share{};
};

// Sums by billing type: entry 1 billable, entry 2 non-billable (entry 0 unused).
using TypeSums = std::array<ColumnSums, 3>;

struct CategorySlot {
    int16_t Used = 0;
    int16_t OverflowRecord = 0;  // the category's record in the work file, or 0
    int16_t Slot = 0;            // 1..400, or the staging slot
};

struct CategoryTable {
    int lowest = 0;
    int highest = 0;
    std::vector<CategorySlot> entries = std::vector<CategorySlot>(HighestTableCategory + 1);
    bool usesWorkFile = false;
};

}  // namespace velmo
