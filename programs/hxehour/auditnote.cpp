// The note of a pending trail: text lines, every record in hexadecimal, closed by "END".
#include "programs/hxehour/auditnote.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <sstream>

#include "frame/programerror.h"
#include "support/files/filesystem.h"

namespace velmo {

namespace {

// digitValue reads back only these upper-case digits; the two must agree.
const char Digits[] = "0123456789ABCDEF";

std::string hex(const std::string& bytes) {
    std::string text;
    // A signed char would give a negative index for bytes from 0x80 up.
    for (unsigned char c : bytes) {
        text += Digits[c >> 4];
        text += Digits[c & 15];
    }
    return text;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Empty text gives empty bytes, not a failure; parseNote relies on this for lines without a value.
std::optional<std::string> unhex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digitValue(text[i]), low = digitValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// The error a failure of the note's file raises.
[[noreturn]] void fail(const std::string& path, const std::string& step) {
    // errno is saved first, since building the strings may change it.
    const int failure = errno;
    throw ProgramError(dosErrorFromErrno(failure), "cannot " + step + " " + path,
                       path.substr(path.rfind('/') + 1));
}

// A link count of 0 means that the name was removed while the file stayed open.
bool stillLinked(int fd) {
    struct stat state {};
    return ::fstat(fd, &state) == 0 && state.st_nlink > 0;
}

}  // namespace

// Hexadecimal keeps line ends and blanks in the data from breaking the lines: key "A1", absent,
// with the record "B" gives KEY 4131, ABSENT, RECORD 42, END. An empty record or a present but
// empty image would not be read back.
std::string noteText(const PendingTrail& pending) {
    std::string text = "KEY " + hex(pending.key) + "\n";
    text += pending.present ? "PRESENT " + hex(pending.image) + "\n" : "ABSENT\n";
    for (const std::string& record : pending.records) text += "RECORD " + hex(record) + "\n";
    return text + "END\n";
}

// Takes only the order noteText writes: KEY, then PRESENT or ABSENT, any records, END.
std::optional<PendingTrail> parseNote(const std::string& text) {
    PendingTrail pending;
    std::istringstream lines(text);
    std::string line;
    bool keyRead = false, stateRead = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word, value, rest;
        words >> word >> value >> rest;
        if (!rest.empty()) return std::nullopt;
        const std::optional<std::string> bytes = unhex(value);
        if (!bytes) return std::nullopt;
        if (word == "END" && value.empty()) {
            // Nothing may follow END.
            if (!keyRead || !stateRead || std::getline(lines, line)) return std::nullopt;
            return pending;
        }
        if (word == "KEY" && !keyRead) {
            pending.key = *bytes;
            keyRead = true;
        } else if ((word == "PRESENT" || word == "ABSENT") && keyRead && !stateRead) {
            pending.present = word == "PRESENT";
            // Refuses PRESENT without an image and ABSENT with one.
            if (pending.present == value.empty()) return std::nullopt;
            pending.image = *bytes;
            stateRead = true;
        } else if (word == "RECORD" && stateRead && !value.empty()) {
            pending.records.push_back(*bytes);
        } else {
            return std::nullopt;
        }
    }
    // The text ran out before END, so the note was cut short.
    return std::nullopt;
}

std::string auditNoteName(int number, const std::string& station) {
    return "THDNOTE" + std::to_string(number) + "." + station;
}

AuditNote::~AuditNote() {
    if (fd_ >= 0) fileSystem().close(fd_);
}

// Returns the locked descriptor, or -1 when this number cannot be had; other failures to open
// throw.
int AuditNote::take(int number, bool create) {
    const std::string name = path(number);
    const bool existed = fileSystem().exists(name);
    if (!existed && !create) return -1;
    const int fd = fileSystem().open(name, O_RDWR | (create ? O_CREAT : 0), 0666);
    if (fd < 0) {
        if (errno == ENOENT) return -1;
        fail(name, "open");
    }
    // A note that another program removed while this one opened it is not taken.
    if (fileSystem().lock(fd, 0, true, false) < 0 || !stillLinked(fd)) {
        fileSystem().close(fd);
        return -1;
    }
    // Syncing the directory makes the new name itself last through a crash; write syncs only the
    // contents.
    if (!existed && fileSystem().syncDirectory(name) < 0) fail(name, "write");
    return fd;
}

// Goes through all the numbers even after it has a note: the first one free becomes this object's
// own, and later ones are opened only if they exist, to finish what they hold and remove them.
void AuditNote::open(const std::function<void(const PendingTrail&)>& finish) {
    for (int number = 1; number <= NotesPerStation; ++number) {
        const int fd = take(number, fd_ < 0);
        if (fd < 0) continue;
        const off_t length = fileSystem().size(fd);
        if (length > 0) {
            std::string text(static_cast<std::size_t>(length), '\0');
            if (fileSystem().pread(fd, text.data(), text.size(), 0) != length)
                fail(path(number), "read");
            // The note is emptied only after finish returns. A crash in between leaves it in
            // place, so finish may meet the same trail twice.
            if (const std::optional<PendingTrail> left = parseNote(text)) finish(*left);
            empty(fd, path(number));
        }
        if (fd_ < 0) {
            fd_ = fd;
            path_ = path(number);
        } else {
            // Removed while still locked, so a program that already opened it finds it unlinked in
            // take.
            fileSystem().unlink(path(number));
            fileSystem().close(fd);
        }
    }
    if (fd_ < 0)
        throw ProgramError(67, "all " + std::to_string(NotesPerStation) +
                                   " trail notes of station " + station_ + " are in use");
}

// Needs a successful open. When it returns, the note has been synced to disk.
void AuditNote::write(const PendingTrail& pending) {
    const std::string text = noteText(pending);
    if (fileSystem().ftruncate(fd_, 0) < 0) fail(path_, "write");
    const ssize_t written = fileSystem().pwrite(fd_, text.data(), text.size(), 0);
    if (written != static_cast<ssize_t>(text.size())) {
        // A short write sets no errno, so it is reported as a full disk.
        if (written >= 0) errno = ENOSPC;
        // The ftruncate that drops the partial note may change errno.
        const int failure = errno;
        fileSystem().ftruncate(fd_, 0);
        errno = failure;
        fail(path_, "write");
    }
    if (fileSystem().fdatasync(fd_) < 0) fail(path_, "write");
}

// The file and its lock are kept for the next trail.
void AuditNote::clear() {
    empty(fd_, path_);
}

void AuditNote::empty(int fd, const std::string& name) {
    // Without the sync a crash could bring back a trail already finished.
    if (fileSystem().ftruncate(fd, 0) < 0 || fileSystem().fdatasync(fd) < 0) fail(name, "write");
}

void AuditNote::close() {
    if (fd_ < 0) return;
    // A note that still holds a trail stays on disk for a later open to finish.
    if (fileSystem().size(fd_) == 0) fileSystem().unlink(path_);
    fileSystem().close(fd_);
    fd_ = -1;
}

}  // namespace velmo
