// The field types of a data-entry screen and the per-field arrays that the field services are
// given: index 1..9 is the field number, index 0 is reserved.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmo {

enum FieldType : int16_t {
    Text = 1,
    Numeric = 2,
    Month = 3,
    Day = 4,
    Year = 5,
    DisplayOnly = 6,
    TodayMonth = 7,
    TodayDay = 8,
    TodayYear = 9,
    NowHour = 10,
    NowMinute = 11,
};

// Types 1 to 5 are entered by the operator; 6 is shown only; 7 to 11 are filled by the engine.
constexpr bool isOperatorEntered(int type) {
    return type >= Text && type <= Year;
}

constexpr int MaxFields = 9;

template <class T>
using PerField = std::array<T, MaxFields + 1>;

}  // namespace velmo
