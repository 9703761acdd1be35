// A thin SQLite VFS over the default one: it forwards everything and asks the file-system seam
// before each write, truncate and sync of an index file.
#include "support/records/indexvfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "support/files/filesystem.h"

namespace velmo {

namespace {

// Puts a layer between SQLite and its default VFS. indexVfsName registers it once; xOpen then
// opens the default layer's file inside the same allocation and installs the method table, and
// later calls reach that file through realOf. Writes, truncates and syncs are first put to the
// file-system seam, and a refused one never reaches the default layer. The errno of a refusal or
// of a write that found no room is kept in this variable, so refusedIndexErrno has to be asked on
// the same thread, and the value stays until it is cleared or overwritten.
thread_local int refusedErrno = 0;

// SQLite hands over raw memory of szOsFile bytes and knows it only as a sqlite3_file, so base must
// stay the first member for the casts to hold. No constructor or destructor runs here, which is
// why path is a plain pointer, made in xOpen and deleted in xClose.
struct IndexFile {
    sqlite3_file base;
    std::string* path;
    sqlite3_file* real;  // the default layer's file, allocated right behind this one
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs indexVfs;
sqlite3_io_methods indexMethods;

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<IndexFile*>(file)->real;
}
const std::string& pathOf(sqlite3_file* file) {
    return *reinterpret_cast<IndexFile*>(file)->path;
}

// Must run directly after the seam's refusal, before another call can change errno. A refusal with
// ENOSPC or EDQUOT becomes SQLITE_FULL; with EACCES, for example, a truncate returns the
// SQLITE_IOERR_TRUNCATE it passed in.
int refuse(int writeCode) {
    refusedErrno = errno;
    return errno == ENOSPC || errno == EDQUOT ? SQLITE_FULL : writeCode;
}

int xClose(sqlite3_file* file) {
    IndexFile* self = reinterpret_cast<IndexFile*>(file);
    const int rc = self->real->pMethods ? self->real->pMethods->xClose(self->real) : SQLITE_OK;
    delete self->path;
    self->path = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
// A write that the operating system refused for want of room (a full disk, a quota, the
// process's file size limit) is a full disk, whatever code SQLite gives it.
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (fileSystem().admitIndexWrite(pathOf(f)) < 0) return refuse(SQLITE_IOERR_WRITE);
    // A successful call need not reset errno, so an ENOSPC left from earlier work would make an
    // unrelated write failure look like a full disk.
    errno = 0;
    const int rc = realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
    if (rc != SQLITE_OK && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
        refusedErrno = errno;
        return SQLITE_FULL;
    }
    return rc;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (fileSystem().admitIndexWrite(pathOf(f)) < 0) return refuse(SQLITE_IOERR_TRUNCATE);
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (fileSystem().admitIndexSync(pathOf(f)) < 0) return refuse(SQLITE_IOERR_FSYNC);
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    IndexFile* self = reinterpret_cast<IndexFile*>(file);
    // SQLite calls xClose after a failed open too if pMethods is set, so it stays null until
    // everything is in place; otherwise xClose would work on a path that was never made.
    self->base.pMethods = nullptr;
    self->real = reinterpret_cast<sqlite3_file*>(self + 1);
    self->real->pMethods = nullptr;
    const int rc = realVfs->xOpen(realVfs, name, self->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // The default layer may set its methods and still fail. SQLite won't call this layer's
        // xClose then, so the inner file is closed here.
        if (self->real->pMethods) self->real->pMethods->xClose(self->real);
        return rc;
    }
    // A temporary file has a null name, stored as an empty path. A rollback journal opened through
    // this layer gets its own path, so the seam sees its writes under the journal's name.
    self->path = new std::string(name ? name : "");
    self->base.pMethods = &indexMethods;
    return SQLITE_OK;
}

// Everything else of the VFS goes straight to the default layer.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return realVfs->xDelete(realVfs, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs->xAccess(realVfs, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realVfs->xFullPathname(realVfs, name, size, out);
}
int xRandomness(sqlite3_vfs*, int size, char* out) {
    return realVfs->xRandomness(realVfs, size, out);
}
int xSleep(sqlite3_vfs*, int micro) {
    return realVfs->xSleep(realVfs, micro);
}
int xCurrentTime(sqlite3_vfs*, double* out) {
    return realVfs->xCurrentTime(realVfs, out);
}
int xGetLastError(sqlite3_vfs*, int size, char* out) {
    return realVfs->xGetLastError(realVfs, size, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return realVfs->xCurrentTimeInt64(realVfs, out);
}

// Runs once, under indexVfsName's once_flag. The order counts: the configuration is only accepted
// before SQLite starts, and realVfs must be found before its sizes are copied below.
void registerIndexVfs() {
    // No statistics of SQLite's memory are read, and keeping them takes a mutex at every
    // allocation. (Refused, harmlessly, when the process has started SQLite before.)
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
    realVfs = sqlite3_vfs_find(nullptr);
    indexMethods = sqlite3_io_methods{};
    indexMethods.iVersion = 1;  // rollback journal only: no shared memory, no memory mapping
    indexMethods.xClose = xClose;
    indexMethods.xRead = xRead;
    indexMethods.xWrite = xWrite;
    indexMethods.xTruncate = xTruncate;
    indexMethods.xSync = xSync;
    indexMethods.xFileSize = xFileSize;
    indexMethods.xLock = xLock;
    indexMethods.xUnlock = xUnlock;
    indexMethods.xCheckReservedLock = xCheckReservedLock;
    indexMethods.xFileControl = xFileControl;
    indexMethods.xSectorSize = xSectorSize;
    indexMethods.xDeviceCharacteristics = xDeviceCharacteristics;

    indexVfs = sqlite3_vfs{};
    indexVfs.iVersion = 2;
    // Room for both files in one block: with 8-byte pointers IndexFile takes 24 bytes, so a
    // default layer asking for 120 makes 144, and its file begins at offset 24, where self + 1
    // points.
    indexVfs.szOsFile = static_cast<int>(sizeof(IndexFile)) + realVfs->szOsFile;
    indexVfs.mxPathname = realVfs->mxPathname;
    indexVfs.zName = "velmo-index";
    indexVfs.xOpen = xOpen;
    indexVfs.xDelete = xDelete;
    indexVfs.xAccess = xAccess;
    indexVfs.xFullPathname = xFullPathname;
    indexVfs.xRandomness = xRandomness;
    indexVfs.xSleep = xSleep;
    indexVfs.xCurrentTime = xCurrentTime;
    indexVfs.xGetLastError = xGetLastError;
    indexVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The 0 leaves the default VFS as it was, so a connection has to name this layer to use it.
    // SQLite keeps the pointer, hence the static storage of indexVfs.
    sqlite3_vfs_register(&indexVfs, 0);
}

}  // namespace

const char* indexVfsName() {
    static std::once_flag once;
    std::call_once(once, registerIndexVfs);
    return indexVfs.zName;
}

int refusedIndexErrno() {
    return refusedErrno;
}
void clearRefusedIndexErrno() {
    refusedErrno = 0;
}

}  // namespace velmo
