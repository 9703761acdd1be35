// Child processes for tests with several stations: each runs a body and exits with its result.
// Children are started before the parent opens a file, so that no open file or SQLite
// connection is shared across the fork.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/kit/await.h"

namespace velmo {

// A pipe for one-byte signals and small reports between processes.
class Pipe {
  public:
    Pipe() {
        if (::pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void send(char c) { [[maybe_unused]] auto n = ::write(ends_[1], &c, 1); }
    // The next byte, or 0 when every writer has closed its end.
    char receive() {
        char c = 0;
        return ::read(ends_[0], &c, 1) == 1 ? c : 0;
    }
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void closeRead() {
        if (ends_[0] >= 0) ::close(ends_[0]);
        ends_[0] = -1;
    }
    void closeWrite() {
        if (ends_[1] >= 0) ::close(ends_[1]);
        ends_[1] = -1;
    }

  private:
    int ends_[2];
};

// Whether a byte is waiting in the pipe (never waits).
inline bool arrived(const Pipe& pipe) {
    pollfd ready{pipe.readEnd(), POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
}

// Whether a byte comes to the pipe: waits for it, for at most the bound of `eventually`.
inline bool arrives(const Pipe& pipe) {
    pollfd ready{pipe.readEnd(), POLLIN, 0};
    return ::poll(&ready, 1, 120000) == 1;
}

inline pid_t startStation(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

// The exit status of a station, or -1 when it did not exit normally.
inline int stationResult(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace velmo
