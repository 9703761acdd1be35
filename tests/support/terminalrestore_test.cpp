// A program that a fatal signal ends on a real terminal gives the terminal back first: the
// settings it found at its start, and the sequences that reset the attributes, show the cursor
// and leave the alternate screen, written from the signal handler. Also when the terminal
// library's own state is gone, as a fault may leave it: the handler needs nothing of it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/terminal/console.h"
#include "support/terminal/curses.h"
#include "support/terminal/terminalcontrols.h"
#include "tests/kit/pty.h"

// Last: its capability macros would rename what follows.
#include <term.h>

namespace velmo {
namespace {

constexpr const char* Drawn = "Drawn before the signal";

// Where the program is when the signal comes.
enum class Moment { Raised, LibraryGone, WaitingForAKey };

// The child: the real-terminal back-end on the model's screen, drawn, then the signal.
int drawThenSignal(int signalNumber, Moment moment) {
    Console& console = Console::get();  // headless: the back-end below is the terminal's
    CursesTerminal terminal(console);
    console.screen().setColour(14, 1);
    console.screen().write(5, 5, Drawn);
    if (moment == Moment::WaitingForAKey) return terminal.read(ReadKind::UntilKey, 0).empty();
    terminal.show();
    if (moment == Moment::LibraryGone) set_curterm(nullptr);
    raise(signalNumber);
    return 0;
}

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

TEST(TerminalRestore, AFatalSignalGivesTheTerminalBack) {
    struct Case {
        const char* what;
        int signalNumber;
        Moment moment;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, Moment::Raised},
        {"a fault (SIGSEGV)", SIGSEGV, Moment::Raised},
        {"an abort", SIGABRT, Moment::Raised},
        {"SIGTERM, the library's terminal gone", SIGTERM, Moment::LibraryGone},
        {"a fault, the library's terminal gone", SIGSEGV, Moment::LibraryGone},
        {"Ctrl-C typed while it waits for a key", SIGINT, Moment::WaitingForAKey},
        {"SIGHUP while it waits for a key", SIGHUP, Moment::WaitingForAKey},
    };
    TerminalControls xterm;
    ASSERT_TRUE(xterm.load(-1, "xterm-256color"));
    const termios before = cookedSettings();
    for (int round = 1; round <= 3; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            PseudoTerminal pty(
                {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"VELMO_TERMINAL", "headless"}},
                [&] { return drawThenSignal(c.signalNumber, c.moment); }, before);
            ASSERT_TRUE(pty.started());
            ASSERT_NE(pty.readThrough(Drawn).find(Drawn), std::string::npos);
            if (c.moment == Moment::WaitingForAKey) {
                EXPECT_FALSE(sameSettings(pty.settings(), before));
                if (c.signalNumber == SIGINT) {
                    pty.type("\x03");
                } else {
                    pty.signal(c.signalNumber);
                }
            }
            const std::string after = pty.readToEnd();
            const int status = pty.wait();
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signalNumber) << status;
            EXPECT_TRUE(sameSettings(pty.settings(), before));
            // Attributes off, then the cursor shown, then out of the alternate screen.
            const std::size_t off = after.find(xterm.attributesOff);
            const std::size_t shown = after.find(xterm.cursorNormal, off);
            const std::size_t left = after.find(xterm.leaveScreen, shown);
            EXPECT_TRUE(off != std::string::npos && shown != std::string::npos &&
                        left != std::string::npos)
                << after;
        }
    }
}

}  // namespace
}  // namespace velmo
