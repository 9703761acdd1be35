// The operator's keys while the verification scans the master or the listing prints it: Esc
// stops the work, F10 suspends it until F10 is pressed again.
#pragma once

#include <string>

#include "frame/program.h"

namespace velmo {

// The message-line texts of a suspendable job.
struct SuspendTexts {
    std::string suspend;  // shown while the job runs
    std::string resume;   // shown while it is suspended
};

// Reads a key without waiting. Esc gives true. F10 suspends: keys typed ahead are discarded and
// every key but F10 is ignored (Esc included) until F10 goes on. Other keys are ignored.
bool operatorStops(Program& program, const SuspendTexts& texts);

}  // namespace velmo
