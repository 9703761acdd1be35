// Reads, writes, open, build, recovery and close of one file pair.
#include "support/records/filepair.h"

#include <fcntl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "support/files/filesystem.h"
#include "support/records/copyinto.h"
#include "support/records/pairhold.h"
#include "support/records/recorderror.h"
#include "support/records/recordservice.h"

namespace velmo {

namespace {

void removeIfPresent(const std::string& path) {
    if (fileSystem().unlink(path) < 0 && errno != ENOENT) throwSystemError("cannot remove " + path);
}

uint64_t randomTokenBase() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32 | device()) & 0x3FFFFFFFFFFF0000ULL;
}

// Runs a step of the companion's part of a write: its failure is the companion's.
template <typename Step>
decltype(auto) asCompanion(Step step) {
    try {
        return step();
    } catch (const CompanionError&) {
        throw;
    } catch (const RecordError& error) {
        throw CompanionError(error);
    }
}

// The companion's index joined to the writer's connection for the length of a scope.
class JoinedIndex {
  public:
    JoinedIndex(IndexStore& index, IndexStore& host) : index_(index) {
        asCompanion([&] { index.joinHost(host); });
    }
    ~JoinedIndex() {
        try {
            leave();
        } catch (const RecordError&) {
            // The failure that unwinds is the one reported.
        }
    }
    JoinedIndex(const JoinedIndex&) = delete;
    JoinedIndex& operator=(const JoinedIndex&) = delete;
    void leave() {
        if (index_.joined()) index_.leaveHost();
    }

  private:
    IndexStore& index_;
};

// The companion of the write in progress, for the length of its call.
class CompanionOfWrite {
  public:
    CompanionOfWrite(const FilePair::Companion*& current, const FilePair::Companion* companion)
        : current_(current) {
        current_ = companion;
    }
    ~CompanionOfWrite() { current_ = nullptr; }
    CompanionOfWrite(const CompanionOfWrite&) = delete;
    CompanionOfWrite& operator=(const CompanionOfWrite&) = delete;

  private:
    const FilePair::Companion*& current_;
};

// Releases the hold that a write took, when it took one, at the end of its scope.
class WriteHold {
  public:
    WriteHold(DataFile& file, bool held) : file_(held ? &file : nullptr) {}
    ~WriteHold() {
        if (file_) file_->releaseHold();
    }
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

  private:
    DataFile* file_;
};

// Whether the entry found (its key's bytes and its slot) lies beyond the one it was looked up
// from, in the order of a Next or a Previous: by the bytes (as the index orders them), and in
// a key that allows duplicates by the slot.
bool movesOn(Lookup lookup, bool unique, std::string_view from, long fromSlot,
             std::string_view found, long foundSlot) {
    int order = found.compare(from);
    if (order == 0 && !unique) order = foundSlot < fromSlot ? -1 : foundSlot > fromSlot ? 1 : 0;
    return lookup == Lookup::Next ? order > 0 : order < 0;
}

}  // namespace

LimitClock::time_point LimitClock::now() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

FilePair::~FilePair() {
    try {
        close();
    } catch (const RecordError&) {
        // The redo rows stay in the index; the next open writes them.
    }
}

void FilePair::open(const std::string& base, bool batched) {
    base_ = base;
    nextToken_ = randomTokenBase();
    data_.open(base + ".DAT");
    batched = batched && data_.writable();
    if (batched) {
        // A batch holds the pair's hold from open to close. It is waited for before the lock,
        // which a holder's own run may need; a pair replaced meanwhile is opened again under
        // its name, so that the batch goes to the pair now named so.
        batchHeld_ = holdForWrite(false);
        if (batchHeld_ && !data_.stillNamed()) {
            data_.releaseHold();
            batchHeld_ = false;
            data_.close();
            open(base, batched);
            return;
        }
    }
    // As in a build, a batch keeps the exclusive lock to its close, and a crash before the close
    // leaves it "building", so that its next open goes back to the index's records.
    data_.lock(true);
    try {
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
            index_.begin();
            index_.setBuilding(true);
            index_.commit();
            index_.begin();
            // The recovery above replayed the redo log under this lock, and a batch writes
            // none: its lookups leave it out.
            index_.lookWithoutRedo(true);
        }
    } catch (...) {
        index_.rollback();
        index_.close();
        data_.unlock();
        if (batchHeld_) data_.releaseHold();
        batchHeld_ = false;
        data_.close();
        throw;
    }
    buffer_.assign(static_cast<size_t>(recordLength()), ' ');
    if (batched) {
        batched_ = batchLocked_ = true;
        batchToken_ = static_cast<int64_t>(++nextToken_);
    } else {
        data_.unlock();
    }
}

