// The versions that the rewrites of a batch or a group of writes give their records, kept by
// slot until the batch or group ends and put in the index then: a rewrite that keeps every key
// changes nothing in the index until that end. Within one batch or group a record gets one new
// version, its version before + 1, however often it is rewritten there: nobody else sees it in
// between.
#pragma once

#include <cstdint>
#include <vector>

#include "support/records/indexstore.h"

namespace velmo {

class DeferredVersions {
  public:
    // The version that a rewrite gives the record of the slot, whose version was `current`: the
    // first rewrite raises it by one, the later ones keep that (the version read back in the
    // batch or group is already the new one). A group reads without versions (`current` 0): the
    // version stays unknown, 0, until the group ends, though it goes up by one then all the same.
    int64_t raise(long slot, int64_t current);
    // The version of a record found in the index, as the rewrites left it.
    void apply(FoundRecord& found) const {
        const size_t at = static_cast<size_t>(found.slot);
        if (at < versions_.size() && versions_[at] > 0) found.version = versions_[at];
    }
    // The slot's record was deleted: it keeps no version.
    void forget(long slot) {
        if (static_cast<size_t>(slot) < versions_.size()) versions_[static_cast<size_t>(slot)] = 0;
    }
    // Puts the versions in the index (each the index's + 1) and forgets them.
    void writeTo(IndexStore& index);
    void clear() { versions_.clear(); }
    bool empty() const { return versions_.empty(); }

  private:
    // The version of a slot's record that goes up by one though the group does not know it.
    static constexpr int64_t RaisedUnknown = -1;
    std::vector<int64_t> versions_;  // by slot, 0: none
};

}  // namespace velmo
