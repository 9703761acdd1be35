// The sums of one section of the client report (a client or a job), by billing category index
// or by employee slot: month and year-to-date hours (32-bit) and payroll (64-bit). Index 0
// holds the section's total. The sums remember which indexes were added to, so that printing
// and clearing visit those alone.
#pragma once

#include <cstddef>
#include <vector>

#include "report/figurerows.h"

namespace velmo {

// The figures of one master record, as read.
using RecordFigures = LineFigures;

struct Figures {
    float monthHours = 0;
    double monthPayroll = 0;
    float yearHours = 0;
    double yearPayroll = 0;
};

class SectionSums {
  public:
    // Adds a record's figures to the index and to the total.
    void add(int index, const RecordFigures& record);
    const Figures& total() const { return sums_[0]; }
    const Figures& at(int index) const { return sums_[static_cast<size_t>(index)]; }
    // The indexes added to since the last clearing, in ascending order.
    std::vector<int> usedIndexes() const;
    // The same in the order they were first added to.
    const std::vector<int>& indexesAsAdded() const { return usedIndexes_; }
    void clear();

  private:
    std::vector<Figures> sums_ = std::vector<Figures>(1);
    std::vector<char> used_ = std::vector<char>(1);
    std::vector<int> usedIndexes_;
};

}  // namespace velmo
