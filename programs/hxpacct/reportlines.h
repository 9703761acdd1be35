// The printed lines of the client time history report: its heading lines, the client and job
// lines, the section labels and the masks of the category, employee and totals lines.
#pragma once

namespace velmo::clientreport {

constexpr const char* Title = "CLIENT TIME HISTORY REPORT";
constexpr int HeadingCount = 7;
constexpr int BlockReserve = 5;

// The report's own heading lines, the section labels and the category, employee, dash and
// totals lines stand after this margin; the client and job lines do not.
constexpr const char* Margin = "                                  ";

constexpr const char* HeadingTimeHistory = "                        TIME HISTORY";
constexpr const char* HeadingThruMask = "                       (THRU \\\\-\\  \\)";
constexpr const char* HeadingMonthMask =
    "                               ----------\\       \\-----------  "
    "----------YEAR TO DATE----------";
constexpr const char* HeadingColumns =
    "      BILLING CATEGORY           HOURS      PAYROLL       $%     HOURS       "
    "PAYROLL        $% ";
constexpr const char* HeadingDashes =
    "-----------------------------  --------  ------------   -----  ---------  "
    "-------------   -----";

constexpr const char* ClientMask = " CLIENT: \\  \\ \\                             \\";
constexpr const char* JobMask =
    " JOB:    \\  \\ \\                                                \\";

constexpr const char* ClientTotalsLabel = "******* CLIENT TOTALS *******";
constexpr const char* ByCategoryLabel = "---- BY BILLING CATEGORY ----";
constexpr const char* ByEmployeeLabel = "-------- BY EMPLOYEE --------";
constexpr const char* CategoryMask =
    "\\ \\ \\                       \\  #####.##  #########.## "
    "#####.#  ######.##  ##########.## #####.#";
constexpr const char* EmployeeMask =
    "  \\ \\ \\                     \\  #####.##  #########.## "
    "#####.#  ######.##  ##########.## #####.#";
constexpr const char* TotalsDashes =
    "                              --------- -------------         ---------- --------------";
constexpr const char* CategoryTotalsLabel = "_*_*_* CATEGORY TOTALS  _*_*_*     ";
constexpr const char* JobTotalsLabel = "_*_*_*_*_*_*   JOB TOTALS   _*_*_*_*_*_*_*";
constexpr const char* TotalsMask = "  #####.##  #########.##          ######.##  ##########.##";

constexpr const char* ReadingText = "Reading  Client No. ";
constexpr const char* PrintingText = "Printing Client No. ";
constexpr const char* JobText = " - Job No. ";

}  // namespace velmo::clientreport
