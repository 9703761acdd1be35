// The versions of a batch's or a group's rewrites, and how they go into the index at its end.
#include "support/records/deferredversions.h"

namespace velmo {

int64_t DeferredVersions::raise(long slot, int64_t current) {
    const size_t at = static_cast<size_t>(slot);
    if (versions_.size() <= at) versions_.resize(at + 1, 0);
    if (versions_[at] == 0) versions_[at] = current == 0 ? RaisedUnknown : current + 1;
    return versions_[at] == RaisedUnknown ? 0 : versions_[at];
}

void DeferredVersions::writeTo(IndexStore& index) {
    // A run of neighbouring slots is one change, and the slots that stand alone go in together.
    const size_t end = versions_.size();
    std::vector<long> alone;
    for (size_t first = 0; first < end; ++first) {
        if (versions_[first] == 0) continue;
        size_t last = first;
        while (last + 1 < end && versions_[last + 1] != 0) ++last;
        if (last == first)
            alone.push_back(static_cast<long>(first));
        else
            index.raiseVersions(static_cast<long>(first), static_cast<long>(last));
        first = last;
    }
    index.raiseVersionsOf(alone);
    versions_.clear();
}

}  // namespace velmo