void FilePair::recover() {
    if (!data_.writable()) {
        if (index_.building()) throwDamaged(indexPath() + ": its build did not finish");
        return;
    }
    removeEmptyJournal();
    index_.begin();
    try {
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
        index_.commit();
    } catch (...) {
        index_.rollback();
        throw;
    }
}

// An empty journal holds no transaction (a process that died as it began one leaves it so):
// under the exclusive lock no other writer is in one, and the file would only keep the pair
// from being moved or deleted.
void FilePair::removeEmptyJournal() {
    const std::string journal = indexPath() + "-journal";
    const int fd = fileSystem().open(journal, O_RDONLY);
    if (fd < 0) return;
    const bool empty = fileSystem().size(fd) == 0;
    fileSystem().close(fd);
    if (empty) fileSystem().unlink(journal);
}

void FilePair::build(const std::string& base, const IndexDefinition& block, bool batched) {
    if (!readIndexDefinition(block)) throwDamaged(base + ": the index definition is not valid");
    base_ = base;
    nextToken_ = randomTokenBase();
    data_.create(base + ".DAT");
    batchHeld_ = holdForWrite(false);
    data_.lock(true);
    try {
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
        index_.begin();
        if (!batched) {
            index_.setBuilding(false);
            index_.commit();
        }
    } catch (...) {
        index_.rollback();
        index_.close();
        data_.unlock();
        if (batchHeld_) data_.releaseHold();
        batchHeld_ = false;
        data_.close();
        throw;
    }
    batched_ = batched;
    batchLocked_ = batched;
    if (batched) {
        index_.lookWithoutRedo(true);
        batchToken_ = static_cast<int64_t>(++nextToken_);
    } else {
        data_.unlock();
        if (batchHeld_) data_.releaseHold();
        batchHeld_ = false;
    }
    buffer_.assign(static_cast<size_t>(recordLength()), ' ');
}

void FilePair::close() {
    if (!data_.isOpen()) return;
    auto release = [this] {
        endReadPass();
        heldSlots_.clear();
        batch_ = BatchSlots();
        batchKeys_.clear();
        batchSlots_.reset();
        batchFreeEmpty_ = false;
        deferredVersions_.clear();
        index_.rollback();
        if (batchLocked_) data_.unlock();
        if (batchHeld_) data_.releaseHold();
        batchLocked_ = batchHeld_ = batched_ = grouped_ = readsGrouped_ = false;
        index_.close();
        data_.close();
        current_.reset();
    };
    try {
        endGroups();
        if (batched_) {
            requireBatch();
            // The records are on disk before the index that counts them says the batch is done.
            writeBatchSlots();
            data_.sync();
            writeDeferredVersions();
            index_.setBuilding(false);
            index_.commit();
        } else if (data_.writable()) {
            PairLock lock(data_, true);
            index_.begin();
            if (index_.redoRows().empty()) {
                index_.rollback();
            } else {
                replayRedo(false);
                index_.commit();
            }
        }
    } catch (...) {
        release();
        throw;
    }
    release();
}

void FilePair::discardBatch() {
    if (!batched_ || !data_.isOpen()) {
        close();
        return;
    }
    batch_ = BatchSlots();
    batchKeys_.clear();
    batchSlots_.reset();
    batchFreeEmpty_ = false;
    deferredVersions_.clear();
    index_.rollback();
    try {
        // As the recovery of a batch that died: the records it wrote past the old end go.
        index_.begin();
        data_.truncateTo(index_.slotCount());
        data_.sync();
        index_.setBuilding(false);
        index_.commit();
    } catch (...) {
        batched_ = false;
        close();
        throw;
    }
    batched_ = false;
    close();
}

long FilePair::liveCount() {
    PairLock lock(data_, false, !holdsLock());
    return index_.liveCount();
}

