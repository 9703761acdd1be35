// One open file pair, NAME.DAT and NAME.IDX, with the record buffer and current position of
// the program that opened it. Every read holds the pair's shared lock while it works; every
// write holds the exclusive lock and follows the same steps: replay what a dead writer left,
// one transaction over the index with a redo row of the new image, the slot written and synced.
// A pair asked to group its writes holds the lock and one transaction across many writes and
// writes and syncs their slots once, when the group ends. A pair asked for read passes holds
// the shared lock and one read transaction across many reads.
//
// The pair is in one state at a time, which says what it holds across operations:
//
//   Closed   nothing is open.
//   Idle     the pair is open and holds nothing between operations: each takes the lock for its
//            own length. A pair that groups its writes may keep the hold from a read to the
//            group that writes what was read (writegroup.cpp).
//   Pass     the shared lock and one read transaction, across reads (readpass.cpp).
//   Group    the exclusive lock, the hold and one transaction, across writes (writegroup.cpp).
//   Batch    the exclusive lock, the hold and one transaction, from open to close
//            (batchwrites.cpp).
//
//                       +--> Pass --+
//                       |           |
//     Closed <-----> Idle <---------+
//       ^               |           |
//       |               +--> Group -+
//       v
//     Batch
//
//   From    To      By
//   Closed  Idle    open, build
//   Closed  Batch   open, build of a batched pair
//   Idle    Pass    a read of a pair that reads in passes
//   Pass    Idle    the pass full, its time up, a write, endGroups, close, a failure
//   Idle    Group   a write of a pair that groups its writes
//   Group   Idle    the group full, its time up, endGroups, close, a failure (the group given up)
//   Idle    Closed  close (a failure on the way closes it all the same)
//   Batch   Closed  close, discardBatch
//
// A write with a companion's records (companionwrite.cpp) goes from Idle to Idle for both
// pairs. A write that finds its pair replaced opens it again (Idle, Closed, Idle).
//
// What each state relies on, cited by number where the code relies on it:
//
//   1. Nobody sees the index and NAME.DAT apart: every read works under the pair's lock, shared
//      at least, and every change under the exclusive lock. Pass, Group and Batch hold theirs
//      across operations; Idle takes one for each operation.
//   2. A write's slot images reach NAME.DAT only after the transaction that holds them as redo
//      rows has committed; a crash in between leaves the rows, and the next write or open puts
//      them in place. A batch writes no redo rows: its records reach NAME.DAT, synced, before
//      the commit that says the file is built, and a crash before that leaves it "building",
//      which the next open undoes.
//   3. While the pair holds the exclusive lock across operations (Group, Batch), nobody else
//      writes it: a record read or written under its token is known without reading it again,
//      and its lookups leave out the redo log, which stays empty until its end (a group) or for
//      good (a batch).
//   4. While a pass holds the shared lock, nobody writes the pair: the blocks of NAME.DAT read
//      in it stay true until the lock goes, and serve the next pass only while the index is the
//      same and the pair is still under its names.
//   5. Pass and Group never meet: a write ends the pass before its group takes the lock.
//   6. Idle holds no lock and no transaction; the hold only before a group.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/records/batchwrites.h"
#include "support/records/datafile.h"
#include "support/records/deferredversions.h"
#include "support/records/heldslots.h"
#include "support/records/indexstore.h"
#include "support/records/keydefinition.h"
#include "support/records/readpass.h"
#include "support/records/writegroup.h"

namespace velmo {

class PairGuard;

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
    void groupWrites() { asked_.groupedWrites = true; }
    // Ends the open group, if any: commit, slots written, one sync, lock released. On a failure
    // the group is given up (the lock released too) and the error thrown; the pair stays sound.
    void endGroup();

    // From now on reads go in passes: up to MaxPassReads reads, or as many as come within
    // MaxPassTime, under one shared lock and one read transaction. A pass ends when it is full,
    // at the first operation after its time is up, before a write and at close; the next
    // read begins a new one after any station waiting for the lock has had it.
    void groupReads() { asked_.readPasses = true; }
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
    enum class State { Closed, Idle, Pass, Group, Batch };
    // What the program asked of the pair after its open (a batch asks for neither); a pair may
    // group its writes and read in passes both.
    struct Asked {
        bool groupedWrites = false;
        bool readPasses = false;
    };
    // The change a write makes (pairchanges.cpp); every write, whatever the state, makes one.
    enum class Change { Add, Rewrite, Remove };

    // What the program last read or wrote: the base of next/previous and of the change test.
    struct Current {
        long slot = 0;
        int64_t version = 0;
        std::string image;
        bool live = false;
        int64_t group = 0;  // the token of the group of writes or batch it was read or written in
    };
    // The slot image a write puts in place once its transaction is committed.
    struct Pending {
        long slot = 0;
        int64_t version = 0;
        std::string image;
        bool live = true;
        std::string kept;  // what stays current when it is not the image (a deleted record)
    };

    // The state (see the top of this file), entered through enter(), which checks what the
    // state relies on in the builds that check.
    void enter(State next);
    void checkState() const;
    // True while this process holds the pair's lock across operations (1): reads then take no
    // lock of their own (an open-file-description read lock would turn the exclusive one into
    // a shared one).
    bool holdsLock() const { return state_ != State::Idle && state_ != State::Closed; }
    // The token of the writes that hold the exclusive lock across operations (3).
    int64_t groupToken() const {
        return state_ == State::Group ? group_.token : state_ == State::Batch ? batch_.token : 0;
    }
    bool writesPlainly() const { return state_ != State::Batch && !asked_.groupedWrites; }

