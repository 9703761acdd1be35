// The verification's screens before anything is opened: the first and second options, each
// answered with 1 or 2, and the confirmation of the options chosen.
#pragma once

#include "frame/program.h"

namespace velmo {

// 1: remove the bad records and print them; 2: remove them without printing.
long firstOption(Program& program);
// 1: verify all fields; 2: the billing status only.
long secondOption(Program& program);
// Shows the options chosen; true for Enter, false for Esc.
bool confirmed(Program& program, bool printBadRecords, bool verifyAllFields);

}  // namespace velmo
