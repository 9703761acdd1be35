// Slot reads and writes of NAME.DAT and its lock, all through the file-system seam.
#include "support/records/datafile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <limits>

#include "support/files/filesystem.h"
#include "support/files/replacejournal.h"
#include "support/records/recorderror.h"

namespace velmo {

void DataFile::open(const std::string& path) {
    close();
    path_ = path;
    // A replacement of files that a process left half-done is finished before any file opens.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    // The folder keeps its trailing slash: "data/X.DAT" gives "data/". A path without a slash
    // gives an empty folder, because npos + 1 wraps to 0.
    if (!finishReplacement(folder)) throwDamaged(folder + ReplaceJournalName + " cannot be read");
    fd_ = OwnedFd(fileSystem().open(path, O_RDWR));
    writable_ = fd_.isOpen();
    // Only a refusal of write access falls back to reading. Any other error, such as a missing
    // file, leaves errno as it is for the throw below.
    if (!fd_.isOpen() && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd_ = OwnedFd(fileSystem().open(path, O_RDONLY));
    if (!fd_.isOpen()) throwSystemError("cannot open " + path);
}

// Takes ownership of a descriptor that is already open and treats it as writable without checking,
// so the caller must have opened it for reading and writing.
void DataFile::adopt(OwnedFd fd, const std::string& path) {
    close();
    path_ = path;
    fd_ = std::move(fd);
    writable_ = true;
}

// There is neither O_TRUNC nor O_EXCL here: a file that already exists is opened with its records
// intact.
void DataFile::create(const std::string& path) {
    close();
    path_ = path;
    fd_ = OwnedFd(fileSystem().open(path, O_RDWR | O_CREAT, 0666));
    if (!fd_.isOpen()) throwSystemError("cannot create " + path);
    writable_ = true;
}

void DataFile::close() {
    fd_.close();
}

long DataFile::slotCount() const {
    const off_t size = fileSystem().size(fd_.get());
    if (size < 0) throwSystemError("cannot read the length of " + path_);
    // A remainder means that the last record is incomplete. With records of 100 bytes, a length of
    // 250 throws here, while slotsReached rounds it up to 3.
    if (size % recordLength_ != 0)
        throwDamaged(path_ + ": length " + std::to_string(size) +
                     " is not a multiple of the record length " + std::to_string(recordLength_));
    return static_cast<long>(size / recordLength_);
}

long DataFile::slotsReached() const {
    const off_t size = fileSystem().size(fd_.get());
    if (size < 0) throwSystemError("cannot read the length of " + path_);
    return static_cast<long>((size + recordLength_ - 1) / recordLength_);
}

// The bound keeps the end of the slot, not just its start, within off_t, so that offsetOf and the
// sum in truncateTo cannot overflow.
bool DataFile::holdsSlotNumber(long slot) const {
    return slot >= 1 && slot <= std::numeric_limits<off_t>::max() / recordLength_;
}

// Slots count from 1: with records of 100 bytes, slot 3 starts at 200. The number is checked, but
// not whether the file reaches that far.
off_t DataFile::offsetOf(long slot) const {
    if (!holdsSlotNumber(slot))
        throwDamaged(path_ + ": record " + std::to_string(slot) + " lies outside the file");
    return static_cast<off_t>(slot - 1) * recordLength_;
}

void DataFile::readSlot(long slot, std::string& bytes) const {
    bytes.resize(static_cast<size_t>(recordLength_));
    readSlots(slot, bytes);
}

// The size of the buffer says how much to read, so the caller sizes it first. A short read goes on
// where it stopped; the end of the file before the buffer is full is damage.
void DataFile::readSlots(long slot, std::string& bytes) const {
    const off_t at = offsetOf(slot);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fileSystem().pread(fd_.get(), bytes.data() + done, bytes.size() - done,
                                             at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwSystemError("cannot read " + path_);
        if (n == 0) throwDamaged(path_ + ": record " + std::to_string(slot) + " is missing");
        done += static_cast<size_t>(n);
    }
}

void DataFile::readAvailableSlots(long first, std::string& bytes) const {
    const off_t at = offsetOf(first);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fileSystem().pread(fd_.get(), bytes.data() + done, bytes.size() - done,
                                             at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwSystemError("cannot read " + path_);
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    // The end of the file is no error here, but a record cut short by it is dropped: 250 bytes
    // read at a length of 100 leave 200.
    bytes.resize(done - done % static_cast<size_t>(recordLength_));
}

// The bytes may span several consecutive slots, and writing past the end lengthens the file.
// Nothing is sure to be on disk until sync.
void DataFile::writeSlot(long slot, std::string_view bytes) {
    if (!writable_) {
        // No system call has failed at this point, so the reason for the error is set by hand.
        errno = EACCES;
        throwSystemError("cannot write " + path_);
    }
    const off_t at = offsetOf(slot);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fileSystem().pwrite(fd_.get(), bytes.data() + done, bytes.size() - done,
                                              at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwSystemError("cannot write " + path_);
        done += static_cast<size_t>(n);
    }
}

void DataFile::sync() {
    if (fileSystem().fdatasync(fd_.get()) < 0) throwSystemError("cannot write " + path_);
}

void DataFile::truncateTo(long slots) {
    // Zero slots need their own case, since offsetOf refuses slot 0.
    const off_t length = slots == 0 ? 0 : offsetOf(slots) + recordLength_;
    const off_t size = fileSystem().size(fd_.get());
    if (size < 0) throwSystemError("cannot read the length of " + path_);
    // ftruncate would lengthen a shorter file with zero bytes, which would then pass for records.
    if (size < length)
        throwDamaged(path_ + ": it holds fewer than the " + std::to_string(slots) +
                     " records to keep");
    if (fileSystem().ftruncate(fd_.get(), length) < 0) throwSystemError("cannot shorten " + path_);
}

// Tries first without waiting, and queues at the turnstile only when the lock is taken. A file
// opened for reading only gets a shared lock even when an exclusive one is asked for.
void DataFile::lock(bool exclusive) {
    if (fileSystem().lock(fd_.get(), LockOffset, exclusive && writable_, false) == 0) return;
    if (errno != EAGAIN && errno != EACCES) throwSystemError("cannot lock " + path_);
    lockThroughTurnstile(false, exclusive);
}

void DataFile::lockAfterWaiters(bool exclusive) {
    lockThroughTurnstile(true, exclusive);
}

// A waiter holds the turnstile shared while it waits for the lock, so waiters do not stop one
// another there. With `passing`, a writable file takes the turnstile exclusively, which succeeds
// only once those waiters have their locks and have left it.
void DataFile::lockThroughTurnstile(bool passing, bool exclusive) {
    if (fileSystem().lock(fd_.get(), TurnstileOffset, passing && writable_, true) < 0)
        throwSystemError("cannot lock " + path_);
    const int result = fileSystem().lock(fd_.get(), LockOffset, exclusive && writable_, true);
    // Unlocking the turnstile may change errno, so the lock's own error is kept across it.
    const int saved = errno;
    fileSystem().unlock(fd_.get(), TurnstileOffset);
    errno = saved;
    if (result < 0) throwSystemError("cannot lock " + path_);
}

void DataFile::unlock() {
    fileSystem().unlock(fd_.get(), LockOffset);
}

// Never waits: false means that another holder is in the way, and other failures throw. The hold
// has its own offset, apart from the lock's.
bool DataFile::tryHold(bool exclusive) {
    if (fileSystem().lock(fd_.get(), HoldOffset, exclusive, false) == 0) return true;
    if (errno != EAGAIN && errno != EACCES) throwSystemError("cannot lock " + path_);
    return false;
}

void DataFile::releaseHold() {
    fileSystem().unlock(fd_.get(), HoldOffset);
}

// Compares device and inode, because a descriptor stays on the old file after another is renamed
// over its path. A path that can no longer be looked up also answers false.
bool DataFile::stillNamed() const {
    struct stat opened {
    }, named{};
    if (::fstat(fd_.get(), &opened) != 0) throwSystemError("cannot read the state of " + path_);
    return ::stat(path_.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

}  // namespace velmo
