// The process's terminal: the screen model, the keyboard and the speaker, over one back-end
// (ncurses on a real terminal, or headless driven by a key script). Keys come back as the
// system reads them: one character, or code 0 followed by the DOS scan code.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/terminal/screen.h"

namespace velmo {

// DOS scan codes of the extended keys (each read as code 0 followed by the code).
namespace scan {
constexpr int F1 = 59;  // F1..F10 are 59..68
constexpr int F10 = 68;
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
              Ins = 82, Del = 83, BackTab = 15;
}  // namespace scan

// The two-character text of an extended key.
std::string extendedKey(int scanCode);

class TerminalBackend;

class Console {
  public:
    // The process-wide console, made on first use: headless when VELMO_TERMINAL is "headless".
    static Console& get();

    Screen& screen() { return screen_; }

    // A key that is waiting now, or "" (never waits).
    std::string readKeyNow();
    // Waits until a key is pressed.
    std::string readKey();
    // Waits at most the given time; "" when none came.
    std::string readKeyFor(int milliseconds);
    // Runs before every read that may wait (readKey, readKeyFor): the program's frame lets go
    // of what it must not hold while the operator thinks (the record service's locks).
    void setBeforeWaiting(std::function<void()> hook) { beforeWaiting_ = std::move(hook); }

    void bell();
    // A tone of the speaker (the posting's 1500 Hz signal).
    void tone(int hertz, int milliseconds);
    int bells() const { return bells_; }

    // Shows the model on the terminal now (reads do it themselves).
    void refresh();

    // Before another program is executed in this process's place: records the hand-over
    // snapshot and script position and leaves the terminal sane with the screen as it is.
    void handOver();
    // Before the process ends without starting another program.
    void shutdown();

    ~Console();

  private:
    Console();
    Screen screen_;
    std::unique_ptr<TerminalBackend> backend_;
    int bells_ = 0;
    std::function<void()> beforeWaiting_;
    friend class TerminalBackend;
};

}  // namespace velmo
