// What a station shows while a write of it waits for a file that another station's run holds:
// the file and who holds it on the message line; keys typed meanwhile are dropped with the bell,
// so that none answers what follows the wait (an error report the operator has not seen).
#pragma once

#include "frame/program.h"

namespace velmo {

// From now on every wait of the program's writes for a held file is shown so.
void showHoldWaits(Program& program);

}  // namespace velmo
