/* Loaded into a program under test with LD_PRELOAD: numbers the calls that move files or make
   them durable (rename, fsync, fdatasync) and kills the process with SIGKILL just before the
   one numbered KILLAT_CALL, or, with KILLAT_COUNT naming a file, writes there how many calls
   the run made. So a test can kill a program at each of these points in turn. */
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static long calls;

static void count_call(void) {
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
    count_call();
    return real(from, to);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    count_call();
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    count_call();
    return real(fd);
}
