// The report year of the run control: the posting stores the closed month's year as the
// production billing module wrote it, two or four digits, left-justified in the 4-character
// field; its readers take the last two digits of the year as written, wherever it stands in
// the field, so that "1987", "87  " and "  87" all name the year ending in 87. No century is
// guessed: nothing in the system needs more of the year than those two digits.
#pragma once

#include <string_view>

namespace velmo {

// Whether a text (without the blanks around it) is a year the field holds: two or four digits.
bool isYearText(std::string_view text);

// The last two digits of the year written in the field, as a number (0 for a blank field).
int lastTwoYearDigits(std::string_view yearField);

}  // namespace velmo
