/* Loaded into a program under test with LD_PRELOAD: statfs and fstatfs report the file system
   type FSTYPE_MAGIC (a number; 0x... in hexadecimal) for every file, as they would for a folder
   on a network mount. Everything else they report is the real file system's. */
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/vfs.h>

static void pretend(struct statfs* info) {
    const char* magic = getenv("FSTYPE_MAGIC");
    if (magic) info->f_type = (__fsword_t)strtoul(magic, NULL, 0);
}

int statfs(const char* path, struct statfs* info) {
    static int (*real)(const char*, struct statfs*);
    if (!real) real = (int (*)(const char*, struct statfs*))dlsym(RTLD_NEXT, "statfs");
    const int result = real(path, info);
    if (result == 0) pretend(info);
    return result;
}

int fstatfs(int fd, struct statfs* info) {
    static int (*real)(int, struct statfs*);
    if (!real) real = (int (*)(int, struct statfs*))dlsym(RTLD_NEXT, "fstatfs");
    const int result = real(fd, info);
    if (result == 0) pretend(info);
    return result;
}
