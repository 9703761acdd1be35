// The room for open files, as the process's soft limit of open files.
#include "frame/fileroom.h"

#include <sys/resource.h>

#include <algorithm>
#include <optional>

namespace velmo {

namespace {

// The soft limit found before the first request that is not yet given back.
std::optional<rlim_t>& limitBefore() {
    static std::optional<rlim_t> limit;
    return limit;
}

}  // namespace

int16_t requestFileRoom(int count) {
    std::optional<rlim_t>& before = limitBefore();
    rlimit limit{};
    if (count == 0) {
        if (!before) return fileroom::NothingToGiveBack;
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
            limit.rlim_cur = *before;
            (void)::setrlimit(RLIMIT_NOFILE, &limit);
        }
        before.reset();
        return fileroom::Done;
    }
    if (count < 20 || count > 255) return fileroom::BadCount;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return fileroom::SystemTooOld;
    if (!before) before = limit.rlim_cur;
    const rlim_t wanted = static_cast<rlim_t>(count);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        limit.rlim_cur =
            limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        (void)::setrlimit(RLIMIT_NOFILE, &limit);
    }
    return fileroom::Done;
}

}  // namespace velmo
