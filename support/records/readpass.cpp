// Read passes, for a program that reads much of a file in a row (a report's scan). The rules of
// a pass:
//
//   - It begins at a read of a pair that reads in passes and holds no lock, once every station
//     waiting for the lock has had it; it holds the shared lock and one read transaction, so that
//     a read costs a step in the index and the read of its slot.
//   - Nobody writes while it holds the lock (4): its lookups leave out the versions, and the redo
//     log when it found none at its start; the record current when it ends gets its version then,
//     still under the lock. NAME.DAT is read a block at a time and the blocks kept.
//   - The blocks serve the next pass when the index's data version is the same and the index and
//     data file are still the ones under the pair's names: every write commits to the index
//     under the exclusive lock before its slots reach NAME.DAT (2), and a writer that dies after
//     its commit leaves redo rows, whose images the lookups give instead of the slot's.
//   - It ends when it is full, at the first operation after its time is up, before a write (5),
//     at endGroups, at close and after any failure. Its end never fails.
#include "support/records/filepair.h"
#include "support/records/pairguard.h"
#include "support/records/recorderror.h"

namespace velmo {

void FilePair::beginPass() {
    PairGuard guard(data_);
    guard.lockAfterWaiters(false);
    IndexTransaction transaction(index_, IndexTransaction::Read);
    // A pass that cannot begin keeps no blocks.
    OnScopeEnd forgetBlocks([this] { heldSlots_.clear(); });
    const bool withoutRedo = !index_.hasRedoRows();
    keepBlocksIfUnchanged();
    index_.lookWithoutRedo(withoutRedo, false);
    forgetBlocks.dismiss();
    transaction.keep();
    guard.keep();
    pass_.started = LimitClock::now();
    pass_.reads = 0;
    enter(State::Pass);
}

void FilePair::keepBlocksIfUnchanged() {
    const uint32_t version = index_.dataVersion();
    if (!heldSlots_.empty() &&
        (version != pass_.blocksVersion || heldSlots_.size() > MaxKeptBytes ||
         !data_.stillNamed() || !index_.stillNamed()))
        heldSlots_.clear();
    pass_.blocksVersion = version;
}

void FilePair::endReadPass() {
    if (state_ != State::Pass) return;
    // Ending a pass never fails (a close or the error path relies on it): a version that cannot
    // be looked up stays unknown, so that a rewrite answers 80, and the failure shows again at
    // the next operation.
    try {
        versionOfCurrent();
    } catch (const RecordError&) {
    }
    // The read transaction ends before the lock: the order in which every read takes them.
    index_.rollback();
    index_.lookWithoutRedo(false);
    data_.unlock();
    enter(State::Idle);
}

}  // namespace velmo
