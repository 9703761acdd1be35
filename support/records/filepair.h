// One open file pair, NAME.DAT and NAME.IDX, with the record buffer and current position of
// the program that opened it. Every read holds the pair's shared lock while it works; every
// write holds the exclusive lock and follows the same steps: replay what a dead writer left,
// one transaction over the index with a redo row of the new image, the slot written and synced.
// A pair asked to group its writes holds the lock and one transaction across many writes and
// writes and syncs their slots once, when the group ends. A pair asked for read passes holds
// the shared lock and one read transaction across many reads.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/records/batchkeys.h"
#include "support/records/datafile.h"
#include "support/records/heldslots.h"
#include "support/records/indexstore.h"
#include "support/records/keydefinition.h"
#include "support/records/slotimages.h"

namespace velmo {

// The clock of the time limits of groups and passes, which every operation reads: the coarse
// monotonic clock, a few milliseconds fine, read from memory without a time-stamp read.
struct LimitClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<LimitClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};

class FilePair {
  public:
    FilePair() = default;
    ~FilePair();
    FilePair(const FilePair&) = delete;
    FilePair& operator=(const FilePair&) = delete;

    // Opens an existing pair; `base` is the path without extension. A batched pair is written
    // in one transaction that ends, with one sync, at close.
    void open(const std::string& base, bool batched = false);
    // Creates the pair empty from the definition, replacing any old one. A batched pair is
    // written in one transaction that ends, with one sync, at close.
    void build(const std::string& base, const IndexDefinition& block, bool batched);
    void close();
    // Closes a batched pair keeping none of the batch's writes: the index goes back to what it
    // was at the open and the data file to its length then. Any other pair is simply closed.
    void discardBatch();

    // From now on writes go in groups: up to MaxGroupWrites writes, or as many as come within
    // MaxGroupTime, in one transaction under the exclusive lock, their slots written and synced
    // when the group ends. A write that returned is durable when its group has ended.
    void groupWrites() { grouped_ = true; }
    // Ends the open group, if any: commit, slots written, one sync, lock released. On a failure
    // the group is given up (the lock released too) and the error thrown; the pair stays sound.
    void endGroup();

    // From now on reads go in passes: up to MaxPassReads reads, or as many as come within
    // MaxPassTime, under one shared lock and one read transaction. A pass ends when it is full,
    // at the first operation after its time is up, before a write and at close; the next
    // read begins a new one after any station waiting for the lock has had it.
    void groupReads() { readsGrouped_ = true; }
    // Ends the open read pass, if any: read transaction and lock released.
    void endReadPass();

    // Ends the open group of writes and read pass (the group's failure is thrown).
    void endGroups();
    // Ends the open group or pass when it has run out of time; before a rewrite or delete
    // (`changesCurrent`) of the record read in the group, the group stays open for it.
    void endGroupsIfDue(bool changesCurrent);

    static constexpr int MaxGroupWrites = 4096;
    static constexpr std::chrono::milliseconds MaxGroupTime{50};
    static constexpr int MaxPassReads = 1024;
    static constexpr std::chrono::milliseconds MaxPassTime{50};
    // The most of NAME.DAT that the blocks of one pass may keep for the next.
    static constexpr size_t MaxKeptBytes = 64 << 20;

    int recordLength() const { return data_.recordLength(); }
    long liveCount();
    std::string& buffer() { return buffer_; }
    const KeyDefinition& definition() const { return index_.definition(); }
    const IndexDefinition& block() const { return index_.block(); }
    bool validKey(int key) const { return key >= 0 && key < index_.keyCount(); }

    // Records that another open pair adds in the same step as a write of this one: the pairs
    // are held and locked, this one first, and one transaction over both indexes (SQLite's
    // commit of several files) is committed before the slots of both are written and synced, so
    // that a crash at any moment leaves both written or neither, and a reader of either, under
    // its lock, sees both or neither. Both pairs are plain (no batch, no group of writes). A
    // status of either part leaves both as they were; a failure of the companion's part is
    // thrown as a CompanionError.
    struct Companion {
        FilePair& pair;
        const std::vector<std::string>& records;
    };

