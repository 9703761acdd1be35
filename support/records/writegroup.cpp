// Groups of writes, for a program that rewrites a whole shared file in one pass (the year-end
// zeroing). The rules of a group:
//
//   - Its first write takes the exclusive lock, after any station waiting for it, and the hold,
//     unless the read before kept it: so another station's change since this program's read is
//     still seen (status 80), and within the group nobody else writes (3).
//   - Each write's changes join the group's transaction inside a savepoint: a write that answers
//     a status, or fails, is undone alone and the group's earlier writes stay.
//   - Its redo rows and versions go in at its end, in slot order; its slots reach NAME.DAT only
//     once that is committed (2), one write for each block of slots, and one sync.
//   - It ends when it is full, at the first operation after its time is up (unless that is the
//     rewrite or delete of the record read in it), at endGroups, at close and after any failure.
//     A group that SQLite rolled back after a failure is given up.
//   - A read of a grouping pair with no group open takes the hold and keeps it for the group that
//     writes what was read, so that no run replaces the pair in between.
#include <string>
#include <utility>

#include "support/records/filepair.h"
#include "support/records/pairguard.h"
#include "support/records/recorderror.h"

namespace velmo {

int16_t FilePair::writeInGroup(Change change) {
    if (state_ != State::Group) beginGroup();
    requireGroup();
    if (const int16_t result = changeInSavepoint(change)) return result;
    group_.images.put(pending_.slot, pending_.image);
    ++group_.writes;
    return 0;
}

void FilePair::beginGroup() {
    PairGuard guard(data_);
    // The hold that a read before the group kept is the group's from now on.
    guard.hold(std::exchange(holdKept_, false) || holdForWrite(true));
    guard.lockAfterWaiters(true);
    IndexTransaction transaction(index_);
    replayRedo(false);
    heldSlots_.clear();
    // The redo log is empty until the group's end: its lookups leave it out, and the images
    // the group wrote come from the group itself. Nobody else writes while the group holds
    // the lock, so they leave the versions out too (versionOfCurrent at the group's end).
    index_.lookWithoutRedo(true, false);
    group_.token = static_cast<int64_t>(++nextToken_);
    group_.started = LimitClock::now();
    group_.writes = 0;
    transaction.keep();
    holdKept_ = guard.keep();
    enter(State::Group);
}

int16_t FilePair::changeInSavepoint(Change change) {
    IndexSavepoint savepoint(index_);
    const int16_t result = applyChange(change);
    if (result != 0)
        savepoint.undo();
    else
        savepoint.release();
    return result;
}

void FilePair::endGroup() {
    if (state_ != State::Group) {
        releaseHoldBeforeGroup();
        return;
    }
    requireGroup();
    // Whatever happens, the group is over when this ends: given up when it did not commit.
    const OnScopeEnd over([this] { releaseGroup(); });
    // A crash before the commit leaves the old records; after it, the redo rows let the next
    // write or open put the slots in place.
    const SlotImages::InSlotOrder images = group_.images.inSlotOrder();
    index_.putRedoRows(images, group_.token);
    deferred_.writeTo(index_);
    // The group read without versions: the current record's, raised or not, is looked up
    // before the lock goes, so that a rewrite after the group compares the right one.
    versionOfCurrent();
    index_.commit();
    completedToken_ = 0;
    heldSlots_.write(data_, images);
    data_.sync();
    completedToken_ = group_.token;
}

// A group whose transaction SQLite rolled back after a failure is given up: its redo rows and
// versions would each commit alone, without the changes of its writes.
void FilePair::requireGroup() {
    if (index_.inTransaction()) return;
    releaseGroup();
    throwDamaged(indexPath() + ": the group of writes was given up after a failure");
}

void FilePair::releaseGroup() {
    index_.rollback();
    index_.lookWithoutRedo(false);
    heldSlots_.clear();
    group_.images.clear();
    group_.token = 0;
    deferred_.clear();
    data_.unlock();
    if (holdKept_) data_.releaseHold();
    holdKept_ = false;
    enter(State::Idle);
}

void FilePair::takeHoldBeforeGroup() {
    holdKept_ = holdForWrite(true);
}

void FilePair::releaseHoldBeforeGroup() {
    if (!asked_.groupedWrites || !holdKept_) return;
    data_.releaseHold();
    holdKept_ = false;
}

}  // namespace velmo
