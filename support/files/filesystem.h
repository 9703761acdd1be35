// The one narrow seam through which every data, index-side, work, report and printer file is
// reached, so that tests can put a full disk, a write-protected file or a failing device in place.
// Calls return -1 (or false) and leave errno set as the operating system would.
//
// A name is taken as it stands: a symbolic link at its end is never followed (ELOOP), so that
// nothing is read, written, moved or set up through a link that a user of a shared folder put
// where one of the system's files belongs. Only openFollowing follows one, for the names that
// the administrator gives (a printer device or folder).
#pragma once

#include <sys/types.h>

#include <string>

namespace velmo {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int open(const std::string& path, int flags, mode_t mode = 0666);
    virtual int openFollowing(const std::string& path, int flags, mode_t mode = 0666);
    virtual int close(int fd);
    virtual ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
    virtual ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset);
    virtual ssize_t write(int fd, const void* buffer, size_t count);
    virtual int fdatasync(int fd);
    virtual int fsync(int fd);
    virtual int ftruncate(int fd, off_t length);
    // The length of an open file, or -1.
    virtual off_t size(int fd);
    virtual int unlink(const std::string& path);
    // Refuses to move a link into the place of a file.
    virtual int rename(const std::string& from, const std::string& to);
    virtual int chmod(const std::string& path, mode_t mode);
    // Whether anything stands under the name, a link included.
    virtual bool exists(const std::string& path);
    // Syncs the folder that holds path, so that a create, rename or delete is durable.
    virtual int syncDirectory(const std::string& path);
    // An open-file-description lock of one byte at offset: exclusive or shared, waiting or not.
    virtual int lock(int fd, off_t offset, bool exclusive, bool wait);
    virtual int unlock(int fd, off_t offset);
    // Asked before SQLite writes or syncs a file of an index (NAME.IDX or its journal), so that
    // the same faults reach both files of a pair: 0 lets it go ahead, -1 with errno refuses it.
    virtual int admitIndexWrite(const std::string& path);
    virtual int admitIndexSync(const std::string& path);
};

// The file system in use (the operating system's unless a test put another in place).
FileSystem& fileSystem();
// Puts a file system in place for the process; nullptr restores the operating system's.
void setFileSystem(FileSystem* replacement);

// The system's error number for an operating-system failure (53 file not found, 61 disk full,
// 67 too many files, 70 write-protected, 72 disk media, 75 path/file access: a link where a file
// belongs, 57 for any other device I/O failure).
int dosErrorFromErrno(int error);

// The operating system's words for a failure; for a link refused, what it means here.
std::string failureText(int error);

}  // namespace velmo
