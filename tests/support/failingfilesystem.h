// A file system for fault tests: it counts every write and sync of both files of a pair
// (NAME.DAT directly, NAME.IDX through the index's admission hooks) and fails the numbered one.
#pragma once

#include <cerrno>
#include <string>

#include "support/files/filesystem.h"

namespace velmo {

// Counts every write and sync of both files of a pair; the one numbered `failAt` fails.
class FailingFileSystem : public FileSystem {
  public:
    explicit FailingFileSystem(int failAt, int error = EIO) : failAt_(failAt), error_(error) {}

    ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) override {
        return fails() ? -1 : FileSystem::pwrite(fd, buffer, count, offset);
    }
    int fdatasync(int fd) override { return fails() ? -1 : FileSystem::fdatasync(fd); }
    int fsync(int fd) override { return fails() ? -1 : FileSystem::fsync(fd); }
    int admitIndexWrite(const std::string&) override { return fails() ? -1 : 0; }
    int admitIndexSync(const std::string&) override { return fails() ? -1 : 0; }

    int calls() const { return calls_; }

  private:
    bool fails() {
        if (++calls_ != failAt_) return false;
        errno = error_;
        return true;
    }
    int calls_ = 0;
    int failAt_;
    int error_;
};

}  // namespace velmo
