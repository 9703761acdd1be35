// Whole-file reads, writes and copies through the file-system seam.
#include "support/files/wholefile.h"

#include <fcntl.h>

#include <cerrno>
#include <vector>

#include "support/files/filesystem.h"
#include "support/files/ownedfd.h"

namespace velmo {

namespace {

// Closes the descriptor and gives back the first failure of the two.
int closeKeeping(OwnedFd& fd, int failure) {
    // Callers pass errno as an argument, so it is read before this close can change it; a close
    // error counts when nothing failed earlier.
    if (fd.close() < 0 && failure == 0) failure = errno;
    return failure;
}

int writeAll(int fd, const char* bytes, size_t count) {
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted one is repeated with the same bytes.
    while (count > 0) {
        const ssize_t written = fileSystem().write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

}  // namespace

int readWholeFile(const std::string& path, std::string& text) {
    OwnedFd fd(fileSystem().open(path, O_RDONLY));
    if (!fd.isOpen()) return errno;
    // Cleared after the open, so a file that cannot be opened leaves the caller's text as it was;
    // a later read failure leaves the part read so far.
    text.clear();
    std::vector<char> block(65536);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = fileSystem().pread(fd.get(), block.data(), block.size(), offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return closeKeeping(fd, errno);
        }
        if (got == 0) break;
        text.append(block.data(), static_cast<size_t>(got));
        offset += got;
    }
    return closeKeeping(fd, 0);
}

int writeWholeFile(const std::string& path, const std::string& text, bool durable) {
    // O_TRUNC empties an old file at once, so a failure after this leaves it short, unlike in
    // copyFileSafely.
    OwnedFd fd(fileSystem().open(path, O_WRONLY | O_CREAT | O_TRUNC));
    if (!fd.isOpen()) return errno;
    int failure = writeAll(fd.get(), text.data(), text.size());
    if (failure == 0 && durable && fileSystem().fsync(fd.get()) < 0) failure = errno;
    return closeKeeping(fd, failure);
}

int copyFileSafely(const std::string& source, const std::string& destination) {
    OwnedFd in(fileSystem().open(source, O_RDONLY));
    if (!in.isOpen()) return errno;
    // The copy is made anew under a name of its own: whatever stands there goes first.
    const std::string temporary = destination + ".tmp";
    fileSystem().unlink(temporary);
    // The result of the unlink can be ignored, since O_EXCL makes this open fail if the name is
    // still taken.
    OwnedFd out(fileSystem().open(temporary, O_WRONLY | O_CREAT | O_EXCL));
    if (!out.isOpen()) return closeKeeping(in, errno);

    int failure = 0;
    std::vector<char> block(1 << 20);
    for (off_t offset = 0; failure == 0;) {
        const ssize_t got = fileSystem().pread(in.get(), block.data(), block.size(), offset);
        if (got < 0) {
            // After EINTR failure stays 0 and the same offset is read again; another error ends
            // the loop through its condition.
            if (errno != EINTR) failure = errno;
            continue;
        }
        if (got == 0) break;
        failure = writeAll(out.get(), block.data(), static_cast<size_t>(got));
        offset += got;
    }
    if (failure == 0 && fileSystem().fsync(out.get()) < 0) failure = errno;
    // Closed before the rename, so that a write error reported by close still keeps the copy out
    // of the destination's place.
    failure = closeKeeping(out, failure);
    failure = closeKeeping(in, failure);
    if (failure == 0 && fileSystem().rename(temporary, destination) < 0) failure = errno;
    if (failure != 0) {
        fileSystem().unlink(temporary);
        return failure;
    }
    // An error here comes after the rename: the destination is already the new copy, but its name
    // may not survive a crash.
    if (fileSystem().syncDirectory(destination) < 0) return errno;
    return 0;
}

}  // namespace velmo
