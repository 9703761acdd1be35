// The terminal's settings, their restore from signal handlers, and the wake-ups of a wait.
#include "support/terminal/terminalsession.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace velmo::terminalsession {
namespace {

// A sequence kept where a signal handler can send it: fixed storage, no allocation.
struct Sequence {
    char bytes[1024];
    std::size_t length = 0;

    void set(std::string_view text) {
        length = text.size() < sizeof bytes ? text.size() : sizeof bytes;
        std::memcpy(bytes, text.data(), length);
    }
};

// Everything the handlers read, set up before they are installed.
termios saved{}, program{};
Sequence enterSequence, leaveSequence;
std::atomic<bool> isActive{false};
std::atomic<bool> resized{false}, continued{false};
static_assert(std::atomic<bool>::is_always_lock_free);
int wakePipe[2] = {-1, -1};

constexpr int FatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT};

// write(2) until all is sent or the terminal refuses.
void send(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Gives the terminal back; safe in a signal handler.
void giveBack() {
    send(leaveSequence.bytes, leaveSequence.length);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void wake() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
}

void onFatalSignal(int signalNumber) {
    if (isActive.exchange(false)) giveBack();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Ctrl-Z: the terminal given back while stopped, taken again on continuing (onContinue).
void onStop(int) {
    const int error = errno;
    if (isActive) giveBack();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    std::raise(SIGTSTP);
    std::signal(SIGTSTP, onStop);
    errno = error;
}

void onContinue(int) {
    const int error = errno;
    if (isActive) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &program);
        send(enterSequence.bytes, enterSequence.length);
        continued = true;
        wake();
    }
    errno = error;
}

void onResize(int) {
    const int error = errno;
    resized = true;
    wake();
    errno = error;
}

void atExit() {
    if (isActive.exchange(false)) giveBack();
}

void install(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

void installHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    std::atexit(atExit);
    for (int s : FatalSignals) install(s, onFatalSignal);
    // A shell without job control has the stop ignored; it stays so.
    struct sigaction stop {};
    if (sigaction(SIGTSTP, nullptr, &stop) == 0 && stop.sa_handler == SIG_DFL)
        install(SIGTSTP, onStop);
    install(SIGCONT, onContinue);
    install(SIGWINCH, onResize);
}

// The signals that run a handler reading the sequences, held back while one is rewritten.
sigset_t handledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : FatalSignals) sigaddset(&set, s);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    return set;
}

}  // namespace

bool begin(std::string_view enter, std::string_view leave) {
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    program = saved;
    program.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    program.c_lflag |= ISIG | NOFLSH;
    program.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP);
    program.c_cflag = (program.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    program.c_cc[VMIN] = 1;
    program.c_cc[VTIME] = 0;
    enterSequence.set(enter);
    leaveSequence.set(leave);
    installHandlers();
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &program);
    isActive = true;
    send(enterSequence.bytes, enterSequence.length);
    return true;
}

void setLeave(std::string_view leave) {
    const sigset_t held = handledSignals();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    leaveSequence.set(leave);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void end(std::string_view leave) {
    if (!isActive.exchange(false)) return;
    send(leave.data(), leave.size());
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
}

bool active() {
    return isActive;
}

int wakeDescriptor() {
    return wakePipe[0];
}

Wakes takeWakes() {
    // Emptied first: a wake that comes meanwhile is either taken now or read next time.
    char bytes[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
    Wakes wakes;
    wakes.resized = resized.exchange(false);
    wakes.continued = continued.exchange(false);
    return wakes;
}

}  // namespace velmo::terminalsession