    // Lookups fill the buffer and make the record current; status 0 or NotFound.
    int16_t read(int key, Lookup lookup);
    int16_t add(const Companion* companion = nullptr);
    int16_t rewrite(const Companion* companion = nullptr);
    int16_t remove(const Companion* companion = nullptr);

    // The current record's slot and key; NotFound when there is none.
    int16_t position(int key, long& slot, std::string& keyBytes) const;
    int16_t returnTo(int key, long slot, const std::string& keyBytes);

  private:
    // What the program last read or wrote: the base of next/previous and of the change test.
    struct Current {
        long slot = 0;
        int64_t version = 0;
        std::string image;
        bool live = false;
        int64_t group = 0;  // the token of the group of writes it was read or written in
    };
    // The slot image a write puts in place once its transaction is committed.
    struct Pending {
        long slot = 0;
        int64_t version = 0;
        std::string image;
        bool live = true;
        std::string kept;  // what stays current when it is not the image (a deleted record)
    };

    // The writes of an open group: their token and when the group began. The slot images
    // that its end puts in the redo log and, once committed, in NAME.DAT are groupImages_.
    struct Group {
        int64_t token = 0;
        LimitClock::time_point started;
        int writes = 0;
    };

    // The records of a batch: NAME.DAT is this process's alone from open to close, so a file of
    // at most MaxBatchBytes is read into memory once, reads and writes work on that copy, and
    // the written part goes back to NAME.DAT in one run at close.
    struct BatchSlots {
        bool loaded = false;      // `records` holds the file
        bool tooLarge = false;    // the file is read and written slot by slot
        std::string records;      // slot n at (n - 1) x record length
        long firstUnwritten = 0;  // the slots that differ from the file (0: none)
        long lastUnwritten = 0;
    };
    static constexpr size_t MaxBatchBytes = size_t{32} << 20;
    // The versions that the rewrites of a batch or a group gave their records (by slot, 0:
    // none), put in the index when the batch or group ends: a rewrite that keeps every key
    // then changes nothing in the index until then. Within one batch or group a record gets
    // one new version, its version before + 1, however often it is rewritten: nobody else
    // sees it in between. A group reads without versions: RaisedUnknown marks the record of a
    // slot whose version goes up by one, though the group does not know it.
    std::vector<int64_t> deferredVersions_;
    static constexpr int64_t RaisedUnknown = -1;

    // A read pass: when it began and how many reads it has served.
    struct ReadPass {
        LimitClock::time_point started;
        int reads = 0;
    };