void FilePair::fitBuffer() {
    buffer_.resize(static_cast<size_t>(recordLength()), ' ');
}

void FilePair::take(const FoundRecord& found) {
    // The image is read into a string kept for it, so that a failed read leaves the current
    // record as it was and a walk reuses the strings' room instead of allocating for each record.
    std::string& image = takenImage_;
    if (found.redoImage)
        image = *found.redoImage;
    else if (knowsImageOf(found))
        image = current_->image;
    else
        readImage(found.slot, image);
    if (!current_) current_ = Current();
    current_->image.swap(image);
    current_->slot = found.slot;
    current_->version = found.version;
    current_->live = true;
    current_->group = groupToken();
    copyInto(buffer_, current_->image);
}

// True when the record found is the current one, read or written under the exclusive lock this
// process still holds (a batch, a group of writes): nobody else can have written its slot since,
// so its image is known without reading the slot again.
bool FilePair::knowsImageOf(const FoundRecord& found) const {
    return current_ && current_->live && current_->slot == found.slot &&
           current_->version == found.version && current_->group != 0 &&
           current_->group == groupToken();
}

int16_t FilePair::read(int key, Lookup lookup) {
    holdBeforeGroup();
    fitBuffer();
    if (!validKey(key)) return status::NotFound;
    std::string keyBytes;
    long slot = 0;
    bool fromCurrent = false;  // a step from the current record's key and slot
    if (lookup == Lookup::Exact || lookup == Lookup::From) {
        keyBytes = keyOf(definition(), key, buffer_);
    } else if (lookup == Lookup::Next || lookup == Lookup::Previous) {
        if (!current_) return status::NotFound;
        slot = current_->slot;
        fromCurrent = !holdsLock() || !index_.walksOn(key, lookup, slot);
        if (fromCurrent) keyBytes = keyOf(definition(), key, current_->image);
    }
    if (findsCurrentInBatch(key, lookup)) {
        buffer_ = current_->image;
        return 0;
    }
    beginReadIfPassing();
    bool any = false;
    {
        PairLock lock(data_, false, !holdsLock());
        std::optional<FoundRecord> found =
            batchKeysFor(key, lookup) ? batchKeys_.find(keyBytes)
                                      : index_.find(key, lookup, keyBytes, slot, holdsLock());
        any = found.has_value();
        if (found) {
            applyDeferredVersion(*found);
            take(*found);
            // A walk under the pair's lock reads the held blocks.
            if (pass_ || group_) {
                if (const std::optional<long> next = index_.slotWalkedNext())
                    heldSlots_.prefetch(data_, *next);
            }
            // Walks go from the key of the record read: a slot whose bytes do not carry the
            // key the index holds would send them round in circles or past records.
            if (found->indexKey && !holdsKey(definition(), key, buffer_, *found->indexKey))
                throwDamaged(indexPath() + " does not match " + data_.path() + ": record " +
                             std::to_string(found->slot) +
                             " does not hold the key that the index gives it");
            // A step must move on in the key's order; in an index whose entries are out of
            // order it could come back to a record, and a walk would go round for ever.
            if (fromCurrent && found->indexKey &&
                !movesOn(lookup, definition().unique(key), keyBytes, slot, *found->indexKey,
                         found->slot))
                throwDamaged(indexPath() + " does not hold its keys in order: record " +
                             std::to_string(found->slot) + " comes " +
                             (lookup == Lookup::Next ? "after" : "before") + " record " +
                             std::to_string(slot));
        }
    }
    countPassRead();
    return any ? 0 : status::NotFound;
}

bool FilePair::findsCurrentInBatch(int key, Lookup lookup) const {
    return batched_ && definition().unique(key) && lookup == Lookup::Exact && current_ &&
           current_->live && current_->group == batchToken_ &&
           sameKey(definition(), 0, buffer_, current_->image);
}

int64_t FilePair::newVersion(long slot, int64_t current) {
    if (!batched_ && !group_) {
        index_.setVersion(slot, current + 1);
        return current + 1;
    }
    const size_t at = static_cast<size_t>(slot);
    if (deferredVersions_.size() <= at) deferredVersions_.resize(at + 1, 0);
    // The first rewrite gives the record its one new version; the later ones keep it (the
    // version read back in the batch or group is already the new one). A version the group
    // did not read stays unknown (0) until the group ends.
    if (deferredVersions_[at] == 0)
        deferredVersions_[at] = current == 0 ? RaisedUnknown : current + 1;
    return deferredVersions_[at] == RaisedUnknown ? 0 : deferredVersions_[at];
}

