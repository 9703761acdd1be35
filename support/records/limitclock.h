// The clock of the time limits of groups of writes and read passes, which every operation reads:
// the coarse monotonic clock, a few milliseconds fine, read from memory without a time-stamp
// read.
#pragma once

#include <time.h>

#include <chrono>

namespace velmo {

struct LimitClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<LimitClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
    }
};

}  // namespace velmo
