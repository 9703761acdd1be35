// The terminal back-end for a real terminal, over ncursesw. Only this back-end calls ncurses.
//
// Steady screen between programs: the first program of a chain enters the terminal's alternate
// screen as usual; a program that hands over leaves it without the exit sequence (rmcup) and
// without clearing, and dumps what the terminal shows to "<VELMO_HANDOVER>.screen" (ncurses
// scr_dump). The next program reads that dump (scr_init) so that its first update draws only
// what differs instead of clearing the screen; the dump is used once and only while fresh. The
// program that ends the chain leaves the alternate screen, so the shell's screen comes back.
//
// Drawing: the back-end keeps a copy of the cells the terminal shows and sends only the cells
// that changed since its last draw (each converted to its glyph only then). A read that never
// waits draws at most every 40 ms, since a whole-file job checks the keyboard
// after every record; a read that waits, show and the end always draw the whole current state.
//
// Keys: the back-end reads the terminal's bytes itself and decodes them (KeyDecoder), so that
// the common sequences of the function and cursor keys arrive whatever the terminfo entry says.
//
// A terminal smaller than 80 x 25 shows a notice instead of the screen; keys typed meanwhile are
// dropped with the bell, and so are those still unread when it grows, so that nothing acts unseen.
#pragma once

#include <chrono>
#include <string>

#include "support/terminal/backend.h"
#include "support/terminal/cellstyle.h"
#include "support/terminal/cursesglyphs.h"
#include "support/terminal/keydecoder.h"
#include "support/terminal/screen.h"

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
    using Clock = std::chrono::steady_clock;

    void setUpColours();
    void addTerminalSequences();
    void draw();
    void drawCell(int row, int column, const Cell& cell);
    void showCursor(const CursorState& cursor);
    void resized();
    int attributes(unsigned char dosAttribute, short& pair) const;
    // The next byte from the terminal within the wait (-1: until one comes), KEY_RESIZE, or ERR.
    int nextByte(int milliseconds);
    // A key decoded from the bytes come so far, "" when they make none (yet).
    std::string takeKey();

    bool ended_ = false;
    // The terminal is smaller than the screen (keys are dropped); the notice is on it.
    bool tooSmall_ = false;
    bool noticeShown_ = false;
    TerminalLooks looks_;  // its colours (16, 8, or 0 for monochrome), underline and reverse
    GlyphTable glyphs_{};
    KeyDecoder decoder_;
    std::string pending_;  // bytes read but not yet decoded

    // What the terminal shows: valid only while shownKnown_ (not at first, nor after a resize).
    bool shownKnown_ = false;
    Screen::Cells shown_{};
    int shownCursorMode_ = -1;
    unsigned long long shownGeneration_ = ~0ULL;
    Clock::time_point lastDraw_{};
    // When a read that never waits last found the keyboard empty.
    Clock::time_point lastEmptyPoll_{};
};

}  // namespace velmo
