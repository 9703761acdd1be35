// The changes that a write makes in the index, inside whatever transaction its state gives it:
// an add, a rewrite and a delete. Each answers its status before it changes anything, and
// leaves in pending_ the slot image to put in place once the transaction is committed.
#include <string>

#include "support/records/filepair.h"
#include "support/records/recorderror.h"
#include "support/records/recordservice.h"

namespace velmo {

int16_t FilePair::applyChange(Change change) {
    switch (change) {
        case Change::Add:
            return placeNewRecord();
        case Change::Rewrite:
            return rewriteCurrent();
        case Change::Remove:
            return removeCurrent();
    }
    return 0;
}

int16_t FilePair::placeNewRecord() {
    const std::string& image = buffer_;
    const std::string key0 = keyOf(definition(), 0, image);
    if (batch_.keys.loaded() ? batch_.keys.find(key0).has_value()
                             : index_.holderOfKey0(key0).has_value())
        return status::Duplicate;
    long slot;
    int64_t version = 1;
    if (const auto free = lowestFree()) {
        slot = free->first;
        // The free slots of a sound index hold no record; a record there would be lost.
        if (index_.bySlot(slot))
            throwDamaged(indexPath() + ": record " + std::to_string(slot) +
                         " is both free and in use");
        version = free->second + 1;
        index_.removeFree(slot);
    } else {
        slot = slotCount() + 1;
        if (slot > MaxRecords)
            throw RecordError(FileFullError, 0,
                              data_.path() + " holds " + std::to_string(MaxRecords) +
                                  " records, the most a file can hold");
    }
    for (int key = 0; key < index_.keyCount(); ++key)
        index_.insertKey(key, keyOf(definition(), key, image), slot);
    index_.setVersion(slot, version);
    pending_ = Pending{slot, version, image, true, {}};
    return 0;
}

int16_t FilePair::rewriteCurrent() {
    std::string old;
    if (const int16_t changed = changedByOthers(old)) return changed;
    const long slot = current_->slot;
    const std::string& image = buffer_;
    if (!sameKey(definition(), 0, image, old)) {
        const auto holder = index_.holderOfKey0(keyOf(definition(), 0, image));
        if (holder && *holder != slot) return status::KeyHeld;
    }
    // A key that stays as it was needs no change in the index.
    for (int key = 0; key < index_.keyCount(); ++key) {
        if (sameKey(definition(), key, image, old)) continue;
        if (!index_.removeKey(key, keyOf(definition(), key, old), slot))
            throwDamaged(indexPath() + " does not hold the key of record " + std::to_string(slot));
        index_.insertKey(key, keyOf(definition(), key, image), slot);
    }
    const int64_t version = newVersion(slot, current_->version);
    pending_ = Pending{slot, version, image, true, {}};
    return 0;
}

int16_t FilePair::removeCurrent() {
    std::string old;
    if (const int16_t changed = changedByOthers(old)) return changed;
    const long slot = current_->slot;
    // The free slot keeps the version of its last record, which a group reads without.
    versionOfCurrent();
    for (int key = 0; key < index_.keyCount(); ++key) {
        if (!index_.removeKey(key, keyOf(definition(), key, old), slot))
            throwDamaged(indexPath() + " does not hold the key of record " + std::to_string(slot));
    }
    index_.removeRecord(slot);
    index_.addFree(slot, current_->version);
    deferred_.forget(slot);
    // The deleted record stays the base of next and previous.
    pending_ = Pending{slot, current_->version, std::string(old.size(), '\0'), false, old};
    return 0;
}

// Status 80 when the current record's version or bytes moved since this program read it;
// `onDisk` receives the record as it stands (a redo row's image is the record of a group of
// writes whose slots are not written yet).
int16_t FilePair::changedByOthers(std::string& onDisk) {
    if (current_->group != 0 && current_->group == groupToken()) {
        // Read under this group's lock: nobody else has written since (3).
        onDisk = current_->image;
        return 0;
    }
    std::optional<FoundRecord> found = index_.bySlot(current_->slot);
    if (found) deferred_.apply(*found);
    if (!found || found->version != current_->version) return status::Changed;
    if (found->redoImage)
        onDisk = *found->redoImage;
    else
        readImage(current_->slot, onDisk);
    return onDisk == current_->image ? 0 : status::Changed;
}

int64_t FilePair::newVersion(long slot, int64_t current) {
    if (state_ == State::Batch || state_ == State::Group) return deferred_.raise(slot, current);
    index_.setVersion(slot, current + 1);
    return current + 1;
}

std::optional<std::pair<long, int64_t>> FilePair::lowestFree() {
    return state_ == State::Batch ? batch_.lowestFree(index_) : index_.lowestFree();
}

long FilePair::slotCount() {
    return state_ == State::Batch ? batch_.slotCount(index_) : index_.slotCount();
}

}  // namespace velmo
