// The control sequences of the terminal in use, read once from its description (terminfo): what
// the ncurses back-end sends to draw cells in their colours, to place and show the cursor, to
// sound the bell, and to take the terminal over and give it back. Each sequence is kept ready to
// send (its padding applied); an empty one is a sequence the terminal does not have.
#pragma once

#include <string>

struct term;  // the terminal library's description in memory

namespace velmo {

struct TerminalControls {
    TerminalControls() = default;
    ~TerminalControls();
    TerminalControls(const TerminalControls&) = delete;
    TerminalControls& operator=(const TerminalControls&) = delete;

    // Reads the description of the terminal of that type (TERM's when null) for the terminal on
    // fd; false when there is none, or it cannot place the cursor. It is then the terminal
    // library's current one.
    bool load(int fd, const char* type = nullptr);

    // A capability string of the description as it stands ("" when absent).
    static std::string capability(const char* name);

    // The cursor to a row and column (from 0), or to a column of its row ("" without one).
    std::string moveTo(int row, int column) const;
    std::string columnTo(int column) const;
    // Erases that many cells from the cursor on ("" without it).
    std::string eraseCharacters(int count) const;
    // The colours in the terminal's numbering (ANSI: 0 black, 1 red, ... 7 white, 8-15 bright).
    std::string foreground(int colour) const;
    std::string background(int colour) const;
    // The scroll region over the whole terminal of that many rows.
    std::string wholeScrollRegion(int rows) const;

    int colours = 0;  // the number the terminal has
    int lines = 0;    // its size as the description gives it
    int columns = 0;
    bool autoMargin = false;         // a character in the last column moves the cursor on
    bool eatsNewlineGlitch = false;  // ... only once the next character comes
    bool backColourErase = false;    // erasing fills with the current background colour
    bool moveInStandout = false;     // the cursor may move with attributes on

    std::string clear, clearToEnd, attributesOff, originalColours, bold, blink, reverse, underline;
    std::string alternateEnable, alternateOn, alternateOff, autoMarginOff, autoMarginOn, insertOff;
    std::string cursorHidden, cursorNormal, cursorVisible, carriageReturn, cursorLeft, bell;
    std::string enterScreen, leaveScreen, keypadOff, metaOn;

    // The alternate character set's pairs (acsc): a vt100 letter, then what stands for it.
    std::string alternatePairs;

  private:
    // Makes this description the library's current one, for the padding and the parameters.
    void select() const;

    term* description_ = nullptr;
    // The formats with parameters.
    std::string cursorAddress_, columnAddress_, eraseCharacters_, setForeground_, setBackground_;
    std::string scrollRegion_;
    bool dosColours_ = false;  // setf and setb (the DOS numbering) instead of setaf and setab
};

}  // namespace velmo
