// The SQLite side of a file pair: its file (schema, open, replacement), its prepared statements,
// the joining of another index's connection, transactions and savepoints, and the whole-table
// listings of the checks.
#include "support/records/indexstore.h"

#include <sys/stat.h>

#include <cerrno>
#include <type_traits>

#include "support/files/filesystem.h"
#include "support/records/indexvfs.h"
#include "support/records/recorderror.h"

namespace velmo {

namespace {

// Creates, opens and replaces the SQLite file of an index and keeps the statements that the rest
// of IndexStore runs. open checks the stored format, definition and record length before prepare
// makes the statements, and close drops them before it closes the connection. While an index is
// joined to a host, db_ is the host's connection and schema_ the name it is attached under, so
// prepare runs again at joining and at leaving. A savepoint is opened late: savepoint notes the
// wish, and beforeChange opens it at the first change.
constexpr int FormatVersion = 1;
// How long SQLite keeps trying a locked database before it reports it as busy: one minute.
constexpr int BusyTimeoutMs = 60000;
// The schema under which an index joins another's connection.
const std::string JoinedSchema = "companion";

std::string keyTable(int key) {
    return "key" + std::to_string(key);
}

// `count` copies of a row's text, separated by commas ("?, ?, ?" or "(?, ?, ?), (?, ?, ?)").
std::string rowsOf(int count, const std::string& row) {
    std::string text;
    for (int n = 0; n < count; ++n) text += (n == 0 ? "" : ", ") + row;
    return text;
}

// A key held by one record at most is the primary key of its table; equal keys are told apart
// by their record numbers.
std::string schemaOf(const KeyDefinition& definition) {
    std::string sql =
        "CREATE TABLE meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;"
        "CREATE TABLE records(record INTEGER PRIMARY KEY, version INTEGER NOT NULL);"
        "CREATE TABLE free(record INTEGER PRIMARY KEY, version INTEGER NOT NULL);"
        "CREATE TABLE redo(record INTEGER PRIMARY KEY, image BLOB NOT NULL,"
        " token INTEGER NOT NULL);";
    // open tells from the number of primary key columns of key0 whether equal keys are allowed, so
    // the two forms of this table must keep one and two of them.
    for (int key = 0; key < static_cast<int>(definition.keys.size()); ++key)
        sql += "CREATE TABLE " + keyTable(key) +
               (definition.unique(key)
                    ? "(key BLOB PRIMARY KEY, record INTEGER NOT NULL)"
                    : "(key BLOB NOT NULL, record INTEGER NOT NULL, PRIMARY KEY(key, record))") +
               " WITHOUT ROWID;";
    return sql;
}

// What the lookups of a key table give beside the record's slot and key.
enum class Columns { VersionAndRedo, Version, SlotAndKey };

// The lookup statements of one key table, in the order of Lookup, and last the two walks (Next
// and Previous without their limit).
std::vector<std::string> lookupsOf(const std::string& schema, int key, bool unique,
                                   Columns columns) {
    // The columns keep their places in each form: record, version, redo image, key. One that is
    // not wanted is NULL, so the readers can take each by its number.
    std::string select =
        "SELECT record, " +
        (columns == Columns::SlotAndKey
             ? std::string("NULL")
             : "(SELECT version FROM " + schema + ".records r WHERE r.record = k.record)") +
        ", " +
        (columns == Columns::VersionAndRedo
             ? "(SELECT image FROM " + schema + ".redo d WHERE d.record = k.record)"
             : std::string("NULL")) +
        ", ";
    const std::string from = " FROM " + schema + "." + keyTable(key) + " k ";
    // An exact lookup leaves out the key it found, which is the one it was given.
    const std::string exact = select + "NULL" + from;
    // This must follow the making of exact, which needs the list without the key column.
    select += "key" + from;
    const std::string up = unique ? " ORDER BY key LIMIT 1" : " ORDER BY key, record LIMIT 1";
    const std::string down =
        unique ? " ORDER BY key DESC LIMIT 1" : " ORDER BY key DESC, record DESC LIMIT 1";
    // prepare takes the first six by the value of Lookup and the last two as the walks, so the
    // order here is fixed. Where equal keys are allowed, the slot belongs to the comparison: with
    // key A at slots 3 and 8, Next from (A, 3) gives slot 8, and Next from (A, 8) goes on to the
    // first greater key.
    return {
        exact + "WHERE key = ?1" + up,
        select + "WHERE key >= ?1" + up,
        select + (unique ? "WHERE key > ?1" : "WHERE (key, record) > (?1, ?2)") + up,
        select + (unique ? "WHERE key < ?1" : "WHERE (key, record) < (?1, ?2)") + down,
        select + up,
        select + down,
        select + (unique ? "WHERE key > ?1" : "WHERE (key, record) > (?1, ?2)") +
            (unique ? " ORDER BY key" : " ORDER BY key, record"),
        select + (unique ? "WHERE key < ?1" : "WHERE (key, record) < (?1, ?2)") +
            (unique ? " ORDER BY key DESC" : " ORDER BY key DESC, record DESC"),
    };
}

// Each connection is used by the one thread that opened it, so it takes no mutex of its own.
// An index is never opened through a link (SQLite opens its journal so by itself).
sqlite3* openDatabase(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    clearRefusedIndexErrno();
    const int rc = sqlite3_open_v2(
        path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, indexVfsName());
    if (rc != SQLITE_OK) {
        // A file that cannot be opened is missing, unreadable or worse, as the system says.
        const bool link = (db ? sqlite3_extended_errcode(db) : rc) == SQLITE_CANTOPEN_SYMLINK;
        // The message and the system's error are taken before sqlite3_close, which frees the
        // connection that holds them. db is null only when SQLite could not allocate a connection.
        const std::string message = link ? failureText(ELOOP)
                                    : db ? sqlite3_errmsg(db)
                                         : sqlite3_errstr(rc);
        const int error = link ? ELOOP : db ? sqlite3_system_errno(db) : 0;
        sqlite3_close(db);
        // The low byte of an extended code is its primary code: SQLITE_CANTOPEN_SYMLINK is 1550,
        // and 1550 & 0xFF is 14, SQLITE_CANTOPEN. Any other primary code is reported as a damaged
        // index, and a file that cannot be opened goes by the system's error, or is 53 when there
        // is none.
        const int number = (rc & 0xFF) != SQLITE_CANTOPEN ? DamagedIndexError
                           : error != 0                   ? dosErrorFromErrno(error)
                                                          : 53;
        throw RecordError(number, rc, "cannot open " + path + ": " + message);
    }
    // From here on the calls return extended codes, which the errors thrown later carry.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    return db;
}

// The text may hold several statements; SQLite stops at the first that fails, and those before it
// stay done unless a transaction takes them back.
void executeOn(sqlite3* db, const std::string& sql, const std::string& what) {
    clearRefusedIndexErrno();
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throwSqliteError(db, rc, what);
}

}  // namespace

IndexStore::~IndexStore() {
    close();
}

// The definition is checked before any file is made. The tables and the rows of meta are written
// in one transaction, so a failure leaves none of them behind, though the file itself may remain.
void IndexStore::create(const std::string& path, const IndexDefinition& block, bool building) {
    const std::optional<KeyDefinition> definition = readIndexDefinition(block);
    if (!definition) throwDamaged(path + ": the index definition is not valid");
    sqlite3* db = openDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
        executeOn(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN;", path);
        executeOn(db, schemaOf(*definition), path);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO meta(name, value) VALUES(?1, ?2)", -1, &insert,
                           nullptr);
        // SQLITE_STATIC makes SQLite read the bytes where they lie. That holds because value is
        // put's own copy and the step is over before put returns.
        auto put = [&](const char* name, auto value) {
            sqlite3_bind_text(insert, 1, name, -1, SQLITE_STATIC);
            if constexpr (std::is_same_v<decltype(value), int>)
                sqlite3_bind_int(insert, 2, value);
            else
                sqlite3_bind_blob(insert, 2, value.data(), static_cast<int>(value.size()),
                                  SQLITE_STATIC);
            const int rc = sqlite3_step(insert);
            sqlite3_reset(insert);
            return rc;
        };
        // Each row is put only if the one before it succeeded, so rc keeps the first failure for
        // the check below.
        int rc = put("format", FormatVersion);
        if (rc == SQLITE_DONE) rc = put("length", definition->recordLength);
        if (rc == SQLITE_DONE) rc = put("definition", block);
        if (rc == SQLITE_DONE) rc = put("building", building ? 1 : 0);
        // Finalized before the check can throw, since sqlite3_close refuses a connection that
        // still has a statement.
        sqlite3_finalize(insert);
        if (rc != SQLITE_DONE) throwSqliteError(db, rc, path);
        executeOn(db, "COMMIT", path);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    const int rc = sqlite3_close(db);
    if (rc != SQLITE_OK) throwSqliteError(nullptr, rc, path);
}

// Puts the finished index fresh in the place of target. The old index's journal must be gone
// before the rename: SQLite finds a journal by the name of its database and would play the old
// pages back into the new file.
void IndexStore::replace(const std::string& fresh, const std::string& target) {
    const std::string journal = target + "-journal";
    if (fileSystem().exists(journal)) {
        try {
            // Opening the old index lets SQLite roll back what its journal holds, so that it is
            // whole if the replacement stops before the rename. The object closes at the end of
            // the block, before the journal is removed.
            IndexStore old;
            old.open(target, true);
        } catch (const RecordError&) {
            // An old index that does not open is replaced as it is.
        }
        // SQLite may have removed the journal itself during the open above, so a missing one is no
        // failure.
        if (fileSystem().unlink(journal) < 0 && errno != ENOENT)
            throwSystemError("cannot remove " + journal);
    }
    // The rename swaps the files in one step, so target names either the old index or the new one.
    // The sync of the directory then makes the new name last through a loss of power.
    if (fileSystem().rename(fresh, target) < 0) throwSystemError("cannot create " + target);
    if (fileSystem().syncDirectory(target) < 0) throwSystemError("cannot create " + target);
}

// Compares the file now at the path with the device and inode noted by open. After a replacement
// the path leads to another file while this connection still reads the old one, so the answer is
// false, as it is when the path cannot be looked up.
bool IndexStore::stillNamed() const {
    struct stat named {};
    return ::stat(path_.c_str(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_;
}

// Any index opened before is closed first, so one object can be used for several in turn. A
// failure after the connection is made closes it again.
void IndexStore::open(const std::string& path, bool writable) {
    close();
    path_ = path;
    // A missing file is reported with the system's own error before SQLite is asked at all.
    if (!fileSystem().exists(path)) {
        errno = ENOENT;
        throwSystemError("cannot open " + path);
    }
    db_ = openDatabase(path, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    struct stat opened {};
    if (::stat(path.c_str(), &opened) == 0) {
        device_ = opened.st_dev;
        inode_ = opened.st_ino;
    }
    try {
        executeOn(db_, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", path);
        // The cast makes the name text however it was bound, as SQLite never finds a blob equal to
        // a text.
        Statement meta(db_, "SELECT value FROM meta WHERE name = CAST(?1 AS TEXT)");
        // One statement serves each name, so a value has to be read before the next one is asked
        // for.
        auto value = [&](const char* name) -> Statement& {
            meta.reset();
            meta.bind(1, std::string_view(name));
            if (!meta.step()) throwDamaged(path + ": the index has no " + name);
            return meta;
        };
        // The format comes first, because the other rows can be understood only in a format that
        // is known.
        if (value("format").integer(0) != FormatVersion)
            throwDamaged(path + ": the index is of an unknown format");
        const std::string block = value("definition").bytes(0);
        // block_ has a fixed size, so the length is checked before the copy, which would otherwise
        // run past its end.
        if (block.size() != block_.size()) throwDamaged(path + ": the key definition is damaged");
        std::copy(block.begin(), block.end(), block_.begin());
        const std::optional<KeyDefinition> definition = readIndexDefinition(block_);
        if (!definition) throwDamaged(path + ": the key definition is damaged");
        if (value("length").integer(0) != definition->recordLength)
            throwDamaged(path + ": the record length does not match the key definition");
        // Ends the read of meta before the statements are prepared.
        meta.reset();
        definition_ = *definition;
        // The first key's table says whether it takes equal keys, whatever the flag says: an
        // index built before the flag was read so keeps the rule it was built with.
        Statement firstKey(db_, "SELECT count(*) FROM pragma_table_info('key0') WHERE pk > 0");
        firstKey.step();
        // One primary key column means that a key has one record; two, key and record, mean that
        // equal keys are allowed.
        definition_.equalFirstKeys = firstKey.integer(0) > 1;
        firstKey.reset();
        // Comes last because prepare builds its statements from definition_, which has to be
        // settled by then.
        prepare();
    } catch (const RecordError& error) {
        close();
        if (error.errorNumber() == 53) throw;
        // A file that SQLite cannot read as one of our indexes is a damaged index; a link at
        // its journal is what it is.
        const int number = error.errorNumber();
        // These four numbers pass through, as 53 does above; any other becomes DamagedIndexError,
        // with the detail and text of the first error kept.
        throw RecordError(number == 61 || number == 72 || number == 70 || number == 75
                              ? number
                              : DamagedIndexError,
                          error.detail(), error.what());
    }
}

// Most statements are prepared at their first use, since a run needs few of them; a few are
// prepared at once, so that an index without one of its tables is refused at its open. Every
// table is named with its schema: "main", or the name under which the index joined another's
// connection.
void IndexStore::prepare() {
    // Used by open and again whenever db_ or schema_ changes, as a statement belongs to one
    // connection and has the schema's name in its text.
    keys_.clear();
    const auto table = [this](const std::string& name) { return schema_ + "." + name; };
    for (int key = 0; key < keyCount(); ++key) {
        KeyStatements statements;
        const bool unique = definition_.unique(key);
        const std::vector<std::string> lookups =
            lookupsOf(schema_, key, unique, Columns::VersionAndRedo);
        const std::vector<std::string> lookupsWithoutRedo =
            lookupsOf(schema_, key, unique, Columns::Version);
        const std::vector<std::string> lookupsOfSlots =
            lookupsOf(schema_, key, unique, Columns::SlotAndKey);
        for (size_t i = 0; i < 6; ++i) {
            statements.lookups[i] = i == static_cast<size_t>(Lookup::Exact)
                                        ? Statement(db_, lookups[i])
                                        : Statement::deferred(db_, lookups[i]);
            statements.lookupsWithoutRedo[i] = Statement::deferred(db_, lookupsWithoutRedo[i]);
            statements.lookupsOfSlots[i] = Statement::deferred(db_, lookupsOfSlots[i]);
        }
        // Entry 6 of each list goes up and entry 7 goes down, the order in which walkOf counts the
        // two ways.
        for (size_t i = 0; i < 2; ++i) {
            statements.walks[i] = Statement::deferred(db_, lookups[6 + i]);
            statements.walksWithoutRedo[i] = Statement::deferred(db_, lookupsWithoutRedo[6 + i]);
            statements.walksOfSlots[i] = Statement::deferred(db_, lookupsOfSlots[6 + i]);
        }
        statements.insert = Statement::deferred(
            db_, "INSERT INTO " + table(keyTable(key)) + "(key, record) VALUES(?1, ?2)");
        statements.remove = Statement::deferred(
            db_, "DELETE FROM " + table(keyTable(key)) + " WHERE key = ?1 AND record = ?2");
        keys_.push_back(std::move(statements));
    }
    bySlot_ = Statement(db_, "SELECT record, version, (SELECT image FROM " + table("redo") +
                                 " d WHERE d.record = r.record) FROM " + table("records") +
                                 " r WHERE record = ?1");
    holder_ = Statement::deferred(db_, "SELECT record FROM " + table("key0") + " WHERE key = ?1");
    setVersion_ = Statement::deferred(
        db_, "INSERT INTO " + table("records") +
                 "(record, version) VALUES(?1, ?2)"
                 " ON CONFLICT(record) DO UPDATE SET version = excluded.version");
    raiseVersions_ =
        Statement::deferred(db_, "UPDATE " + table("records") +
                                     " SET version = version + 1 WHERE record BETWEEN ?1 AND ?2");
    removeRecord_ =
        Statement::deferred(db_, "DELETE FROM " + table("records") + " WHERE record = ?1");
    lowestFree_ =
        Statement(db_, "SELECT record, version FROM " + table("free") + " ORDER BY record LIMIT 1");
    removeFree_ = Statement::deferred(db_, "DELETE FROM " + table("free") + " WHERE record = ?1");
    addFree_ = Statement::deferred(
        db_, "INSERT OR REPLACE INTO " + table("free") + "(record, version) VALUES(?1, ?2)");
    // SQLite's max of several values is NULL as soon as one of them is, so an empty table is
    // turned into 0 first. Records up to 7 and free slots up to 9 give 9.
    slotCount_ = Statement::deferred(
        db_, "SELECT max(coalesce((SELECT max(record) FROM " + table("records") +
                 "), 0), coalesce((SELECT max(record) FROM " + table("free") + "), 0))");
    liveCount_ = Statement::deferred(db_, "SELECT count(*) FROM " + table("records"));
    redoRows_ = Statement::deferred(
        db_, "SELECT record, image, token FROM " + table("redo") + " ORDER BY record");
    hasRedoRows_ = Statement::deferred(db_, "SELECT 1 FROM " + table("redo") + " LIMIT 1");
    otherRedoRows_ =
        Statement::deferred(db_, "SELECT 1 FROM " + table("redo") + " WHERE token != ?1 LIMIT 1");
    clearRedo_ = Statement::deferred(db_, "DELETE FROM " + table("redo"));
    putRedo_ = Statement::deferred(db_, "INSERT OR REPLACE INTO " + table("redo") +
                                            "(record, image, token) VALUES(?1, ?2, ?3)");
    // Each plain ? takes the next number from 1 on, which is how raiseVersionsOf and putRedoRows
    // count when they bind.
    raiseManyVersions_ = Statement::deferred(
        db_, "UPDATE " + table("records") + " SET version = version + 1 WHERE record IN (" +
                 rowsOf(RowsAStatement, "?") + ")");
    putManyRedo_ = Statement::deferred(db_, "INSERT OR REPLACE INTO " + table("redo") +
                                                "(record, image, token) VALUES" +
                                                rowsOf(RowsAStatement, "(?, ?, ?)"));
    building_ = Statement(db_, "SELECT value FROM " + table("meta") + " WHERE name = 'building'");
    setBuilding_ = Statement::deferred(
        db_, "UPDATE " + table("meta") + " SET value = ?1 WHERE name = 'building'");
    // IMMEDIATE takes the write lock at once, so that a busy index is met at the begin and not at
    // some later change.
    begin_ = Statement::deferred(db_, "BEGIN IMMEDIATE");
    commit_ = Statement::deferred(db_, "COMMIT");
    rollback_ = Statement::deferred(db_, "ROLLBACK");
    // A plain BEGIN takes no lock by itself; SQLite takes the read lock at the first statement
    // that reads.
    beginRead_ = Statement::deferred(db_, "BEGIN");
    savepoint_ = Statement::deferred(db_, "SAVEPOINT operation");
    releaseSavepoint_ = Statement::deferred(db_, "RELEASE operation");
    rollbackToSavepoint_ = Statement::deferred(db_, "ROLLBACK TO operation");
}

// A statement added to the class belongs in this list as well: sqlite3_close refuses a connection
// while one of its statements is left.
void IndexStore::finalizeStatements() {
    // walk_ points at a statement inside keys_, so it is forgotten before keys_ is cleared.
    walk_ = Walk();
    keys_.clear();
    for (Statement* statement : {&bySlot_,        &holder_,           &setVersion_,
                                 &raiseVersions_, &removeRecord_,     &lowestFree_,
                                 &removeFree_,    &addFree_,          &slotCount_,
                                 &liveCount_,     &redoRows_,         &hasRedoRows_,
                                 &otherRedoRows_, &clearRedo_,        &putRedo_,
                                 &building_,      &setBuilding_,      &begin_,
                                 &commit_,        &rollback_,         &beginRead_,
                                 &savepoint_,     &releaseSavepoint_, &rollbackToSavepoint_,
                                 &putManyRedo_,   &raiseManyVersions_})
        *statement = Statement();
}

// The host is left first, because until then db_ is the host's connection, which is not this
// index's to close.
void IndexStore::close() {
    if (host_) leaveHost();
    finalizeStatements();
    withoutRedo_ = false;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Attaches this index's file to the host's connection, so that one transaction there can cover
// both. The index's own connection stays open in own_ for leaveHost to return to.
void IndexStore::joinHost(IndexStore& host) {
    // No statement of either may be running while the connection's schema changes.
    host.endWalk();
    finalizeStatements();
    std::string quoted;
    // A quote inside an SQL string is written twice: the path it's becomes it''s.
    for (const char c : path_) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    executeOn(host.db_, "ATTACH DATABASE '" + quoted + "' AS " + JoinedSchema, path_);
    // The file is attached from here on, so the four members change together; a failure after this
    // point goes through leaveHost, which sets them back.
    own_ = db_;
    db_ = host.db_;
    schema_ = JoinedSchema;
    host_ = &host;
    try {
        // An attached database has its own journal mode and synchronous setting, so they are set
        // again under its schema.
        executeOn(
            db_,
            "PRAGMA " + schema_ + ".journal_mode=DELETE; PRAGMA " + schema_ + ".synchronous=FULL;",
            path_);
        prepare();
    } catch (...) {
        leaveHost();
        throw;
    }
}

// The statements go first, as SQLite does not detach a database that one of them is still reading.
void IndexStore::leaveHost() {
    finalizeStatements();
    sqlite3* joined = db_;
    db_ = own_;
    own_ = nullptr;
    schema_ = "main";
    host_ = nullptr;
    // The result is kept and thrown only after prepare, so that the index works on its own
    // connection again even when the detaching failed.
    const int rc = sqlite3_exec(joined, ("DETACH DATABASE " + JoinedSchema).c_str(), nullptr,
                                nullptr, nullptr);
    prepare();
    if (rc != SQLITE_OK) throwSqliteError(joined, rc, path_);
}

void IndexStore::begin() {
    endWalk();
    clearRefusedIndexErrno();
    begin_.run();
}

void IndexStore::beginRead() {
    endWalk();
    clearRefusedIndexErrno();
    beginRead_.run();
}

// The schema's name makes SQLite answer for this index's file and not for the host's when the two
// are joined. The number serves only to be compared with an earlier one.
uint32_t IndexStore::dataVersion() const {
    unsigned int version = 0;
    sqlite3_file_control(db_, schema_.c_str(), SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

void IndexStore::commit() {
    endWalk();
    // COMMIT ends an open savepoint along with its transaction, so neither flag may outlast it.
    savepointAsked_ = savepointOpen_ = false;
    clearRefusedIndexErrno();
    try {
        commit_.run();
    } catch (...) {
        // A failed COMMIT can leave the transaction open, for instance when the file is busy; it
        // is rolled back before the error goes on.
        rollback();
        throw;
    }
}

// Runs nothing yet, so an operation that changes nothing costs no statement.
void IndexStore::savepoint() {
    savepointAsked_ = true;
    savepointOpen_ = false;
}

// Must be called before each change. After savepoint, the first insertKey runs SAVEPOINT here, and
// a second one finds savepointAsked_ false and goes straight on.
void IndexStore::beforeChange() {
    endWalk();
    changed_ = true;
    if (!savepointAsked_) return;
    clearRefusedIndexErrno();
    savepoint_.run();
    // The flags change only after the statement succeeded, so savepointOpen_ does not claim a
    // savepoint that could not be opened.
    savepointAsked_ = false;
    savepointOpen_ = true;
}

// When nothing was changed since savepoint, only the wish is dropped, as there is nothing to
// release.
void IndexStore::releaseSavepoint() {
    savepointAsked_ = false;
    if (!savepointOpen_) return;
    savepointOpen_ = false;
    clearRefusedIndexErrno();
    releaseSavepoint_.run();
}

void IndexStore::rollbackToSavepoint() {
    savepointAsked_ = false;
    if (!savepointOpen_) return;
    savepointOpen_ = false;
    clearRefusedIndexErrno();
    rollbackToSavepoint_.run();
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so it is released as well.
    releaseSavepoint_.run();
}

void IndexStore::rollback() {
    endWalk();
    savepointAsked_ = savepointOpen_ = false;
    // After some errors, such as a full disk, SQLite has rolled back by itself, hence the test.
    // The result is dropped, so that a caller handling an error, as commit does, passes on the
    // first one.
    if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// An empty table counts as 1, so the result is below 1 only when a table holds such a number.
// Records from 5 on and no free slots give 1; a record 0 gives 0.
long IndexStore::lowestSlot() {
    Statement lowest(db_,
                     "SELECT min(coalesce((SELECT min(record) FROM records), 1),"
                     " coalesce((SELECT min(record) FROM free), 1))");
    lowest.step();
    return static_cast<long>(lowest.integer(0));
}

// Keys are blobs and compare byte by byte, and equal keys follow by slot, which is the order of an
// upward walk.
std::vector<std::pair<std::string, long>> IndexStore::keyEntries(int key) {
    Statement all(db_, "SELECT key, record FROM " + keyTable(key) + " ORDER BY key, record");
    std::vector<std::pair<std::string, long>> entries;
    while (all.step()) entries.emplace_back(all.bytes(0), static_cast<long>(all.integer(1)));
    return entries;
}

std::vector<long> IndexStore::liveSlots() {
    Statement all(db_, "SELECT record FROM records ORDER BY record");
    std::vector<long> slots;
    while (all.step()) slots.push_back(static_cast<long>(all.integer(0)));
    return slots;
}

// In slot order, as in liveSlots, so the two lists match entry by entry while the table does not
// change.
std::vector<std::pair<long, int64_t>> IndexStore::versions() {
    Statement all(db_, "SELECT record, version FROM records ORDER BY record");
    std::vector<std::pair<long, int64_t>> versions;
    while (all.step()) versions.emplace_back(static_cast<long>(all.integer(0)), all.integer(1));
    return versions;
}

std::vector<long> IndexStore::freeSlots() {
    Statement all(db_, "SELECT record FROM free ORDER BY record");
    std::vector<long> slots;
    while (all.step()) slots.push_back(static_cast<long>(all.integer(0)));
    return slots;
}

}  // namespace velmo
