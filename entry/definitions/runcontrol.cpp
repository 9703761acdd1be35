// The screen definition of the run control editor HXESETP.
#include "entry/definitions/screens.h"

namespace velmo {

namespace {

// Title; the 22 lines of the one page; then the four fields, three lines each: the ten numbers
// (page, type, length, row, column, required, decimals, upper case, zero fill, right-justify),
// the default, and the minimum, maximum and allowed values.
constexpr const char* Definition = R"screen(
"Edit Run Control File"
" "
" "
" "
" "
"              Company client code       ____"
"              First month in new year   __"
" "
"              Report month              __"
"              Report year               ____"
" "
" "
" "
" "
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
4
0, 1, 4, 7, 41, 1, 0, 1, 1, 1
""
"", "zzzz", ""
0, 2, 2, 8, 41, 1, 0, 0, 1, 1
"01"
"01", "12", ""
0, 6, 2, 10, 41, 0, 0, 0, 1, 1
""
"", "", ""
0, 6, 4, 11, 41, 0, 0, 0, 1, 1
""
"", "", "")screen";

}  // namespace

ScreenDefinition runControlScreen() {
    return {"HXESETP", Definition};
}

}  // namespace velmo
