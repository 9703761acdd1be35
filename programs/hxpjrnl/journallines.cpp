// The list's lines, built through the format masks.
#include "programs/hxpjrnl/journallines.h"

#include <algorithm>

#include "frame/numbers.h"
#include "report/mask.h"

namespace velmo::journal {

namespace {

// Turns raw trail records into entries and entries into printed lines. entryOf cuts a record into
// text fields and four amounts, in the order month hours, month payroll, year hours and year
// payroll; detailLine and totalsLine pass amounts to their masks in that same order. isEmptySlot
// tells unused slots apart, and totalsSign gives the direction in which an entry counts. The
// masks, heading lines and totals rule share one column layout, so a change to one of them has to
// be carried through the others.
constexpr std::string_view MonthAbbreviations = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

std::string twoDigits(int value) {
    // Only the last two digits are kept, so 2024 gives "24" and 5 gives "05".
    const int kept = value % 100;
    return std::string{static_cast<char>('0' + kept / 10), static_cast<char>('0' + kept % 10)};
}

// Positions count from 1, as in a record layout. The record must reach the position, since substr
// throws beyond the end.
std::string field(std::string_view record, int position, int width) {
    return std::string(
        record.substr(static_cast<size_t>(position - 1), static_cast<size_t>(width)));
}

// Blank-filled to the list's width (a figure too wide for its mask makes a line longer).
std::string toWidth(std::string line) {
    if (line.size() < LineWidth) line.resize(LineWidth, ' ');
    return line;
}

// Columns 14-21 the date, 24-28 the time, 31 the action, 40 the client, 46 the job, 52 the
// billing category, 58 the employee, 64 the billing status, then the four amounts ending in
// columns 76, 91, 103 and 120.
constexpr std::string_view DetailMask =
    "             "
    "\\\\/\\\\/\\\\  \\\\:\\\\  "
    "\\     \\  "
    "\\  \\  "
    "\\  \\  "
    "\\ \\   "
    "\\ \\   "
    "!    "
    "#####.##   #########.##   ######.##    ##########.##";

}  // namespace

AuditEntry entryOf(std::string_view whole) {
    std::string record(whole.substr(0, 81));
    // A short record is filled with blanks, so that every field below lies within it.
    record.resize(81, ' ');
    AuditEntry entry;
    entry.client = field(record, 1, 4);
    entry.job = field(record, 5, 4);
    entry.category = field(record, 9, 3);
    entry.employee = field(record, 12, 3);
    entry.billingStatus = field(record, 15, 1);
    entry.amounts = {readNumber(field(record, 16, 8)), readNumber(field(record, 24, 12)),
                     readNumber(field(record, 36, 9)), readNumber(field(record, 45, 13))};
    entry.action = field(record, 58, 7);
    // The replacement has the same seven characters, so the column keeps its width. It also
    // matches neither word in totalsSign, so the entry counts as positive.
    if (entry.action == "CHG TO ") entry.action = "TO     ";
    entry.month = field(record, 65, 2);
    entry.day = field(record, 67, 2);
    entry.year = field(record, 69, 2);
    entry.hour = field(record, 71, 2);
    entry.minute = field(record, 73, 2);
    return entry;
}

// Only zero bytes make a slot empty; a record of blanks is an entry. A view of no length counts as
// empty.
bool isEmptySlot(std::string_view record) {
    return std::all_of(record.begin(), record.end(), [](char c) { return c == '\0'; });
}

// A change is taken as the old figures out and the new ones in: 40.00 hours marked CHANGED and
// 42.50 marked TO net to 2.50.
int totalsSign(const AuditEntry& entry) {
    return entry.action == "DELETED" || entry.action == "CHANGED" ? -1 : 1;
}

// Gives eight characters with the closing blank: 5 March 2024 becomes "05MAR24 ". A month outside
// 1 to 12 leaves three blanks in its place, so the width holds.
std::string dateText(int year, int month, int day) {
    const std::string_view abbreviation =
        month >= 1 && month <= 12 ? MonthAbbreviations.substr(static_cast<size_t>(month - 1) * 3, 3)
                                  : "   ";
    return twoDigits(day) + std::string(abbreviation) + twoDigits(year) + " ";
}

std::string titleLine(const std::string& date, int hour, int minute, int page) {
    std::string pageText = std::to_string(page);
    // Filled to four characters; a longer page number is kept whole and lengthens the line.
    pageText.resize(std::max<size_t>(pageText.size(), 4), ' ');
    return std::string(13, ' ') + date + std::string(4, ' ') + twoDigits(hour) + ":" +
           twoDigits(minute) +
           "                      DATA ENTRY VERIFICATION LIST                               "
           "PAGE " +
           pageText;
}

const std::array<std::string_view, 8> HeadingLines = {
    "                                                            TIME HISTORY",
    " ",
    " ",
    "                                                                        CURRENT MONTH      "
    "         YEAR-TO-DATE",
    "                                                                   ------------------------ "
    " ---------------------------",
    "               DATE    TIME   ACTION   CLNT  JOB#  B/C  EMP#  B/S     HOURS   PAYROLL COSTS "
    "    HOURS      PAYROLL COSTS",
    "             --------  -----  -------  ----  ----  ---  ----  ---  ---------  -------------  "
    "----------   --------------",
    " ",
};

std::string detailLine(const AuditEntry& entry, bool monthFirst) {
    // Only the order of day and month changes; the mask has the same two-character places for
    // both.
    const std::string& first = monthFirst ? entry.month : entry.day;
    const std::string& second = monthFirst ? entry.day : entry.month;
    const Amounts& a = entry.amounts;
    return toWidth(formatMask(
        DetailMask,
        {first, second, entry.year, entry.hour, entry.minute, entry.action, entry.client, entry.job,
         entry.category, entry.employee, entry.billingStatus, a[0], a[1], a[2], a[3]}));
}

const std::string_view TotalsRule =
    "                                                                   ---------  -------------  "
    "----------   --------------";

// Each amount has one digit more than in the detail mask, taken from the gap to its left, so the
// decimal points stay under those of the detail lines.
std::string totalsLine(const Amounts& totals) {
    return toWidth(
        formatMask("             NET DATA ENTRY TOTALS ****                            "
                   "######.##  ##########.##  #######.##   ###########.##",
                   {totals[0], totals[1], totals[2], totals[3]}));
}

}  // namespace velmo::journal
