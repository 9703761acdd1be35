// What a terminal back-end does for the Console: shows the screen model, reads keys in the three
// ways the system reads them, sounds the speaker, and hands the terminal over at the end.
#pragma once

#include <string>

namespace velmo {

class Console;

enum class ReadKind {
    Now,       // never waits
    UntilKey,  // waits until a key comes
    UpTo,      // waits at most a time-out
};

class TerminalBackend {
  public:
    explicit TerminalBackend(Console& console) : console_(console) {}
    virtual ~TerminalBackend() = default;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    // A key, or "" when none came (never for UntilKey).
    virtual std::string read(ReadKind kind, int milliseconds) = 0;
    virtual void show() = 0;
    virtual void bell() = 0;
    virtual void tone(int hertz, int milliseconds) = 0;
    // Each runs once; later calls do nothing.
    virtual void handOver() = 0;
    virtual void shutdown() = 0;

  protected:
    Console& console() { return console_; }
    // The bell count of a run that started in an earlier program of the chain.
    void setBells(int bells);

  private:
    Console& console_;
};

}  // namespace velmo
