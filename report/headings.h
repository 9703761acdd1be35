// The standard page heading of the reports: the month tables, the date and time texts, and the
// two heading lines built from the title, margin, report code, company name and width.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/clock.h"

namespace velmo {

// Days and names of the months of two years in a row (January to December, then January to
// November), indexed 1..23; entry 0 is unused. In a leap year the caller makes entries 2 and
// 14 hold 29.
struct MonthTables {
    std::array<int16_t, 24> days{};
    std::array<std::string, 24> names{};
};
MonthTables monthTables();

// The three-letter abbreviation of month 1..12 ("DEC").
std::string monthAbbreviation(int month);

// Day, month abbreviation, two-digit year and a blank: "21DEC87 ".
std::string dateText(const DateTime& now);
// Hours and minutes: "09:05".
std::string timeText(const DateTime& now);

struct HeadingLines {
    std::string HeadingLine1;  // a format mask for the date, time and page number
    std::string HeadingLine2;  // text
};

// Line 1: the date and time fields from column leftMargin, "Page ####" at the right end, and
// the title centred when it fits; line 2: the code at column leftMargin and the company name
// centred when it fits. Both lines are `width` characters.
HeadingLines buildHeadings(std::string_view title, int leftMargin, std::string_view code,
                           std::string_view company, int width);

}  // namespace velmo
