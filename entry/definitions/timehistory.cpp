// The screen definition of the time history maintenance program HXEHOUR.
#include "entry/definitions/screens.h"

namespace velmo {

namespace {

// Title; the 22 lines of the one page; then the nine fields, three lines each: the ten numbers
// (page, type, length, row, column, required, decimals, upper case, zero fill, right-justify),
// the default, and the minimum, maximum and allowed values.
constexpr const char* Definition = R"screen(
"Time History Records"
" "
" "
"     Client code                   ____"
"     Job number                    ____"
"     Billing category              ___"
"     Employee code                 ___"
"     Billing status (B or N)       _"
" "
"     Current month hours expended  ________"
"     Current month payroll costs   ____________"
" "
"     Year-to-date hours expended   _________"
"     Year-to-date payroll costs    _____________"
" "
" "
" "
" "
" "
" "
" "
" "
" "
"$$END"
9
0, 1, 4, 5, 36, 1, 0, 1, 1, 1
""
"", "", ""
0, 2, 4, 6, 36, 1, 0, 0, 1, 1
""
"0001", "9999", ""
0, 2, 3, 7, 36, 1, 0, 0, 1, 1
""
"001", "999", ""
0, 1, 3, 8, 36, 1, 0, 1, 1, 1
""
"", "", ""
0, 1, 1, 9, 36, 1, 0, 1, 0, 0
"B"
"", "", "BN"
0, 2, 8, 11, 36, 1, 2, 0, 0, 1
""
"-9999.99", "99999.99", ""
0, 2, 12, 12, 36, 1, 2, 0, 0, 1
""
"-99999999.99", "999999999.99", ""
0, 2, 9, 14, 36, 1, 2, 0, 0, 1
""
"-99999.99", "999999.99", ""
0, 2, 13, 15, 36, 1, 2, 0, 0, 1
""
"-999999999.99", "9999999999.99", "")screen";

}  // namespace

ScreenDefinition timeHistoryScreen() {
    return {"HXEHOUR", Definition};
}

}  // namespace velmo
