// A child process on a pseudo-terminal of 80 x 25, run as a terminal runs a program: what it
// writes is read as it comes, keys are typed to it, and the terminal's settings are looked at
// from this side. Reads wait for what is awaited (an event), with a bound no loaded machine
// reaches as a safety net.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace velmo {

// Starts body in a child whose terminal (standard input, output and error) is a new one of
// 80 x 25, with the environment added and the terminal's settings as given; the child ends with
// what body returns. The child's pid (-1 when it could not start) and this side of the terminal.
inline std::pair<pid_t, int> startOnTerminal(const std::map<std::string, std::string>& environment,
                                             const std::function<int()>& body,
                                             const termios& settings) {
    winsize size{25, 80, 0, 0};
    termios initial = settings;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, &initial, &size) != 0) return {-1, -1};
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(master);
        login_tty(slave);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        _exit(body());
    }
    ::close(slave);
    return {pid, master};
}

class PseudoTerminal {
  public:
    PseudoTerminal(const std::map<std::string, std::string>& environment,
                   const std::function<int()>& body, const termios& settings) {
        std::tie(pid_, master_) = startOnTerminal(environment, body, settings);
    }
    ~PseudoTerminal() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int signalNumber) { ::kill(pid_, signalNumber); }

    void type(const std::string& bytes) {
        [[maybe_unused]] const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    }

    // What the child writes up to and including the next occurrence of text (all of it when
    // text never comes before the child closes the terminal), taken from the output.
    std::string readThrough(const std::string& text) {
        for (;;) {
            const std::size_t found = output_.find(text);
            if (found != std::string::npos) {
                const std::string taken = output_.substr(0, found + text.size());
                output_.erase(0, found + text.size());
                return taken;
            }
            if (!readMore()) return std::exchange(output_, std::string());
        }
    }
    // Everything the child writes until it has closed the terminal, then its end: the wait
    // status (exited, or killed by a signal).
    std::string readToEnd() {
        while (readMore()) {
        }
        return std::exchange(output_, std::string());
    }
    int wait() {
        if (status_ < 0 && pid_ > 0) ::waitpid(pid_, &status_, 0);
        return status_;
    }
    // The terminal's settings, as the child's side has them now.
    termios settings() const {
        termios now{};
        ::tcgetattr(master_, &now);
        return now;
    }

  private:
    // Reads what has come, waiting for it; false once the child has closed the terminal (or
    // the safety bound passed).
    bool readMore() {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        pollfd waiting{master_, POLLIN, 0};
        while (std::chrono::steady_clock::now() < bound) {
            if (::poll(&waiting, 1, 100) <= 0) continue;
            char bytes[4096];
            const ssize_t got = ::read(master_, bytes, sizeof bytes);
            if (got <= 0) return false;
            output_.append(bytes, static_cast<std::size_t>(got));
            return true;
        }
        return false;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    std::string output_;
};

// The settings of a new terminal as a shell leaves them: lines edited and echoed.
inline termios cookedSettings() {
    termios settings{};
    settings.c_iflag = ICRNL | IXON;
    settings.c_oflag = OPOST | ONLCR;
    settings.c_cflag = CS8 | CREAD | CLOCAL;
    settings.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
    settings.c_cc[VINTR] = 3;
    settings.c_cc[VQUIT] = 28;
    settings.c_cc[VERASE] = 127;
    settings.c_cc[VKILL] = 21;
    settings.c_cc[VEOF] = 4;
    settings.c_cc[VSUSP] = 26;
    settings.c_cc[VMIN] = 1;
    cfsetispeed(&settings, B38400);
    cfsetospeed(&settings, B38400);
    return settings;
}

}  // namespace velmo