std::optional<std::pair<long, int64_t>> FilePair::lowestFree() {
    if (batched_ && batchFreeEmpty_) return std::nullopt;
    auto free = index_.lowestFree();
    batchFreeEmpty_ = batched_ && !free;
    return free;
}

long FilePair::slotCount() {
    if (!batched_) return index_.slotCount();
    if (!batchSlots_) batchSlots_ = index_.slotCount();
    return *batchSlots_;
}

bool FilePair::batchKeysFor(int key, Lookup lookup) {
    if (!batched_ || !definition().unique(key) || lookup != Lookup::Exact) return false;
    if (!batchKeys_.loaded()) batchKeys_.load(index_);
    return true;
}

void FilePair::applyDeferredVersion(FoundRecord& found) const {
    const size_t at = static_cast<size_t>(found.slot);
    if (at < deferredVersions_.size() && deferredVersions_[at] > 0)
        found.version = deferredVersions_[at];
}

void FilePair::writeDeferredVersions() {
    // Each deferred version is the index's + 1: a run of neighbouring slots is one change, and
    // the slots that stand alone go in together.
    const size_t end = deferredVersions_.size();
    std::vector<long> alone;
    for (size_t first = 0; first < end; ++first) {
        if (deferredVersions_[first] == 0) continue;
        size_t last = first;
        while (last + 1 < end && deferredVersions_[last + 1] != 0) ++last;
        if (last == first)
            alone.push_back(static_cast<long>(first));
        else
            index_.raiseVersions(static_cast<long>(first), static_cast<long>(last));
        first = last;
    }
    index_.raiseVersionsOf(alone);
    deferredVersions_.clear();
}

void FilePair::beginReadIfPassing() {
    if (!readsGrouped_ || holdsLock()) return;
    data_.lockAfterWaiters(false);
    try {
        index_.beginRead();
        // Nobody writes while the pass holds the lock: without redo rows now, its lookups can
        // leave the redo log out, and the versions, which the record read last gets when the
        // pass ends (versionOfCurrent).
        index_.lookWithoutRedo(!index_.hasRedoRows(), false);
        keepBlocksIfUnchanged();
    } catch (...) {
        index_.rollback();
        index_.lookWithoutRedo(false);
        heldSlots_.clear();
        data_.unlock();
        throw;
    }
    pass_ = ReadPass{LimitClock::now(), 0};
}

// The blocks of the last pass serve this one when nothing changed the pair in between. Every
// write commits to the index under the exclusive lock before its slots reach NAME.DAT, and
// one that dies after its commit leaves redo rows, whose images the lookups give instead of
// the slot's: so an index whose version is the same as at the last pass, still under the
// names the pair was opened by, means a data file as it was then.
void FilePair::keepBlocksIfUnchanged() {
    const uint32_t version = index_.dataVersion();
    if (!heldSlots_.empty() && (version != heldVersion_ || heldSlots_.size() > MaxKeptBytes ||
                                !data_.stillNamed() || !index_.stillNamed()))
        heldSlots_.clear();
    heldVersion_ = version;
}

// The version of the current record, when a lookup of the pass or group left it out: looked up
// while the lock is still held, so that it is the one the record has for this program.
void FilePair::versionOfCurrent() {
    if (!current_ || !current_->live || current_->version != 0) return;
    const std::optional<FoundRecord> found = index_.bySlot(current_->slot);
    if (found) current_->version = found->version;
}

void FilePair::countPassRead() {
    if (pass_ && ++pass_->reads >= MaxPassReads) endReadPass();
}

void FilePair::endReadPass() {
    if (!pass_) return;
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
    pass_.reset();
}

// A batch that SQLite rolled back after a failure takes no further writes and does not end as
// done: its statements would each commit alone, and its end would declare the file built.
void FilePair::requireBatch() {
    if (!index_.inTransaction())
        throwDamaged(indexPath() + ": the batch of writes was given up after a failure");
}

