// The scoped guards of a file pair's steps: the pair's lock and hold, a transaction of its
// index, and a step that ends a scope however it ends. Each releases what it took on every way
// out of its scope (a status, a failure), so that a step states once what it takes; one that
// succeeds hands what it took on to the state that keeps it across operations (a batch, a group
// of writes, a read pass), or commits it.
#pragma once

#include <utility>

#include "support/records/datafile.h"
#include "support/records/indexstore.h"

namespace velmo {

// The pair's lock, and its hold when one was taken, for a scope. Released lock first, then
// hold, unless keep() handed them on.
class PairGuard {
  public:
    explicit PairGuard(DataFile& file) : file_(file) {}
    ~PairGuard() {
        if (locked_) file_.unlock();
        if (held_) file_.releaseHold();
    }
    PairGuard(const PairGuard&) = delete;
    PairGuard& operator=(const PairGuard&) = delete;

    // The hold that the scope took (false: none, as for a process that holds the pair itself),
    // or that a mode kept until now and hands to the scope. Taken before the lock, which a
    // holder's own run may need.
    void hold(bool taken) { held_ = taken; }
    bool holds() const { return held_; }
    void lock(bool exclusive) {
        file_.lock(exclusive);
        locked_ = true;
    }
    // The lock, once every process waiting for it has had it (see DataFile::lockAfterWaiters).
    void lockAfterWaiters(bool exclusive) {
        file_.lockAfterWaiters(exclusive);
        locked_ = true;
    }
    // The lock and the hold stay taken past the scope, for the mode that keeps them from now on;
    // gives whether the hold is among them.
    bool keep() {
        locked_ = false;
        const bool held = held_;
        held_ = false;
        return held;
    }

  private:
    DataFile& file_;
    bool locked_ = false;
    bool held_ = false;
};

// A transaction of the index for a scope, rolled back unless it was committed or kept. A read
// transaction sees one state of the index until it ends.
class IndexTransaction {
  public:
    enum Kind { Write, Read };
    explicit IndexTransaction(IndexStore& index, Kind kind = Write) : index_(index) {
        if (kind == Write)
            index_.begin();
        else
            index_.beginRead();
    }
    ~IndexTransaction() {
        if (open_) index_.rollback();
    }
    IndexTransaction(const IndexTransaction&) = delete;
    IndexTransaction& operator=(const IndexTransaction&) = delete;

    // A commit that fails has rolled the transaction back.
    void commit() {
        open_ = false;
        index_.commit();
    }
    // The transaction stays open past the scope, for the mode that keeps it.
    void keep() { open_ = false; }

  private:
    IndexStore& index_;
    bool open_ = true;
};

// One operation inside a savepoint of a long transaction (a group of writes): undone alone
// unless released, so that the transaction keeps the operations before it. SQLite rolls the whole
// transaction back after some failures (a full disk, an I/O error): then there is no savepoint to
// go back to, and the transaction is ended.
class IndexSavepoint {
  public:
    explicit IndexSavepoint(IndexStore& index) : index_(index) { index_.savepoint(); }
    ~IndexSavepoint() {
        if (!open_ || !index_.inTransaction()) return;
        try {
            index_.rollbackToSavepoint();
        } catch (...) {
            index_.rollback();
        }
    }
    IndexSavepoint(const IndexSavepoint&) = delete;
    IndexSavepoint& operator=(const IndexSavepoint&) = delete;

    // The operation's changes stay in the transaction.
    void release() {
        open_ = false;
        index_.releaseSavepoint();
    }
    // The operation's changes are undone (it answered a status).
    void undo() {
        open_ = false;
        index_.rollbackToSavepoint();
    }

  private:
    IndexStore& index_;
    bool open_ = true;
};

// A step run when the scope ends, however it ends, unless dismissed: the closing of a pair whose
// open fails or that is being closed, the end of a group of writes.
template <typename Step>
class OnScopeEnd {
  public:
    explicit OnScopeEnd(Step step) : step_(std::move(step)) {}
    ~OnScopeEnd() {
        if (armed_) step_();
    }
    OnScopeEnd(const OnScopeEnd&) = delete;
    OnScopeEnd& operator=(const OnScopeEnd&) = delete;

    void dismiss() { armed_ = false; }

  private:
    Step step_;
    bool armed_ = true;
};

}  // namespace velmo
