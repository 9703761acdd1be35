// The printed lines of the employee time history report: its heading lines, masks and labels.
#pragma once

namespace velmo::staffreport {

// Constant texts for a page with three groups of hours, payroll and share: the report month, the
// year to date and the projected year. The masks, dashes and column headings share one column
// grid, so a width changed in one line has to be followed in the others.
constexpr const char* Title = "EMPLOYEE TIME HISTORY REPORT";
constexpr int HeadingCount = 8;
constexpr int BlockReserve = 6;

constexpr const char* HeadingTimeHistory =
    "                                                          TIME HISTORY";
constexpr const char* HeadingThruMask =
    "                                                         (THRU \\\\-\\  \\)";
// The masked field is 9 characters wide with its two backslashes, as long as SEPTEMBER.
constexpr const char* HeadingMonthMask =
    "                                 -----------\\       \\----------  ----------YEAR TO "
    "DATE----------  ---------PROJECTED YEAR---------";
constexpr const char* HeadingColumns =
    "      BILLING CATEGORY             HOURS      PAYROLL       $%     HOURS       PAYROLL    "
    "    $%     HOURS       PAYROLL        $%";
constexpr const char* HeadingDashes =
    "   ----------------------------- --------  ------------   -----  ---------  -------------"
    "   -----  ---------  -------------   -----";

constexpr const char* EmployeeMask = "\\ \\   \\                       \\";
constexpr const char* DetailMask =
    "   \\ \\ \\                       \\ #####.##  #,###,###.##  ####.#  ######.##  "
    "##,###,###.##  ####.#  ######.##  ##,###,###.##  ####.#";

constexpr const char* TotalsDashes =
    "                                --------- -------------         ---------- --------------"
    "        ----------- --------------";
// The totals and type labels are each 32 characters long, so a mask set straight behind one has
// its first decimal point in column 39, as DetailMask has.
constexpr const char* EmployeeTotalsLabel = "   ***** EMPLOYEE TOTALS *****  ";
constexpr const char* GrandTotalsLabel = "   ****** GRAND TOTALS *******  ";
constexpr const char* RangeTotalsLabel = "   ****** RANGE TOTALS *******  ";
// The 9 blanks between the groups stand for the share column that TypeMask fills: 2 blanks, 6 for
// ####.#, 1 blank.
constexpr const char* TotalsMask =
    "######.## ##,###,###.##         #######.## ###,###,###.##         #######.## "
    "###,###,###.##";
constexpr const char* BillableLabel = "         BILLABLE               ";
constexpr const char* NonBillableLabel = "         NON BILLABLE           ";
constexpr const char* TypeMask =
    "######.## ##,###,###.##  ####.# #######.## ###,###,###.##  ####.# #######.## "
    "###,###,###.##  ####.#";

// The second blank makes this as long as PrintingText, 22 characters, so a number behind either
// starts in the same place.
constexpr const char* ReadingText = "Reading  Employee No. ";
constexpr const char* PrintingText = "Printing Employee No. ";
constexpr const char* CategoryText = ", Category No. ";

}  // namespace velmo::staffreport
