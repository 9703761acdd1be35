// A file descriptor with one owner, closed through the file-system seam when the owner goes, on
// every way out of a scope, unless it was closed or released before. Its close keeps errno as
// the failure before it left it.
#pragma once

#include <cerrno>
#include <utility>

#include "support/files/filesystem.h"

namespace velmo {

class OwnedFd {
  public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() {
        if (fd_ < 0) return;
        const int saved = errno;
        fileSystem().close(fd_);
        errno = saved;
    }
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        if (this != &other) {
            OwnedFd old(std::exchange(fd_, other.release()));
        }
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Gives the descriptor up to the caller, who closes it from now on.
    int release() { return std::exchange(fd_, -1); }
    // Closes it now: close's result, errno set when it failed (a write that a close reports).
    int close() {
        if (fd_ < 0) return 0;
        return fileSystem().close(std::exchange(fd_, -1));
    }

  private:
    int fd_ = -1;
};

}  // namespace velmo
