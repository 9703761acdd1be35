// NAME.DAT: fixed-length records, record n at byte (n-1) x length, nothing else in the file.
// Also carries the pair's lock: an open-file-description lock on one byte far past the end,
// and beside it the pair's hold (see pairhold.h).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "support/files/ownedfd.h"

namespace velmo {

class DataFile {
  public:
    // The lock byte: far beyond any length a data file can reach, so it never covers data.
    static constexpr off_t LockOffset = off_t{1} << 62;
    // The turnstile beside it: a process that finds the lock busy waits for it holding the
    // turnstile (shared), and one that takes the lock again and again without a pause (a group
    // of writes after a group, a read pass after a pass) first passes the turnstile
    // (exclusive), so that waiters get their turn.
    static constexpr off_t TurnstileOffset = LockOffset + 1;
    // The hold, beside both.
    static constexpr off_t HoldOffset = LockOffset + 2;

    DataFile() = default;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Opens an existing file (53 when missing); read-only when it cannot be written.
    void open(const std::string& path);
    // Creates the file, or empties an existing one.
    void create(const std::string& path);
    void close();
    bool isOpen() const { return fd_.isOpen(); }
    bool writable() const { return writable_; }
    const std::string& path() const { return path_; }

    void setRecordLength(int length) { recordLength_ = length; }
    int recordLength() const { return recordLength_; }
    // Slots in the file; throws 230 when the length is not a multiple of the record length.
    long slotCount() const;
    // The slots that the file reaches, the last perhaps only in part (a write cut short).
    long slotsReached() const;

    // Reads slot n (1-based); throws 230 when the slot lies beyond the end.
    void readSlot(long slot, std::string& bytes) const;
    // Reads bytes.size() bytes from slot n on (whole slots); throws 230 beyond the end.
    void readSlots(long first, std::string& bytes) const;
    // Reads up to bytes.size() bytes from slot n on and keeps the whole slots read (fewer at
    // the end of the file).
    void readAvailableSlots(long first, std::string& bytes) const;
    void writeSlot(long slot, std::string_view bytes);
    void sync();
    // Cuts the file back to its first `slots` slots; 230, and nothing cut, when it holds fewer
    // (an index that asks so knows records that the file does not hold).
    void truncateTo(long slots);

    void lock(bool exclusive);
    // The lock, taken only after every process that waits for it has had it: for a program
    // that takes the lock again and again (groups of writes, read passes).
    void lockAfterWaiters(bool exclusive);
    void unlock();

    // The hold: shared by a write for its length, exclusive by a program that replaces or
    // deletes the pair. False, without waiting, while another holds it the other way.
    bool tryHold(bool exclusive);
    void releaseHold();
    // True while the name still leads to the file this object has open: the pair was neither
    // replaced nor deleted since it was opened.
    bool stillNamed() const;
    int descriptor() const { return fd_.get(); }
    // Takes over a descriptor open for reading and writing on the file at path (one that the
    // program before this one passed on).
    void adopt(OwnedFd fd, const std::string& path);

    // True for a slot number that a file can hold: 1 and up, not so high that its place
    // cannot be reckoned.
    bool holdsSlotNumber(long slot) const;
    // Where the slot begins; 230 for a slot number that no file holds (a damaged index can
    // give one), before any offset is reckoned from it.
    off_t offsetOf(long slot) const;

  private:
    void lockThroughTurnstile(bool passing, bool exclusive);

    std::string path_;
    OwnedFd fd_;
    bool writable_ = false;
    int recordLength_ = 0;
};

// Holds the pair's lock for a scope.
class PairLock {
  public:
    PairLock(DataFile& file, bool exclusive, bool take = true) : file_(take ? &file : nullptr) {
        if (file_) file_->lock(exclusive);
    }
    ~PairLock() {
        if (file_) file_->unlock();
    }
    PairLock(const PairLock&) = delete;
    PairLock& operator=(const PairLock&) = delete;

  private:
    DataFile* file_;
};

}  // namespace velmo