    // Reads (filepair.cpp).
    void fitBuffer() { buffer_.resize(static_cast<size_t>(recordLength()), ' '); }
    void take(const FoundRecord& found);
    bool knowsImageOf(const FoundRecord& found) const;
    // The slot's image as it stands: from the open group's writes or the batch when they know
    // it, from the blocks read under the lock that a group or read pass holds, else from
    // NAME.DAT.
    void readImage(long slot, std::string& image);
    // The version of the current record, when a lookup of the pass or group left it out.
    void versionOfCurrent();

    // Writes (filepair.cpp): the one routine every write goes through, and a single durable
    // write, made whole before it returns.
    int16_t write(Change change, const Companion* companion);
    int16_t writeDurably(Change change);
    // Before a write: the pair's hold, shared, for the write's length. Waits while another
    // process holds the pair (a run that replaces it) and, with `follow`, opens the pair again
    // when that run replaced or deleted it meanwhile; error 249 when the wait is too long.
    // False when this process holds the pair itself, and no hold was taken.
    bool holdForWrite(bool follow);
    void reopen();

    // The changes (pairchanges.cpp): what a write does inside its transaction, leaving the
    // image to put in place in pending_. An add puts the buffer's record in the lowest free
    // slot, or after the last.
    int16_t applyChange(Change change);
    int16_t placeNewRecord();
    int16_t rewriteCurrent();
    int16_t removeCurrent();
    int16_t changedByOthers(std::string& onDisk);
    // The version a rewrite gives the record: kept by a batch or group until its end, else
    // put in the index.
    int64_t newVersion(long slot, int64_t current);
    std::optional<std::pair<long, int64_t>> lowestFree();
    long slotCount();

    // Open, build, recovery and close (pairopen.cpp). One attempt at an open: false, and the
    // pair closed, when a batch finds the pair replaced while it waited for the hold.
    bool openOnce(const std::string& base, bool batched);
    // The end of an open or build: Idle, or a Batch that keeps the lock and the hold the guard
    // took, under a token of its own.
    void opened(bool batched, PairGuard& guard);
    void recover();
    void removeEmptyJournal();
    void replayRedo(bool force);
    // The rows of the redo log, each a whole record of a slot that the index knows; any other
    // row comes from a damaged index (230), and then none of the log may reach NAME.DAT.
    std::vector<RedoRow> soundRedoRows();
    // At the open: with the redo log written, the data file must hold the records the index
    // knows; a log that cannot make them agree is a damaged index's (230), and none of it is
    // written.
    void requireReplayToMatch();
    // Whatever the state, what it holds released and the files closed: Closed.
    void release();
    std::string indexPath() const { return base_ + ".IDX"; }

    // A batch (batchwrites.cpp). Its change needs no savepoint: it answers a status before it
    // changes anything, and one that fails after its first change gives the batch up.
    int16_t writeInBatch(Change change);
    int16_t changeInBatch(Change change);
    void requireBatch();
    // At close: the batch's records in NAME.DAT, then the index says the file is built.
    void finishBatch();
    // A batch's exact lookup on key 0 of the key the current record holds: the batch's own
    // record, found without the index (3). Only where key 0 is held by one record at most.
    bool findsCurrentInBatch(int key, Lookup lookup) const;
    // True when the batch answers lookups of key 0 from its copy (read now when not yet); only
    // where key 0 is held by one record at most.
    bool batchKeysFor(int key, Lookup lookup);

    // A group of writes (writegroup.cpp). Each change goes into a savepoint of the group's
    // transaction: one that answers a status, or fails, is undone alone.
    int16_t writeInGroup(Change change);
    int16_t changeInSavepoint(Change change);
    void beginGroup();
    // Leaves the group for Idle, its transaction rolled back unless committed, the lock and the
    // hold released.
    void releaseGroup();
    void requireGroup();
    // Before a read of a pair that groups its writes and has no group open: the pair's hold,
    // kept for the group that writes what was read, so that no run replaces the pair between
    // the read and the write (a replacement made before is followed first). Released when that
    // group ends, or by endGroup when none began.
    void holdBeforeGroup() {
        if (asked_.groupedWrites && state_ != State::Group && !holdKept_) takeHoldBeforeGroup();
    }
    void takeHoldBeforeGroup();
    void releaseHoldBeforeGroup();

    // A read pass (readpass.cpp). Before a read: begins a pass when the pair reads in passes
    // and holds no lock yet; after it: counts it and ends the pass when it is full.
    void beginReadIfPassing() {
        if (asked_.readPasses && state_ == State::Idle) beginPass();
    }
    void beginPass();
    void countPassRead() {
        if (state_ == State::Pass && ++pass_.reads >= MaxPassReads) endReadPass();
    }
    // At the start of a pass: forgets the blocks of the last one unless the pair is unchanged.
    void keepBlocksIfUnchanged();

    // A write with a companion's records (companionwrite.cpp).
    int16_t writeWith(Change change, const Companion& companion);

    std::string base_;
    DataFile data_;
    IndexStore index_;
    std::string buffer_;
    std::optional<Current> current_;
    Pending pending_;
    std::string takenImage_;  // where take() reads an image before it becomes current

    State state_ = State::Closed;
    Asked asked_;
    // The pair's hold, kept across operations: by a batch and a group (unless this process
    // holds the pair itself), and by a grouping pair from a read to its group.
    bool holdKept_ = false;
    BatchWrites batch_;
    WriteGroup group_;
    ReadPass pass_;
    DeferredVersions deferred_;  // of a batch or group
    HeldSlots heldSlots_;        // the blocks read under the lock a group or a read pass holds
    uint64_t nextToken_ = 0;
    int64_t completedToken_ = 0;  // the redo row of this process's last finished write
};

}  // namespace velmo
