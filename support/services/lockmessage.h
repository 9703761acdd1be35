// The lock-and-end messages of the data-entry screens: a record that another station changed
// or removed, and the two ends of the file. Each is shown on row 25 until a key is pressed.
#pragma once

#include <string>

#include "support/terminal/screen.h"

namespace velmo {

namespace lockmessage {
constexpr int ChangedElsewhere = 1;  // changed by another station since it was shown
constexpr int GoneElsewhere = 2;     // no longer as it was shown: changed or removed
constexpr int EndOfFile = 3;         // no further record going forward
constexpr int StartOfFile = 4;       // no further record going backward
}  // namespace lockmessage

const std::string& lockMessageText(int number);

// Clears rows 24 and 25, sounds the bell, shows message `number` centred on row 25 in the
// given colours and waits for a key; the rows are cleared again afterwards.
void showLockMessage(Screen& screen, int number, int foreground, int background);

}  // namespace velmo
