// Key 0 and the versions of a batch's pair in memory. A batch alone writes its pair from open
// to close, so its exact lookups on key 0 and its adds' test for a key already held go to this
// copy, read from the index at the first of them and kept up with the batch's writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/records/indexstore.h"

namespace velmo {

class BatchKeys {
  public:
    bool loaded() const { return loaded_; }
    void load(IndexStore& index);
    void clear();

    // The record holding the key 0, with the version the index gives it.
    std::optional<FoundRecord> find(const std::string& key) const;
    // A record added, or one whose key 0 a rewrite changed (`version` 0: kept as it was).
    void put(const std::string& key, long slot, int64_t version);
    void erase(const std::string& key);

  private:
    bool loaded_ = false;
    std::unordered_map<std::string, long> slots_;
    std::vector<int64_t> versions_;  // by slot
};

}  // namespace velmo
