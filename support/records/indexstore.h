// NAME.IDX: the SQLite database beside a data file. It holds the record length and the key
// definition, one ordered table per key, a version per record, the free slots and a redo log of
// slot images whose write to NAME.DAT may not have happened yet.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/records/keydefinition.h"
#include "support/records/statement.h"

namespace velmo {

// What a lookup found: the record's slot, its version, when a redo row holds it its image, and
// for a lookup in the order of a key the key that the index holds for it.
struct FoundRecord {
    long slot = 0;
    int64_t version = 0;  // 0 when the lookup left it out (versions begin at 1)
    std::optional<std::string> redoImage;
    std::optional<std::string> indexKey;
};

struct RedoRow {
    long slot;
    std::string image;
    int64_t token;
};

enum class Lookup { Exact, From, Next, Previous, First, Last };

class IndexStore {
  public:
    IndexStore() = default;
    ~IndexStore();
    IndexStore(const IndexStore&) = delete;
    IndexStore& operator=(const IndexStore&) = delete;

    // Writes a new, empty index file at path (which must not exist) for the definition.
    static void create(const std::string& path, const IndexDefinition& block, bool building);

    // Puts the complete index file `fresh` in place of `target` in one rename, synced. A journal
    // of the old index is first rolled back into it, when it opens at all, and removed: a
    // journal belongs to the database it was written for and must never meet the new one.
    static void replace(const std::string& fresh, const std::string& target);

    // Opens an existing index file (53 when missing, 230 when it is not one of ours).
    void open(const std::string& path, bool writable);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // True while the path still leads to the file opened (the index was not replaced since).
    bool stillNamed() const;

    const KeyDefinition& definition() const { return definition_; }
    const IndexDefinition& block() const { return block_; }
    int keyCount() const { return static_cast<int>(definition_.keys.size()); }

    // For one transaction across two index files: this index joins the connection of `host`,
    // whose transactions its changes then go into, and SQLite commits both files as one (a crash
    // leaves both changed or neither). Until leaveHost this index begins and ends no
    // transaction of its own; `host` stays open, outside a transaction, while it is joined.
    void joinHost(IndexStore& host);
    void leaveHost();
    bool joined() const { return host_ != nullptr; }

    // Transactions: every change happens inside one.
    void begin();
    // A read transaction: the reads until rollback() see one state of the index.
    void beginRead();
    void commit();
    void rollback();
    // One operation inside a long transaction: undone alone when it fails. The savepoint is
    // opened only before the operation's first change, so one that changes nothing costs none.
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();
    // Whether a change was made since noteChanges(): for an operation that, instead of a
    // savepoint, gives the whole transaction up when it fails after its first change.
    void noteChanges() { changed_ = false; }
    bool changedSinceNoted() const { return changed_; }
    bool inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }
    // A number that changes whenever the index file changes, by this connection or any other;
    // current once a read in the open transaction has begun.
    uint32_t dataVersion() const;

    // For a batch, which replayed the redo log at its open and writes no redo rows: lookups in
    // the order of a key leave the redo log out.
    // A read pass, which asks for a record's version only when it has to, leaves the versions
    // out too (`versions` false).
    void lookWithoutRedo(bool on, bool versions = true) {
        withoutRedo_ = on;
        withoutVersions_ = on && !versions;
    }

    // Lookups in the order of one key; `key` and `slot` are the reference point. With
    // `walking` (inside a transaction that this process holds), a Next (or Previous) from the
    // record the previous Next (Previous) on that key found, with no change in between, steps on
    // from it instead of searching the key again (and needs no key bytes).
    std::optional<FoundRecord> find(int key, Lookup lookup, const std::string& keyBytes, long slot,
                                    bool walking = false);
    std::optional<FoundRecord> bySlot(long slot);
    // True when a walk along the key in the lookup's direction (Next or Previous) stands at the
    // slot: a walking lookup from it steps on. Every change and every end of the transaction
    // ends the walk, so the record there is the one the walk found.
    bool walksOn(int key, Lookup lookup, long slot);
    // The slot the walk gives next, when it has read that far ahead.
    std::optional<long> slotWalkedNext() const;

    // The record that holds the first key, which no other record may then take; none when the
    // first key takes equal keys.
    std::optional<long> holderOfKey0(const std::string& keyBytes);
    void insertKey(int key, const std::string& keyBytes, long slot);
    // Removes one key entry; false when the index held no such entry.
    bool removeKey(int key, const std::string& keyBytes, long slot);

