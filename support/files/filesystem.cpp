// The operating system's file services behind the file-system seam.
#include "support/files/filesystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmo {

int FileSystem::open(const std::string& path, int flags, mode_t mode) {
    // O_NOFOLLOW makes the open fail with ELOOP when the last part of the path is a symbolic link;
    // links among the folders before it are still followed.
    return ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}
int FileSystem::openFollowing(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}
int FileSystem::close(int fd) { return ::close(fd); }
ssize_t FileSystem::pread(int fd, void* buffer, size_t count, off_t offset) {
    return ::pread(fd, buffer, count, offset);
}
ssize_t FileSystem::pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    return ::pwrite(fd, buffer, count, offset);
}
ssize_t FileSystem::write(int fd, const void* buffer, size_t count) {
    return ::write(fd, buffer, count);
}
int FileSystem::fdatasync(int fd) { return ::fdatasync(fd); }
int FileSystem::fsync(int fd) { return ::fsync(fd); }
int FileSystem::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
off_t FileSystem::size(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}
int FileSystem::unlink(const std::string& path) { return ::unlink(path.c_str()); }
int FileSystem::rename(const std::string& from, const std::string& to) {
    struct stat moved {};
    // The system's rename would move a link itself without complaint, so a link is refused here
    // with the same ELOOP that open gives. When lstat fails, the rename below runs and reports its
    // own error.
    if (::lstat(from.c_str(), &moved) == 0 && S_ISLNK(moved.st_mode)) {
        errno = ELOOP;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}
int FileSystem::chmod(const std::string& path, mode_t mode) {
    // The mode is changed through a descriptor because O_NOFOLLOW then refuses a link; O_NONBLOCK
    // keeps the open from waiting on a named pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    const int result = ::fchmod(fd, mode);
    // close may overwrite errno, so the value left by fchmod is kept for the caller.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return result;
}
bool FileSystem::exists(const std::string& path) {
    struct stat found {};
    // lstat looks at the link itself, so a link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &found) == 0;
}

int FileSystem::syncDirectory(const std::string& path) {
    const auto slash = path.rfind('/');
    // The slash is kept so that a file in the root gives "/" and not an empty name: "data/a" gives
    // "data/", "a" gives ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int result = ::fsync(fd);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return result;
}

int FileSystem::lock(int fd, off_t offset, bool exclusive, bool wait) {
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    int result;
    do {
        // These locks belong to the open file description, not the process: closing another
        // descriptor of the same file does not drop them, and two separate opens in one process
        // can conflict. A wait broken by a signal is started again.
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (result < 0 && errno == EINTR);
    return result;
}

int FileSystem::unlock(int fd, off_t offset) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl);
}

int FileSystem::admitIndexWrite(const std::string&) { return 0; }
int FileSystem::admitIndexSync(const std::string&) { return 0; }

namespace {
FileSystem operatingSystem;
FileSystem* current = &operatingSystem;
}  // namespace

FileSystem& fileSystem() { return *current; }
void setFileSystem(FileSystem* replacement) {
    // Null brings back the operating system's services. The replacement is not owned and must
    // outlive its use.
    current = replacement ? replacement : &operatingSystem;
}

int dosErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return 53;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return 61;
        case EMFILE:
        case ENFILE:
            return 67;
        case EROFS:
        case EACCES:
        case EPERM:
            return 70;
        case EIO:
            return 72;
        // ELOOP is what open, rename and chmod above give for a link.
        case ELOOP:
            return 75;
        default:
            return 57;
    }
}

std::string failureText(int error) {
    return error == ELOOP ? "a link stands where the file belongs" : std::strerror(error);
}

}  // namespace velmo