    template <typename Change>
    int16_t write(Change change);
    template <typename Change>
    int16_t writeWith(Change change, const Companion& companion);
    // The change of an add: the buffer's record in the lowest free slot, or after the last.
    int16_t placeNewRecord();
    template <typename Change>
    int16_t writeInGroup(Change change);
    template <typename Change>
    int16_t changeInSavepoint(Change change);
    template <typename Change>
    int16_t changeInBatch(Change change);
    void beginGroup();
    void releaseGroup();
    // Before a read of a pair that groups its writes and has no group open: the pair's hold,
    // kept for the group that writes what was read, so that no run replaces the pair between
    // the read and the write (a replacement made before is followed first). Released when that
    // group ends, or by endGroup when none began.
    void holdBeforeGroup();
    void releaseHoldBeforeGroup();
    void requireGroup();
    // Before a read: begins a read pass when the pair reads in passes and holds no lock yet.
    void beginReadIfPassing();
    // After a read: counts it in the open pass and ends the pass when it is full.
    void countPassRead();
    // At the start of a pass: forgets the blocks of the last one unless the pair is unchanged.
    void keepBlocksIfUnchanged();
    // At the end of a pass: the current record's version, which its lookup left out.
    void versionOfCurrent();
    // True while this process holds the pair's lock across operations: reads then take no
    // lock of their own (an open-file-description read lock would turn the exclusive one into
    // a shared one).
    bool holdsLock() const { return batched_ || group_.has_value() || pass_.has_value(); }
    // The token of the writes that hold the exclusive lock across operations (a group, or the
    // batch from open to close): a record read under it cannot have been changed by others.
    int64_t groupToken() const { return group_ ? group_->token : batched_ ? batchToken_ : 0; }
    int16_t changedByOthers(std::string& onDisk);
    void replayRedo(bool force);
    // The rows of the redo log, each a whole record of a slot that the index knows; any other
    // row comes from a damaged index (230), and then none of the log may reach NAME.DAT.
    std::vector<RedoRow> soundRedoRows();
    // At the open: with the redo log written, the data file must hold the records the index
    // knows; a log that cannot make them agree is a damaged index's (230), and none of it is
    // written.
    void requireReplayToMatch();
    bool knowsImageOf(const FoundRecord& found) const;
    void take(const FoundRecord& found);
    void fitBuffer();
    // The slot's image as it stands: from the open group's writes or the batch when they know
    // it, from the blocks read under the lock that a group or read pass holds, else from
    // NAME.DAT.
    void readImage(long slot, std::string& image);
    // Before a write of a batch: its copy of the file is there (or given up), so that the write
    // itself does no input or output once it has changed the index.
    void prepareBatchWrite();
    bool batchCopy();
    void keepInBatch(long slot, const std::string& image);
    void writeBatchSlots();
    // The version a rewrite gives the record: kept by a batch or group until its end, else
    // put in the index.
    int64_t newVersion(long slot, int64_t current);
    // The version of a record found in the index, as the batch's or group's rewrites left it.
    void applyDeferredVersion(FoundRecord& found) const;
    void writeDeferredVersions();
    // A batch's exact lookup on key 0 of the key the current record holds: the batch's own
    // record, found without the index (nobody else writes while the batch holds the pair).
    // Only where key 0 is held by one record at most.
    bool findsCurrentInBatch(int key, Lookup lookup) const;
    // True when the batch answers lookups of key 0 from its copy (read now when not yet); only
    // where key 0 is held by one record at most.
    bool batchKeysFor(int key, Lookup lookup);
    // The lowest free slot and the slots the index knows, for an add; a batch keeps both.
    std::optional<std::pair<long, int64_t>> lowestFree();
    long slotCount();
    void requireBatch();
    void recover();
    void removeEmptyJournal();
    // Before a write: the pair's hold, shared, for the write's length. Waits while another
    // process holds the pair (a run that replaces it) and, with `follow`, opens the pair again
    // when that run replaced or deleted it meanwhile; error 249 when the wait is too long.
    // False when this process holds the pair itself, and no hold was taken.
    bool holdForWrite(bool follow);
    void reopen();
    std::string indexPath() const { return base_ + ".IDX"; }

    std::string base_;
    const Companion* companion_ = nullptr;  // the companion of the write in progress
    DataFile data_;
    IndexStore index_;
    std::string buffer_;
    std::optional<Current> current_;
    Pending pending_;
    bool batched_ = false;
    bool batchLocked_ = false;
    bool batchHeld_ = false;  // the batch, the group or the read before it holds the pair's hold
    bool grouped_ = false;
    std::optional<Group> group_;
    SlotImages groupImages_;
    bool readsGrouped_ = false;
    std::optional<ReadPass> pass_;
    int64_t batchToken_ = 0;
    BatchSlots batch_;
    BatchKeys batchKeys_;  // a batch's key 0 and versions, once an exact lookup asked for them
    std::optional<long> batchSlots_;  // the slots a batch's index knows, once an add asked
    bool batchFreeEmpty_ = false;     // the batch found no free slot and has deleted none since
    uint32_t heldVersion_ = 0;        // the index's version when the blocks were read
    std::string takenImage_;          // where take() reads an image before it becomes current
    HeldSlots heldSlots_;             // the blocks read under the lock a group or a read pass holds
    uint64_t nextToken_ = 0;
    int64_t completedToken_ = 0;  // the redo row of this process's last finished write
};

}  // namespace velmo
