// The operator's typed answers on the verification's screens: a line typed at a place of the
// screen and ended with Enter, and the option number that an answer selects.
#pragma once

#include <string>

#include "frame/program.h"

namespace velmo {

// The answer typed from the cursor's place until Enter, shown as it is typed in the current
// colours; Backspace takes back the last character. Longest answer: to the end of the row.
std::string typeAnswer(Program& program);

// The number an answer begins with (0 when it begins with none), taken to the nearest whole
// number with halves going to the even neighbour: "1.6" selects 2, "2.5" selects 2.
long optionNumber(const std::string& answer);

}  // namespace velmo
