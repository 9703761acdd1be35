/* Loaded into a program under test with LD_PRELOAD: numbers the calls that move files or make
   them durable (rename, fsync, fdatasync), or with KILLAT_KIND=writes the positioned writes
   (pwrite, pwrite64) instead, and kills the process with SIGKILL just before the one numbered
   KILLAT_CALL, or, with KILLAT_COUNT naming a file, writes there how many calls the run made.
   So a test can kill a program at each of these points in turn, or at points spread over the
   whole of its work however fast the machine runs it. */
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long calls;

/* Counts a call of its kind: "moves" (renames and syncs) or "writes". */
static void count_call(const char* kind) {
    const char* counted = getenv("KILLAT_KIND");
    if (strcmp(counted ? counted : "moves", kind) != 0) return;
    const char* at = getenv("KILLAT_CALL");
    ++calls;
    if (at && atol(at) == calls) kill(getpid(), SIGKILL);
}

__attribute__((destructor)) static void report_count(void) {
    const char* path = getenv("KILLAT_COUNT");
    if (!path) return;
    FILE* out = fopen(path, "w");
    if (!out) return;
    fprintf(out, "%ld\n", calls);
    fclose(out);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    count_call("moves");
    return real(from, to);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    count_call("moves");
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    count_call("moves");
    return real(fd);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    count_call("writes");
    return real(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
    count_call("writes");
    return real(fd, buffer, count, offset);
}
