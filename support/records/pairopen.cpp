// Opening, building, recovering and closing one file pair. An open or build that fails leaves
// the pair closed, and a close closes it whatever fails on the way.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "support/files/filesystem.h"
#include "support/files/ownedfd.h"
#include "support/records/filepair.h"
#include "support/records/pairguard.h"
#include "support/records/recorderror.h"

namespace velmo {

namespace {

void removeIfPresent(const std::string& path) {
    if (fileSystem().unlink(path) < 0 && errno != ENOENT) throwSystemError("cannot remove " + path);
}

uint64_t randomTokenBase() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32 | device()) & 0x3FFFFFFFFFFF0000ULL;
}

}  // namespace

FilePair::~FilePair() {
    try {
        close();
    } catch (const RecordError&) {
        // The redo rows stay in the index; the next open writes them.
    }
}

void FilePair::open(const std::string& base, bool batched) {
    while (!openOnce(base, batched)) {
    }
}

bool FilePair::openOnce(const std::string& base, bool batched) {
    base_ = base;
    nextToken_ = randomTokenBase();
    OnScopeEnd closing([this] { release(); });
    data_.open(base + ".DAT");
    batched = batched && data_.writable();
    PairGuard guard(data_);
    if (batched) {
        // A batch holds the pair's hold from open to close. It is waited for before the lock,
        // which a holder's own run may need; a pair replaced meanwhile is opened again under
        // its name, so that the batch goes to the pair now named so.
        guard.hold(holdForWrite(false));
        if (guard.holds() && !data_.stillNamed()) return false;
    }
    // As in a build, a batch keeps the exclusive lock to its close, and a crash before the close
    // leaves it "building", so that its next open goes back to the index's records.
    guard.lock(true);
    index_.open(indexPath(), data_.writable());
    data_.setRecordLength(index_.definition().recordLength);
    recover();
    const long slots = data_.slotCount();
    if (slots != index_.slotCount())
        throwDamaged(base + ".IDX does not match " + base + ".DAT: the index knows " +
                     std::to_string(index_.slotCount()) + " records, the data file holds " +
                     std::to_string(slots));
    // Records and free slots lie from 1 on: every use of their numbers relies on it.
    if (const long lowest = index_.lowestSlot(); lowest < 1)
        throwDamaged(base + ".IDX does not match " + base + ".DAT: the index knows record " +
                     std::to_string(lowest));
    if (batched) {
        IndexTransaction building(index_);
        index_.setBuilding(true);
        building.commit();
        IndexTransaction batch(index_);
        // The recovery above replayed the redo log under this lock, and a batch writes none:
        // its lookups leave it out (3).
        index_.lookWithoutRedo(true);
        batch.keep();
    }
    opened(batched, guard);
    closing.dismiss();
    return true;
}

void FilePair::opened(bool batched, PairGuard& guard) {
    buffer_.assign(static_cast<size_t>(recordLength()), ' ');
    if (!batched) {
        enter(State::Idle);
        return;
    }
    batch_.token = static_cast<int64_t>(++nextToken_);
    holdKept_ = guard.keep();
    enter(State::Batch);
}

void FilePair::recover() {
    if (!data_.writable()) {
        if (index_.building()) throwDamaged(indexPath() + ": its build did not finish");
        return;
    }
    removeEmptyJournal();
    IndexTransaction transaction(index_);
    if (index_.building()) {
        // A build in one long transaction died: its index is back to what it was before
        // the first add, so the records written to the data file after it go. A redo log
        // that cannot be replayed stops the open before the data file is cut.
        soundRedoRows();
        data_.truncateTo(index_.slotCount());
        data_.sync();
        index_.setBuilding(false);
    } else {
        requireReplayToMatch();
    }
    replayRedo(true);
    transaction.commit();
}

