// An open group of writes: its token, when it began, how many writes it took, and the images it
// gives their slots (kept from group to group, so that their room is reused). The group's rules
// are in writegroup.cpp.
#pragma once

#include <cstdint>

#include "support/records/limitclock.h"
#include "support/records/slotimages.h"

namespace velmo {

struct WriteGroup {
    // The token of the group's writes, under the exclusive lock it holds: a record read or
    // written under it cannot have been changed by others.
    int64_t token = 0;
    LimitClock::time_point started;
    int writes = 0;
    // The slot images that the group's end puts in the redo log and, once committed, in
    // NAME.DAT.
    SlotImages images;
};

}  // namespace velmo
