/* Loaded into a program under test with LD_PRELOAD: an open of a path whose last part is
   FAILOPEN_NAME fails with the errno FAILOPEN_ERRNO, as a full disk, a bad disk or the limit of
   open files would make it fail; every write to a file whose last part is FAILWRITE_NAME fails
   with the errno FAILWRITE_ERRNO, as a disk that fills up under the file would make it fail.
   Every other open and write goes ahead. */
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_FD 1024

/* The descriptors open on the file whose writes fail. */
static char failingWrites[MAX_FD];

static int named(const char* path, const char* variable) {
    const char* name = getenv(variable);
    if (!name || !path) return 0;
    const char* last = strrchr(path, '/');
    return strcmp(last ? last + 1 : path, name) == 0;
}

static int refused(const char* path) {
    const char* error = getenv("FAILOPEN_ERRNO");
    if (!error || !named(path, "FAILOPEN_NAME")) return 0;
    errno = atoi(error);
    return 1;
}

static int opened(int fd, const char* path) {
    if (fd >= 0 && fd < MAX_FD) failingWrites[fd] = (char)named(path, "FAILWRITE_NAME");
    return fd;
}

static int writeRefused(int fd) {
    const char* error = getenv("FAILWRITE_ERRNO");
    if (fd < 0 || fd >= MAX_FD || !failingWrites[fd] || !error) return 0;
    errno = atoi(error);
    return 1;
}

static mode_t modeOf(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (!real) real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (refused(path)) return -1;
    return opened(real(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (!real) real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (refused(path)) return -1;
    return opened(real(path, flags, mode), path);
}

int close(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (fd >= 0 && fd < MAX_FD) failingWrites[fd] = 0;
    return real(fd);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (writeRefused(fd)) return -1;
    return real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    if (writeRefused(fd)) return -1;
    return real(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
    if (writeRefused(fd)) return -1;
    return real(fd, buffer, count, offset);
}
