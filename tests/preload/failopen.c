/* Loaded into a program under test with LD_PRELOAD: an open of a path whose last part is
   FAILOPEN_NAME fails with the errno FAILOPEN_ERRNO, as a full disk, a bad disk or the limit of
   open files would make it fail. Every other open goes ahead. */
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

static int refused(const char* path) {
    const char* name = getenv("FAILOPEN_NAME");
    const char* error = getenv("FAILOPEN_ERRNO");
    if (!name || !error || !path) return 0;
    const char* last = strrchr(path, '/');
    if (strcmp(last ? last + 1 : path, name) != 0) return 0;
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
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (!real) real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (refused(path)) return -1;
    return real(path, flags, mode);
}