void FilePair::readImage(long slot, std::string& image) {
    if (group_) {
        if (const std::optional<std::string_view> written = groupImages_.find(slot))
            image.assign(*written);
        else
            heldSlots_.read(data_, slot, image);
        return;
    }
    const size_t length = static_cast<size_t>(recordLength());
    if (batchCopy()) {
        const size_t at = static_cast<size_t>(data_.offsetOf(slot));
        if (at + length <= batch_.records.size()) {
            image.assign(batch_.records, at, length);
            return;
        }
    }
    if (pass_)
        heldSlots_.read(data_, slot, image);
    else
        data_.readSlot(slot, image);
}

bool FilePair::batchCopy() {
    if (!batched_ || batch_.tooLarge) return false;
    if (!batch_.loaded) {
        const size_t bytes = static_cast<size_t>(data_.slotCount()) * recordLength();
        if (bytes > MaxBatchBytes) {
            batch_.tooLarge = true;
            return false;
        }
        batch_.records.resize(bytes);
        data_.readSlots(1, batch_.records);
        batch_.loaded = true;
    }
    return true;
}

void FilePair::prepareBatchWrite() {
    if (batchCopy() && batch_.records.size() + recordLength() > MaxBatchBytes) {
        writeBatchSlots();
        batch_ = BatchSlots();
        batch_.tooLarge = true;
    }
}

void FilePair::keepInBatch(long slot, const std::string& image) {
    if (!batch_.loaded) {
        data_.writeSlot(slot, image);
        return;
    }
    const size_t at = static_cast<size_t>(data_.offsetOf(slot));
    if (batch_.records.size() < at + image.size()) batch_.records.resize(at + image.size());
    batch_.records.replace(at, image.size(), image);
    if (batch_.firstUnwritten == 0 || slot < batch_.firstUnwritten) batch_.firstUnwritten = slot;
    if (slot > batch_.lastUnwritten) batch_.lastUnwritten = slot;
}

