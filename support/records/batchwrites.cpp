// Batches of writes, for a file that this process alone builds or fills (the posting's new
// master, a load). The rules of a batch:
//
//   - It holds the pair's hold and exclusive lock and one transaction from its open to its close,
//     and the index says "building" throughout: a crash before the close leaves it so, and the
//     next open cuts the data file back to the records the index knew before the batch (2).
//   - Nobody else reads or writes the pair meanwhile (3): its copies of the data file, of key 0
//     and of the versions are the truth, and its lookups leave out the redo log, which its open
//     replayed and which it never writes.
//   - A change answers its status before it changes anything, so it needs no savepoint; one that
//     fails after its first change gives the whole batch up: the transaction is rolled back, and
//     the batch takes no further writes and does not end as done.
//   - At its close its records reach NAME.DAT, synced, before the commit that says the file is
//     built; a batch discarded goes back as its recovery would.
#include "support/records/batchwrites.h"

#include <string>

#include "support/records/filepair.h"
#include "support/records/pairguard.h"
#include "support/records/recorderror.h"

namespace velmo {

void BatchWrites::clear() {
    token = 0;
    keys.clear();
    copy_ = Copy();
    slots_.reset();
    freeEmpty_ = false;
}

bool BatchWrites::copied(const DataFile& file) {
    if (copy_.tooLarge) return false;
    if (!copy_.loaded) {
        const size_t bytes = static_cast<size_t>(file.slotCount()) * file.recordLength();
        if (bytes > MaxBatchBytes) {
            copy_.tooLarge = true;
            return false;
        }
        copy_.records.resize(bytes);
        file.readSlots(1, copy_.records);
        copy_.loaded = true;
    }
    return true;
}

bool BatchWrites::read(const DataFile& file, long slot, std::string& image) {
    if (!copied(file)) return false;
    const size_t length = static_cast<size_t>(file.recordLength());
    const size_t at = static_cast<size_t>(file.offsetOf(slot));
    if (at + length > copy_.records.size()) return false;
    image.assign(copy_.records, at, length);
    return true;
}

void BatchWrites::prepareWrite(DataFile& file) {
    if (copied(file) && copy_.records.size() + file.recordLength() > MaxBatchBytes) {
        writeSlots(file);
        copy_ = Copy();
        copy_.tooLarge = true;
    }
}

void BatchWrites::keep(DataFile& file, long slot, const std::string& image) {
    if (!copy_.loaded) {
        file.writeSlot(slot, image);
        return;
    }
    const size_t at = static_cast<size_t>(file.offsetOf(slot));
    if (copy_.records.size() < at + image.size()) copy_.records.resize(at + image.size());
    copy_.records.replace(at, image.size(), image);
    if (copy_.firstUnwritten == 0 || slot < copy_.firstUnwritten) copy_.firstUnwritten = slot;
    if (slot > copy_.lastUnwritten) copy_.lastUnwritten = slot;
}

void BatchWrites::writeSlots(DataFile& file) {
    if (copy_.firstUnwritten == 0) return;
    const size_t length = static_cast<size_t>(file.recordLength());
    file.writeSlot(
        copy_.firstUnwritten,
        copy_.records.substr(
            static_cast<size_t>(copy_.firstUnwritten - 1) * length,
            static_cast<size_t>(copy_.lastUnwritten - copy_.firstUnwritten + 1) * length));
    copy_.firstUnwritten = copy_.lastUnwritten = 0;
}

std::optional<std::pair<long, int64_t>> BatchWrites::lowestFree(IndexStore& index) {
    if (freeEmpty_) return std::nullopt;
    auto free = index.lowestFree();
    freeEmpty_ = !free;
    return free;
}

long BatchWrites::slotCount(IndexStore& index) {
    if (!slots_) slots_ = index.slotCount();
    return *slots_;
}

void BatchWrites::added(const KeyDefinition& definition, const std::string& image, long slot,
                        int64_t version) {
    if (keys.loaded()) keys.put(keyOf(definition, 0, image), slot, version);
    if (slots_ && slot > *slots_) slots_ = slot;
}

void BatchWrites::rewritten(const KeyDefinition& definition, const std::string& before,
                            const std::string& after, long slot) {
    if (!keys.loaded()) return;
    const std::string oldKey0 = keyOf(definition, 0, before);
    const std::string newKey0 = keyOf(definition, 0, after);
    if (newKey0 == oldKey0) return;
    keys.erase(oldKey0);
    keys.put(newKey0, slot, 0);
}

void BatchWrites::removed(const KeyDefinition& definition, const std::string& image) {
    if (keys.loaded()) keys.erase(keyOf(definition, 0, image));
    freeEmpty_ = false;
}

int16_t FilePair::writeInBatch(Change change) {
    requireBatch();
    batch_.prepareWrite(data_);
    if (const int16_t result = changeInBatch(change)) return result;
    batch_.keep(data_, pending_.slot, pending_.image);
    switch (change) {
        case Change::Add:
            batch_.added(definition(), pending_.image, pending_.slot, pending_.version);
            break;
        case Change::Rewrite:
            batch_.rewritten(definition(), current_->image, pending_.image, pending_.slot);
            break;
        case Change::Remove:
            batch_.removed(definition(), pending_.kept);
            break;
    }
    return 0;
}

int16_t FilePair::changeInBatch(Change change) {
    index_.noteChanges();
    // A change that fails after its first change gives the whole batch up.
    OnScopeEnd givenUp([this] {
        if (index_.changedSinceNoted() && index_.inTransaction()) index_.rollback();
    });
    const int16_t result = applyChange(change);
    givenUp.dismiss();
    if (result != 0 && index_.changedSinceNoted()) {
        index_.rollback();
        throwDamaged(indexPath() + ": a write answered a status after a change");
    }
    return result;
}

// A batch that SQLite rolled back after a failure takes no further writes and does not end as
// done: its statements would each commit alone, and its end would declare the file built.
void FilePair::requireBatch() {
    if (!index_.inTransaction())
        throwDamaged(indexPath() + ": the batch of writes was given up after a failure");
}

void FilePair::finishBatch() {
    requireBatch();
    // The records are on disk before the index that counts them says the batch is done (2).
    batch_.writeSlots(data_);
    data_.sync();
    deferred_.writeTo(index_);
    index_.setBuilding(false);
    index_.commit();
}

void FilePair::discardBatch() {
    if (state_ != State::Batch) {
        close();
        return;
    }
    const OnScopeEnd closing([this] { release(); });
    batch_.clear();
    deferred_.clear();
    index_.rollback();
    // As the recovery of a batch that died: the records it wrote past the old end go.
    IndexTransaction transaction(index_);
    data_.truncateTo(index_.slotCount());
    data_.sync();
    index_.setBuilding(false);
    transaction.commit();
}

bool FilePair::findsCurrentInBatch(int key, Lookup lookup) const {
    return definition().unique(key) && lookup == Lookup::Exact && current_ && current_->live &&
           current_->group == batch_.token && sameKey(definition(), 0, buffer_, current_->image);
}

bool FilePair::batchKeysFor(int key, Lookup lookup) {
    if (!definition().unique(key) || lookup != Lookup::Exact) return false;
    if (!batch_.keys.loaded()) batch_.keys.load(index_);
    return true;
}

}  // namespace velmo
