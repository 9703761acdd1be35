// The system date and time. Normally the machine's clock; with VELMO_CLOCK set it starts at the
// given moment and moves only when the headless terminal says so (idle and tick in key scripts).
#pragma once

namespace velmo {

struct DateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
};

DateTime clockNow();

// Moves a fixed clock on (no effect on the machine's clock).
void advanceClock(long long milliseconds);

// How far a fixed clock has moved on since its start, in milliseconds (0 for the machine's
// clock). The headless terminal keeps it beside the script position, so that the clock goes on
// where it stood when the next program starts.
long long clockAdvanced();

// True when VELMO_CLOCK fixes the clock.
bool clockIsFixed();

}  // namespace velmo
