// The posting's message table, by number.
#pragma once

#include <array>

namespace velmo::posting {

constexpr int NotYetRun = 1, CloseTheMonth = 2, SetTheControlFile = 3, Completed = 4,
              Unsuccessful = 5, Preparing = 6, PostOrReturn = 7, PostingFile = 8, Checking = 9;

constexpr std::array<const char*, 10> Messages{
    "",
    "Billing Not Yet Run or Time History Already Posted.",
    "You must close the month in Production Billing before you can continue.",
    "You must set the Time History Control file before posting.",
    "Time History posting successfully completed.",
    "Time History posting was unsuccessful.",
    "Preparing Time History Master File...",
    "Press <Enter> to Post or <Esc> to return to Time History menu.",
    "Posting Prod. interface file to Time History Master File...",
    "Checking interface files......",
};

// The tone of the posting: 1500 Hz for half a clock tick (a tick is 1/18.2 second).
constexpr int ToneHertz = 1500;
constexpr int ToneMilliseconds = 27;

}  // namespace velmo::posting
