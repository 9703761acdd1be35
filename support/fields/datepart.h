// The date-part check: a month, day or year typed into one field of a date whose other parts
// may stand in other fields of the same screen.
#pragma once

#include <cstdint>
#include <string>

#include "support/fields/fieldtype.h"

namespace velmo {

constexpr int16_t DateValid = 0;
constexpr int16_t DateNotValid = 1;

// The number of days of a month (1..12) in a year given by its last two digits (a year divisible
// by four is a leap year: the years 1901 to 2099).
int daysInMonth(int month, int twoDigitYear);

// Checks the first enteredLength characters of text for field `field` of type Month, Day or
// Year: one or two digits, a month 1..12, a day 1..31 that the month and year of the screen
// allow, not below the field's minimum when that is a number. The month, day and year of the
// date are those of the first other field of each type that holds a valid part; a month or year
// that makes the screen's day impossible (31 April, 29 February in a common year) is refused
// too. A valid part is written back as digits, zero-filled to the field's length; a blank part
// is valid and left blank (a required field was refused before).
int16_t checkDatePart(int field, int type, int fieldCount, const PerField<int16_t>& types,
                      const PerField<std::string>& values, std::string& text,
                      const PerField<std::string>& minimums, int enteredLength, int length);

}  // namespace velmo