void FilePair::writeBatchSlots() {
    if (batch_.firstUnwritten == 0) return;
    const size_t length = static_cast<size_t>(recordLength());
    data_.writeSlot(
        batch_.firstUnwritten,
        batch_.records.substr(
            static_cast<size_t>(batch_.firstUnwritten - 1) * length,
            static_cast<size_t>(batch_.lastUnwritten - batch_.firstUnwritten + 1) * length));
    batch_.firstUnwritten = batch_.lastUnwritten = 0;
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

// One change inside a savepoint of a group's transaction: a change that answers a status, or
// fails, is undone alone and the group's earlier writes stay. SQLite rolls the whole
// transaction back after some failures (a full disk, an I/O error): then there is no savepoint
// to go back to, and the transaction is ended.
template <typename Change>
int16_t FilePair::changeInSavepoint(Change change) {
    index_.savepoint();
    try {
        const int16_t result = change();
        if (result != 0) {
            index_.rollbackToSavepoint();
            return result;
        }
        index_.releaseSavepoint();
    } catch (...) {
        if (index_.inTransaction()) {
            try {
                index_.rollbackToSavepoint();
            } catch (const RecordError&) {
                index_.rollback();
            }
        }
        throw;
    }
    return 0;
}

// One change of a batch. A batch that fails keeps nothing (its file is left as it was or
// whole), so a change that fails after it began gives the whole batch up: the transaction is
// rolled back, and the batch takes no further writes and does not end as done. A change
// answers a status before it changes anything, so it needs no savepoint of its own.
template <typename Change>
int16_t FilePair::changeInBatch(Change change) {
    index_.noteChanges();
    int16_t result;
    try {
        result = change();
    } catch (...) {
        if (index_.changedSinceNoted() && index_.inTransaction()) index_.rollback();
        throw;
    }
    if (result != 0 && index_.changedSinceNoted()) {
        index_.rollback();
        throwDamaged(indexPath() + ": a write answered a status after a change");
    }
    return result;
}

template <typename Change>
int16_t FilePair::write(Change change) {
    const Companion* companion = companion_;
    fitBuffer();
    if (!data_.writable()) {
        errno = EACCES;
        throwSystemError("cannot write " + data_.path());
    }
    if (companion && (batched_ || grouped_ || &companion->pair == this ||
                      companion->pair.batched_ || companion->pair.grouped_))
        throwDamaged(indexPath() + ": records of a companion go only with plain writes");
    // A write takes the exclusive lock: the shared one of a read pass goes first, and the
    // blocks it read are of no use after the write (an open group's blocks are its own).
    endReadPass();
    if (!group_) heldSlots_.clear();
    if (batched_) {
        requireBatch();
        prepareBatchWrite();
        if (const int16_t result = changeInBatch(change)) return result;
        keepInBatch(pending_.slot, pending_.image);
    } else if (grouped_) {
        if (const int16_t result = writeInGroup(change)) return result;
    } else if (companion) {
        if (const int16_t result = writeWith(change, *companion)) return result;
    } else {
        WriteHold hold(data_, holdForWrite(true));
        PairLock lock(data_, true);
        const int64_t token = static_cast<int64_t>(++nextToken_);
        index_.begin();
        try {
            replayRedo(false);
            const int16_t result = change();
            if (result != 0) {
                index_.rollback();
                return result;
            }
            index_.putRedo(pending_.slot, pending_.image, token);
            index_.commit();
        } catch (...) {
            index_.rollback();
            throw;
        }
        completedToken_ = 0;
        data_.writeSlot(pending_.slot, pending_.image);
        data_.sync();
        completedToken_ = token;
    }
    current_ = Current{pending_.slot, pending_.version,
                       pending_.kept.empty() ? pending_.image : pending_.kept, pending_.live,
                       groupToken()};
    // A full group ends once the record written is the current one, whose version it then
    // looks up.
    if (group_ && group_->writes >= MaxGroupWrites) endGroup();
    return 0;
}

// One write with its companion's adds (see Companion).
template <typename Change>
int16_t FilePair::writeWith(Change change, const Companion& companion) {
    FilePair& other = companion.pair;
    other.endReadPass();
    other.heldSlots_.clear();
    WriteHold hold(data_, holdForWrite(true));
    std::optional<WriteHold> otherHold;
    asCompanion([&] { otherHold.emplace(other.data_, other.holdForWrite(true)); });
    PairLock lock(data_, true);
    std::optional<PairLock> otherLock;
    asCompanion([&] { otherLock.emplace(other.data_, true); });
    JoinedIndex joined(other.index_, index_);
    const int64_t token = static_cast<int64_t>(++nextToken_);
    const int64_t otherToken = static_cast<int64_t>(++other.nextToken_);
    std::vector<Pending> added;
    index_.begin();
    try {
        replayRedo(false);
        asCompanion([&] { other.replayRedo(false); });
        if (const int16_t result = change()) {
            index_.rollback();
            return result;
        }
        for (const std::string& record : companion.records) {
            other.buffer_ = record;
            other.fitBuffer();
            if (const int16_t refused = asCompanion([&] { return other.placeNewRecord(); })) {
                index_.rollback();
                return refused;
            }
            added.push_back(other.pending_);
        }
        index_.putRedo(pending_.slot, pending_.image, token);
        asCompanion([&] {
            for (const Pending& record : added)
                other.index_.putRedo(record.slot, record.image, otherToken);
        });
        index_.commit();
    } catch (...) {
        index_.rollback();
        throw;
    }
    asCompanion([&] { joined.leave(); });
    completedToken_ = other.completedToken_ = 0;
    data_.writeSlot(pending_.slot, pending_.image);
    asCompanion([&] {
        for (const Pending& record : added) other.data_.writeSlot(record.slot, record.image);
    });
    data_.sync();
    asCompanion([&] { other.data_.sync(); });
    completedToken_ = token;
    other.completedToken_ = otherToken;
    if (!added.empty())
        other.current_ =
            Current{added.back().slot, added.back().version, added.back().image, true, 0};
    return 0;
}

// One write of a group: its changes join the group's transaction; its redo row and version
// go in when the group ends, and the slot is written once that is committed. The first write
// of a group takes the lock, so another station's change since this program's read is still
// seen (status 80); within the group nobody else can write.
template <typename Change>
int16_t FilePair::writeInGroup(Change change) {
    if (!group_) beginGroup();
    requireGroup();
    const int16_t result = changeInSavepoint(change);
    if (result != 0) return result;
    groupImages_.put(pending_.slot, pending_.image);
    ++group_->writes;
    return 0;
}

void FilePair::beginGroup() {
    if (!batchHeld_) batchHeld_ = holdForWrite(true);
    data_.lockAfterWaiters(true);
    try {
        index_.begin();
        replayRedo(false);
    } catch (...) {
        index_.rollback();
        data_.unlock();
        if (batchHeld_) data_.releaseHold();
        batchHeld_ = false;
        throw;
    }
    heldSlots_.clear();
    // The redo log is empty until the group's end: its lookups leave it out, and the images
    // the group wrote come from the group itself. Nobody else writes while the group holds
    // the lock, so they leave the versions out too (versionOfCurrent at the group's end).
    index_.lookWithoutRedo(true, false);
    group_ = Group{static_cast<int64_t>(++nextToken_), LimitClock::now(), 0};
}

void FilePair::endGroup() {
    if (!group_) {
        releaseHoldBeforeGroup();
        return;
    }
    requireGroup();
    try {
        // A crash before the commit leaves the old records; after it, the redo rows let the
        // next write or open put the slots in place.
        const SlotImages::InSlotOrder images = groupImages_.inSlotOrder();
        index_.putRedoRows(images, group_->token);
        writeDeferredVersions();
        // The group read without versions: the current record's, raised or not, is looked up
        // before the lock goes, so that a rewrite after the group compares the right one.
        versionOfCurrent();
        index_.commit();
        completedToken_ = 0;
        heldSlots_.write(data_, images);
        data_.sync();
        completedToken_ = group_->token;
    } catch (...) {
        releaseGroup();
        throw;
    }
    releaseGroup();
}

void FilePair::endGroups() {
    endReadPass();
    endGroup();
}

void FilePair::endGroupsIfDue(bool changesCurrent) {
    if (!group_ && !pass_) return;
    const auto now = LimitClock::now();
    if (pass_ && now - pass_->started >= MaxPassTime) endReadPass();
    // The rewrite or delete of the record read in the group goes in with it: between the two,
    // no other station changes the record and no run replaces the pair.
    const bool ofItsRecord =
        changesCurrent && current_ && current_->group != 0 && current_->group == groupToken();
    if (group_ && !ofItsRecord && now - group_->started >= MaxGroupTime) endGroup();
}

void FilePair::holdBeforeGroup() {
    if (grouped_ && !group_ && !batchHeld_) batchHeld_ = holdForWrite(true);
}

void FilePair::releaseHoldBeforeGroup() {
    if (!grouped_ || !batchHeld_) return;
    data_.releaseHold();
    batchHeld_ = false;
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
    groupImages_.clear();
    deferredVersions_.clear();
    data_.unlock();
    if (batchHeld_) data_.releaseHold();
    batchHeld_ = false;
    group_.reset();
}

bool FilePair::holdForWrite(bool follow) {
    if (holdsPairOf(data_.descriptor())) return false;
    HoldWait wait(base_);
    for (;;) {
        if (data_.tryHold(false)) {
            if (!follow || (data_.stillNamed() && index_.stillNamed())) return true;
            data_.releaseHold();
            reopen();
            continue;
        }
        wait.pause();
    }
}

// The pair under the name, in place of the one that was replaced or deleted: the record buffer
// stays as the program filled it and what it read stays current, so that a rewrite of a record that
// the replacement changed answers 80.
void FilePair::reopen() {
    const std::optional<Current> kept = current_;
    const std::string record = buffer_;
    const bool grouped = grouped_, readsGrouped = readsGrouped_;
    close();
    open(base_, false);
    current_ = kept;
    buffer_ = record;
    if (current_) current_->group = 0;
    grouped_ = grouped;
    readsGrouped_ = readsGrouped;
}

int16_t FilePair::add(const Companion* companion) {
    const CompanionOfWrite along(companion_, companion);
    const int16_t result = write([this] { return placeNewRecord(); });
    if (result == 0 && batchKeys_.loaded())
        batchKeys_.put(keyOf(definition(), 0, pending_.image), pending_.slot, pending_.version);
    if (result == 0 && batchSlots_ && pending_.slot > *batchSlots_) batchSlots_ = pending_.slot;
    return result;
}

int16_t FilePair::placeNewRecord() {
    const std::string& image = buffer_;
    const std::string key0 = keyOf(definition(), 0, image);
    if (batchKeys_.loaded() ? batchKeys_.find(key0).has_value()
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

// Status 80 when the current record's version or bytes moved since this program read it;
// `onDisk` receives the record as it stands (a redo row's image is the record of a group of
// writes whose slots are not written yet).
int16_t FilePair::changedByOthers(std::string& onDisk) {
    if (current_->group != 0 && current_->group == groupToken()) {
        // Read under this group's lock: nobody else has written since.
        onDisk = current_->image;
        return 0;
    }
    std::optional<FoundRecord> found = index_.bySlot(current_->slot);
    if (found) applyDeferredVersion(*found);
    if (!found || found->version != current_->version) return status::Changed;
    if (found->redoImage)
        onDisk = *found->redoImage;
    else
        readImage(current_->slot, onDisk);
    return onDisk == current_->image ? 0 : status::Changed;
}

int16_t FilePair::rewrite(const Companion* companion) {
    const CompanionOfWrite along(companion_, companion);
    if (!current_ || !current_->live) return status::NotFound;
    const std::string oldKey0 = batchKeys_.loaded() ? keyOf(definition(), 0, current_->image) : "";
    const int16_t result = write([this]() -> int16_t {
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
                throwDamaged(indexPath() + " does not hold the key of record " +
                             std::to_string(slot));
            index_.insertKey(key, keyOf(definition(), key, image), slot);
        }
        const int64_t version = newVersion(slot, current_->version);
        pending_ = Pending{slot, version, image, true, {}};
        return 0;
    });
    if (result == 0 && batchKeys_.loaded()) {
        const std::string newKey0 = keyOf(definition(), 0, pending_.image);
        if (newKey0 != oldKey0) {
            batchKeys_.erase(oldKey0);
            batchKeys_.put(newKey0, pending_.slot, 0);
        }
    }
    return result;
}

int16_t FilePair::remove(const Companion* companion) {
    const CompanionOfWrite along(companion_, companion);
    if (!current_ || !current_->live) return status::NotFound;
    const int16_t result = write([this]() -> int16_t {
        std::string old;
        if (const int16_t changed = changedByOthers(old)) return changed;
        const long slot = current_->slot;
        // The free slot keeps the version of its last record, which a group reads without.
        versionOfCurrent();
        for (int key = 0; key < index_.keyCount(); ++key) {
            if (!index_.removeKey(key, keyOf(definition(), key, old), slot))
                throwDamaged(indexPath() + " does not hold the key of record " +
                             std::to_string(slot));
        }
        index_.removeRecord(slot);
        index_.addFree(slot, current_->version);
        // The slot's record is gone: the batch keeps no version for it.
        if (static_cast<size_t>(slot) < deferredVersions_.size())
            deferredVersions_[static_cast<size_t>(slot)] = 0;
        // The deleted record stays the base of next and previous.
        pending_ = Pending{slot, current_->version, std::string(old.size(), '\0'), false, old};
        return 0;
    });
    if (result == 0 && batchKeys_.loaded()) batchKeys_.erase(keyOf(definition(), 0, pending_.kept));
    if (result == 0) batchFreeEmpty_ = false;
    return result;
}

int16_t FilePair::position(int key, long& slot, std::string& keyBytes) const {
    if (!current_ || !validKey(key)) return status::NotFound;
    slot = current_->slot;
    keyBytes = keyOf(definition(), key, current_->image);
    return 0;
}

int16_t FilePair::returnTo(int key, long slot, const std::string& keyBytes) {
    holdBeforeGroup();
    fitBuffer();
    if (!validKey(key) || slot < 1) return status::NotFound;
    beginReadIfPassing();
    int16_t result = status::NotFound;
    {
        PairLock lock(data_, false, !holdsLock());
        std::optional<FoundRecord> found = index_.bySlot(slot);
        if (found) {
            applyDeferredVersion(*found);
            // The slot is read once; take() makes the image current as it would a redo row's.
            if (!found->redoImage) {
                found->redoImage.emplace();
                readImage(slot, *found->redoImage);
            }
            if (keyBytes.empty() || keyOf(definition(), key, *found->redoImage) == keyBytes) {
                take(*found);
                result = 0;
            }
        }
    }
    countPassRead();
    return result;
}

}  // namespace velmo
