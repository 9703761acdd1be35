// The printed lines of the data entry verification list: the page heading, one detail line per
// audit record and the net totals line, each as the list prints it (132 characters wide).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velmo::journal {

constexpr int LineWidth = 132;
// A page: 63 lines, of which the last 6 are the bottom margin.
constexpr int PageLength = 63;
constexpr int BottomMargin = 6;
// The heading leaves the line counter here: 4 for the printer texts and blanks, 9 lines.
constexpr int LinesAfterHeading = 13;

// The four amounts of an audit record, and the net totals over the list.
using Amounts = std::array<double, 4>;

// One audit record taken apart.
struct AuditEntry {
    std::string client, job, category, employee, billingStatus;
    Amounts amounts{};
    std::string action;  // 7 characters
    std::string month, day, year, hour, minute;
};

// A record of 81 characters; an older action text "CHG TO " reads as "TO     ".
AuditEntry entryOf(std::string_view record);

// Whether the record is an empty slot (every character code 0).
bool isEmptySlot(std::string_view record);

// The sign with which the entry's amounts go into the net totals: -1 for the image before a
// change or a deletion ("CHANGED", "DELETED"), +1 for every other action.
int totalsSign(const AuditEntry& entry);

// "21DEC87 " for 21 December 1987.
std::string dateText(int year, int month, int day);

// The title line: the date, the time of day, the list's name and the page number.
std::string titleLine(const std::string& date, int hour, int minute, int page);

// The lines under the title, one a line.
extern const std::array<std::string_view, 8> HeadingLines;

// The detail line; the date month first when monthFirst, else day first.
std::string detailLine(const AuditEntry& entry, bool monthFirst);

// The rule over the totals and the totals line.
extern const std::string_view TotalsRule;
std::string totalsLine(const Amounts& totals);

}  // namespace velmo::journal