    void setVersion(long slot, int64_t version);
    // Raises the version of every record from slot `first` to `last` by one.
    void raiseVersions(long first, long last);
    // Raises the version of the record of each slot by one (the slots need not be neighbours).
    void raiseVersionsOf(const std::vector<long>& slots);
    void removeRecord(long slot);
    // The lowest free slot and the version its last record had.
    std::optional<std::pair<long, int64_t>> lowestFree();
    void removeFree(long slot);
    void addFree(long slot, int64_t version);
    // The highest slot the index knows of (live or free), 0 for an empty file.
    long slotCount();
    // The lowest, 1 for an empty file; below 1 only in a damaged index.
    long lowestSlot();
    long liveCount();

    std::vector<RedoRow> redoRows();
    bool hasRedoRows();
    // True when a redo row of another write than the one with this token is there.
    bool hasRedoRowsBesides(int64_t token);
    void clearRedo();
    void putRedo(long slot, const std::string& image, int64_t token);
    // The redo rows of many slots at once (a group's end), each with the token.
    void putRedoRows(const std::vector<std::pair<long, std::string_view>>& images, int64_t token);

    // The marker of a build in one long transaction that has not finished.
    bool building();
    void setBuilding(bool on);

    // Every entry of a key table in key order (for the check).
    std::vector<std::pair<std::string, long>> keyEntries(int key);
    std::vector<long> liveSlots();
    // Every live record's slot and version.
    std::vector<std::pair<long, int64_t>> versions();
    std::vector<long> freeSlots();

  private:
    struct KeyStatements {
        Statement lookups[6];
        Statement lookupsWithoutRedo[6];
        Statement lookupsOfSlots[6];                               // neither version nor redo image
        Statement walks[2], walksWithoutRedo[2], walksOfSlots[2];  // Next, Previous: stepped on
        Statement insert, remove;
    };

    void prepare();
    void finalizeStatements();
    std::optional<FoundRecord> fetch(Statement& statement);
    // Before each change: ends a walk and opens the savepoint asked for, if not open yet.
    void beforeChange();
    // The walk along a key: its statement, left stepping, and the record it last gave. A walk
    // whose rows give only slots and keys (a read pass, which nobody writes during) reads
    // WalkAhead rows at a time: the index's code then runs once for many records, not again
    // between every two of them. A failure met reading ahead comes after the rows read before it.
    struct Walk {
        Statement* statement = nullptr;
        int key = -1;
        long slot = 0;
        bool slotsOnly = false;  // its rows give no version and no redo image
        std::vector<std::pair<long, std::string>> ahead;  // slots and keys, their room kept
        size_t count = 0;                                 // the rows of `ahead` read
        size_t next = 0;                                  // the next of them to give
        bool done = false;                                // the statement has no more rows
        std::exception_ptr failure;                       // met after the rows read ahead
    };
    static constexpr size_t WalkAhead = 32;
    // The walk statement of the key in the lookup's direction (Next or Previous) for the
    // lookups asked for (with or without redo log and versions).
    Statement& walkOf(KeyStatements& statements, Lookup lookup);
    std::optional<FoundRecord> stepWalk();
    std::optional<FoundRecord> stepWalkAhead();
    void readAhead();
    void endWalk();

    sqlite3* db_ = nullptr;
    // While joined to a host: its connection in db_, this index's own kept here, and the
    // schema that names this index's tables there ("main" otherwise).
    sqlite3* own_ = nullptr;
    IndexStore* host_ = nullptr;
    std::string schema_ = "main";
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    IndexDefinition block_{};
    KeyDefinition definition_;
    std::vector<KeyStatements> keys_;
    bool withoutRedo_ = false;
    bool withoutVersions_ = false;
    Walk walk_;
    bool savepointAsked_ = false;  // asked for, not opened yet
    bool savepointOpen_ = false;
    bool changed_ = false;
    Statement bySlot_, holder_, setVersion_, raiseVersions_, removeRecord_, lowestFree_,
        removeFree_, addFree_, slotCount_, liveCount_, redoRows_, hasRedoRows_, otherRedoRows_,
        clearRedo_, putRedo_, building_, setBuilding_, begin_, commit_, rollback_, beginRead_,
        savepoint_, releaseSavepoint_, rollbackToSavepoint_;
    // The same changes for RowsAStatement slots in one statement.
    static constexpr int RowsAStatement = 64;
    Statement raiseManyVersions_, putManyRedo_;
};

}  // namespace velmo
