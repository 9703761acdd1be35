// Prepared statements and the error numbers of SQLite's failures.
#include "support/records/statement.h"

#include <utility>

#include "support/files/filesystem.h"
#include "support/records/copyinto.h"
#include "support/records/indexvfs.h"
#include "support/records/recorderror.h"
#include "support/records/recordservice.h"

namespace velmo {

// Wraps SQLite statements on the index file and turns their failures into record errors. A
// statement is prepared by the constructor or, when made by deferred, at its first bind or step;
// step then fetches rows, bytes reads the current one, and reset readies the statement for its
// next use. Failed prepares and steps end in throwSqliteError, which goes by the primary code:
// SQLITE_IOERR_READ is 266, and 266 & 0xFF gives 10, SQLITE_IOERR. Codes without a case, such as
// SQLITE_BUSY, keep 57.
void throwSqliteError(sqlite3* db, int code, const std::string& what) {
    const std::string text = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    const int primary = code & 0xFF;
    int number = 57;
    switch (primary) {
        case SQLITE_FULL:
            number = 61;
            break;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN: {
            // The errno from refusedIndexErrno goes before SQLite's own; 72 is left for when
            // neither has one.
            int error = refusedIndexErrno();
            if (error == 0 && db) error = sqlite3_system_errno(db);
            number = error != 0 ? dosErrorFromErrno(error) : 72;
            break;
        }
        case SQLITE_READONLY:
        case SQLITE_PERM:
            number = 70;
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:
        case SQLITE_MISMATCH:
        case SQLITE_SCHEMA:
        // The writes never break a constraint of a sound index: one that is broken is an entry
        // that the data file does not explain.
        case SQLITE_CONSTRAINT:
            number = DamagedIndexError;
            break;
        default:
            break;
    }
    throw RecordError(number, code, text);
}

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
    const int rc =
        sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    if (rc != SQLITE_OK) throwSqliteError(db, rc, "index file");
}

Statement Statement::deferred(sqlite3* db, std::string sql) {
    Statement statement;
    statement.db_ = db;
    statement.deferredSql_ = std::move(sql);
    return statement;
}

void Statement::prepareIfDeferred() {
    // The assignment leaves deferredSql_ empty, so preparing succeeds only once. A failed prepare
    // throws before the assignment, so the text stays and the next use tries again.
    if (statement_ || deferredSql_.empty()) return;
    *this = Statement(db_, deferredSql_);
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_),
      statement_(std::exchange(other.statement_, nullptr)),
      deferredSql_(std::move(other.deferredSql_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        db_ = other.db_;
        statement_ = std::exchange(other.statement_, nullptr);
        deferredSql_ = std::move(other.deferredSql_);
    }
    return *this;
}

Statement& Statement::bind(int index, int64_t value) {
    prepareIfDeferred();
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view bytes) {
    prepareIfDeferred();
    if (bytes.empty()) {  // a null pointer would bind NULL, not the empty key
        sqlite3_bind_zeroblob(statement_, index, 0);
        return *this;
    }
    // SQLite takes its own copy, so the caller's bytes may go before step runs.
    sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

bool Statement::step() {
    prepareIfDeferred();
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Reset reports the failed step's error again, so sqlite3_errmsg still has its words for the
    // throw.
    sqlite3_reset(statement_);
    throwSqliteError(db_, rc, "index file");
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

void Statement::reset() {
    // A deferred statement that was never used has nothing to reset.
    if (!statement_) return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void Statement::bytes(int column, std::string& bytes) const {
    // The blob is fetched before its size, because fetching may convert the value. NULL and an
    // empty blob both give an empty string; isNull tells them apart.
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (data)
        copyInto(bytes,
                 std::string_view(static_cast<const char*>(data), static_cast<size_t>(size)));
    else
        bytes.clear();
}

std::string Statement::bytes(int column) const {
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                : std::string();
}

}  // namespace velmo
