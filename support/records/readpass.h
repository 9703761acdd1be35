// An open read pass: when it began and how many reads it served; and, from pass to pass, the
// version of the index when the blocks of NAME.DAT kept were read. The pass's rules are in
// readpass.cpp.
#pragma once

#include <cstdint>

#include "support/records/limitclock.h"

namespace velmo {

struct ReadPass {
    LimitClock::time_point started;
    int reads = 0;
    uint32_t blocksVersion = 0;  // the index's data version when the blocks were read
};

}  // namespace velmo