// An empty journal holds no transaction (a process that died as it began one leaves it so):
// under the exclusive lock no other writer is in one, and the file would only keep the pair
// from being moved or deleted.
void FilePair::removeEmptyJournal() {
    const std::string journal = indexPath() + "-journal";
    OwnedFd fd(fileSystem().open(journal, O_RDONLY));
    if (!fd.isOpen()) return;
    const bool empty = fileSystem().size(fd.get()) == 0;
    fd.close();
    if (empty) fileSystem().unlink(journal);
}

void FilePair::replayRedo(bool force) {
    if (!index_.hasRedoRows()) return;
    // Rows of this process's last finished write only: their slots are written and synced.
    if (!force && completedToken_ != 0 && !index_.hasRedoRowsBesides(completedToken_)) {
        index_.clearRedo();
        return;
    }
    // Another process (or a failed write of ours) may have stopped before its slot was written
    // or synced: every image is written again.
    for (const RedoRow& row : soundRedoRows()) data_.writeSlot(row.slot, row.image);
    data_.sync();
    index_.clearRedo();
}

std::vector<RedoRow> FilePair::soundRedoRows() {
    std::vector<RedoRow> rows = index_.redoRows();
    if (rows.empty()) return rows;
    const long slots = index_.slotCount();
    for (const RedoRow& row : rows) {
        if (row.slot < 1 || row.slot > slots ||
            row.image.size() != static_cast<size_t>(recordLength()))
            throwDamaged(indexPath() + ": its redo log holds a record that does not fit " + base_ +
                         ".DAT (record " + std::to_string(row.slot) + ")");
    }
    return rows;
}

void FilePair::requireReplayToMatch() {
    const std::vector<RedoRow> rows = soundRedoRows();
    if (rows.empty()) return;
    long reached = data_.slotsReached();
    for (const RedoRow& row : rows) reached = std::max(reached, row.slot);
    if (reached != index_.slotCount())
        throwDamaged(indexPath() + " does not match " + data_.path() + ": the index knows " +
                     std::to_string(index_.slotCount()) +
                     " records, the data file with the redo log written holds " +
                     std::to_string(reached));
}

void FilePair::build(const std::string& base, const IndexDefinition& block, bool batched) {
    if (!readIndexDefinition(block)) throwDamaged(base + ": the index definition is not valid");
    base_ = base;
    nextToken_ = randomTokenBase();
    OnScopeEnd closing([this] { release(); });
    data_.create(base + ".DAT");
    PairGuard guard(data_);
    guard.hold(holdForWrite(false));
    guard.lock(true);
    // The new index is complete under another name before it replaces the old one, and it
    // says "building" until the data file is empty, so a crash leaves a pair that opens.
    const std::string fresh = indexPath() + "-new";
    removeIfPresent(fresh);
    removeIfPresent(fresh + "-journal");
    IndexStore::create(fresh, block, true);
    IndexStore::replace(fresh, indexPath());
    index_.open(indexPath(), true);
    data_.setRecordLength(index_.definition().recordLength);
    data_.truncateTo(0);
    data_.sync();
    IndexTransaction transaction(index_);
    if (batched) {
        index_.lookWithoutRedo(true);
        transaction.keep();
    } else {
        index_.setBuilding(false);
        transaction.commit();
    }
    opened(batched, guard);
    closing.dismiss();
}

void FilePair::close() {
    if (!data_.isOpen()) return;
    const OnScopeEnd closing([this] { release(); });
    endGroups();
    if (state_ == State::Batch) {
        finishBatch();
    } else if (data_.writable()) {
        PairLock lock(data_, true);
        IndexTransaction transaction(index_);
        if (!index_.redoRows().empty()) {
            replayRedo(false);
            transaction.commit();
        }
    }
}

void FilePair::release() {
    endReadPass();
    if (state_ == State::Group) releaseGroup();
    heldSlots_.clear();
    batch_.clear();
    deferred_.clear();
    index_.rollback();
    if (holdsLock()) data_.unlock();
    if (holdKept_) data_.releaseHold();
    holdKept_ = false;
    asked_ = Asked();
    index_.close();
    data_.close();
    current_.reset();
    enter(State::Closed);
}

}  // namespace velmo
