// The terminal back-end for a real terminal, over ncursesw. Only this back-end calls ncurses.
//
// Steady screen between programs: the first program of a chain enters the terminal's alternate
// screen as usual; a program that hands over leaves it without the exit sequence (rmcup) and
// without clearing, and dumps what the terminal shows to "<VELMO_HANDOVER>.screen" (ncurses
// scr_dump). The next program reads that dump (scr_init) so that its first update draws only
// what differs instead of clearing the screen; the dump is used once and only while fresh. The
// program that ends the chain leaves the alternate screen, so the shell's screen comes back.
#pragma once

#include <string>

#include "support/terminal/backend.h"

namespace velmo {

class CursesTerminal : public TerminalBackend {
  public:
    explicit CursesTerminal(Console& console);
    ~CursesTerminal() override;

    std::string read(ReadKind kind, int milliseconds) override;
    void show() override;
    void bell() override;
    void tone(int hertz, int milliseconds) override;
    void handOver() override;
    void shutdown() override;

  private:
    void setUpColours();
    void draw(bool always);
    int attributes(unsigned char dosAttribute, short& pair) const;

    bool ended_ = false;
    bool tooSmall_ = false;
    int colours_ = 0;  // 16, 8, or 0 for monochrome
    unsigned long long shownGeneration_ = ~0ULL;
};

}  // namespace velmo
