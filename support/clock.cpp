// The system date and time: the machine's clock, or the fixed clock of VELMO_CLOCK that only the
// headless terminal moves on.
#include "support/clock.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace velmo {
namespace {

struct FixedClock {
    bool fixed = false;
    std::time_t start = 0;   // seconds, read as UTC so that no daylight saving shift applies
    long long advanced = 0;  // milliseconds moved on since the start
};

// Reads VELMO_CLOCK (YYYY-MM-DDTHH:MM:SS); a malformed value ends the process with status 2,
// since a run against a wrong date would print wrong reports.
FixedClock readFixedClock() {
    FixedClock clock;
    const char* text = std::getenv("VELMO_CLOCK");
    if (text == nullptr || *text == '\0') return clock;
    std::tm parts{};
    int consumed = 0;
    const bool parsed =
        std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) == 6 &&
        consumed == 19 && text[19] == '\0';
    const std::tm wanted = parts;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    clock.start = timegm(&parts);
    const bool valid = parsed && parts.tm_year + 1900 == wanted.tm_year &&
                       parts.tm_mon + 1 == wanted.tm_mon && parts.tm_mday == wanted.tm_mday &&
                       parts.tm_hour == wanted.tm_hour && parts.tm_min == wanted.tm_min &&
                       parts.tm_sec == wanted.tm_sec;
    if (!valid) {
        std::fprintf(stderr, "VELMO_CLOCK: '%s' is not a date and time YYYY-MM-DDTHH:MM:SS\n",
                     text);
        std::fflush(nullptr);
        std::_Exit(2);
    }
    clock.fixed = true;
    return clock;
}

FixedClock& fixedClock() {
    static FixedClock clock = readFixedClock();
    return clock;
}

DateTime fromParts(const std::tm& parts, int millisecond) {
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
            parts.tm_min,         parts.tm_sec,     millisecond};
}

// The calendar parts of a second, kept from the last call: a progress display asks for the time
// at every record, many times a second.
const std::tm& partsOf(std::time_t seconds, bool utc) {
    thread_local std::time_t lastSeconds = 0;
    thread_local bool lastUtc = false, known = false;
    thread_local std::tm parts{};
    if (!known || seconds != lastSeconds || utc != lastUtc) {
        parts = std::tm{};
        if (utc)
            gmtime_r(&seconds, &parts);
        else
            localtime_r(&seconds, &parts);
        lastSeconds = seconds;
        lastUtc = utc;
        known = true;
    }
    return parts;
}

}  // namespace

DateTime clockNow() {
    const FixedClock& clock = fixedClock();
    if (clock.fixed) {
        const std::time_t seconds = clock.start + static_cast<std::time_t>(clock.advanced / 1000);
        return fromParts(partsOf(seconds, true), static_cast<int>(clock.advanced % 1000));
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    return fromParts(partsOf(now.tv_sec, false), static_cast<int>(now.tv_usec / 1000));
}

void advanceClock(long long milliseconds) {
    FixedClock& clock = fixedClock();
    if (clock.fixed && milliseconds > 0) clock.advanced += milliseconds;
}

long long clockAdvanced() {
    return fixedClock().advanced;
}

bool clockIsFixed() {
    return fixedClock().fixed;
}

}  // namespace velmo
