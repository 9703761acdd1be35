// The batch's copy of key 0 and of the versions.
#include "support/records/batchkeys.h"

namespace velmo {

// Answers a key from memory in two steps, key to slot and then slot to version in a vector indexed
// by slot, after load has copied both from the index.
void BatchKeys::load(IndexStore& index) {
    clear();
    for (auto& [key, slot] : index.keyEntries(0)) slots_.emplace(std::move(key), slot);
    for (const auto& [slot, version] : index.versions()) {
        if (versions_.size() <= static_cast<size_t>(slot))
            versions_.resize(static_cast<size_t>(slot) + 1, 0);
        versions_[static_cast<size_t>(slot)] = version;
    }
    // Set last, so a load that throws midway stays marked as not loaded.
    loaded_ = true;
}

void BatchKeys::clear() {
    loaded_ = false;
    slots_.clear();
    versions_.clear();
}

std::optional<FoundRecord> BatchKeys::find(const std::string& key) const {
    const auto at = slots_.find(key);
    if (at == slots_.end()) return std::nullopt;
    const size_t slot = static_cast<size_t>(at->second);
    // A slot past the vector's end has no version noted and gives 0.
    return FoundRecord{at->second, slot < versions_.size() ? versions_[slot] : 0, std::nullopt,
                       key};
}

void BatchKeys::put(const std::string& key, long slot, int64_t version) {
    slots_[key] = slot;
    // Version 0 stores nothing: a version noted earlier for this slot stays, and find still gives
    // it.
    if (version == 0) return;
    if (versions_.size() <= static_cast<size_t>(slot))
        versions_.resize(static_cast<size_t>(slot) + 1, 0);
    versions_[static_cast<size_t>(slot)] = version;
}

void BatchKeys::erase(const std::string& key) {
    // Only the key goes; the slot's version stays in versions_.
    slots_.erase(key);
}

}  // namespace velmo
