// A prepared SQLite statement that stays prepared for the life of its index file; each use
// binds, steps and resets it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

class Statement {
  public:
    Statement() = default;
    Statement(sqlite3* db, const std::string& sql);
    // A statement prepared at its first use, for those that most runs never need.
    static Statement deferred(sqlite3* db, std::string sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;

    Statement& bind(int index, int64_t value);
    Statement& bind(int index, std::string_view bytes);
    // Steps once: true when a row came back. Throws the record error on failure.
    bool step();
    // Steps to completion (statements that return no rows).
    void run();
    void reset();

    int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string bytes(int column) const;
    // The same into `bytes`, reusing its room.
    void bytes(int column, std::string& bytes) const;
    int columns() const { return sqlite3_column_count(statement_); }

  private:
    // Prepares a deferred statement before its first bind or step.
    void prepareIfDeferred();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    std::string deferredSql_;
};

// Resets a statement when a scope ends, so that it holds no read transaction open.
class StatementUse {
  public:
    explicit StatementUse(Statement& statement) : statement_(statement) {}
    ~StatementUse() { statement_.reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    Statement* operator->() { return &statement_; }

  private:
    Statement& statement_;
};

// Throws the record error for a failed SQLite call.
[[noreturn]] void throwSqliteError(sqlite3* db, int code, const std::string& what);

}  // namespace velmo
