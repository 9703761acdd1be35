// The terminal back-end for a real terminal, on ncurses' terminal descriptions (terminfo). Only
// this back-end talks to the terminal.
//
// Drawing: the back-end's writer (screenwriter) knows what the terminal shows and sends only the
// cells that changed since the last draw, with the cursor placed only where the writing did not
// leave it, all of a draw in one write. A read that never waits draws at most every 40 ms, since
// a whole-file job checks the keyboard after every record; a read that waits, show and the end
// always draw the whole current state.
//
// Steady screen between programs: the first program of a chain enters the terminal's alternate
// screen as usual; a program that hands over leaves it without the exit sequence (rmcup) and
// without clearing, and writes the cells that the terminal shows to "<VELMO_HANDOVER>.screen".
// The next program takes them for what the terminal shows, so that its first draw sends only
// what differs instead of clearing the screen; the file is used once and only while fresh. The
// program that ends the chain leaves the alternate screen, so the shell's screen comes back.
//
// Keys: the back-end reads the terminal's bytes itself and decodes them (KeyDecoder), so that
// the common sequences of the function and cursor keys arrive whatever the terminfo entry says.
//
// The terminal's settings are saved at the start and given back on every way out, signals and
// stops included (terminalsession).
//
// A terminal smaller than 80 x 25 shows a notice instead of the screen; keys typed meanwhile are
// dropped with the bell, and so are those still unread when it grows, so that nothing acts unseen.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "support/terminal/backend.h"
#include "support/terminal/cursesglyphs.h"
#include "support/terminal/keydecoder.h"
#include "support/terminal/screen.h"
#include "support/terminal/screenwriter.h"
#include "support/terminal/terminalcontrols.h"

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
    // What a wait for the terminal's bytes ended with.
    enum class Came { Bytes, Nothing, Resize };

    void addTerminalSequences();
    void takeSize();
    std::string leaveSequence(bool forNextProgram) const;
    void draw();
    void send(const std::string& bytes);
    void resized();
    // Waits for the terminal's bytes at most the time (-1: until some come) and adds them to
    // pending_.
    Came awaitBytes(int milliseconds);
    // A key decoded from the bytes come so far, "" when they make none (yet).
    std::string takeKey();
    void end(bool forNextProgram);

    bool ended_ = false;
    int rows_ = 0, columns_ = 0;  // the terminal's size
    // The terminal is smaller than the screen (keys are dropped); the notice is on it.
    bool tooSmall_ = false;
    bool noticeShown_ = false;
    TerminalControls controls_;
    GlyphTable glyphs_{};
    std::unique_ptr<ScreenWriter> writer_;
    KeyDecoder decoder_;
    std::string pending_;  // bytes read but not yet decoded

    unsigned long long shownGeneration_ = ~0ULL;
    Clock::time_point lastDraw_{};
    // When a read that never waits last found the keyboard empty.
    Clock::time_point lastEmptyPoll_{};
};

}  // namespace velmo
