// The bytes that bring a terminal from what it shows to the screen model: the cells that differ,
// each in its look (cellstyle) and glyph (cursesglyphs), and the cursor. The writer remembers what
// the terminal shows, where its cursor is and which attributes and colours are on, so that it
// sends only what changed, and the cursor is placed only where writing did not leave it. The
// terminal is left in the attributes of the cell under a shown cursor (the exit sequences reset
// them), so that a character typed there is sent alone. A function of the model and the
// terminal's description, so that it is tested without a terminal.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/terminal/cellstyle.h"
#include "support/terminal/cursesglyphs.h"
#include "support/terminal/screen.h"
#include "support/terminal/terminalcontrols.h"

namespace velmo {

// The terminal's attributes and colours for a cell.
struct Rendition {
    int foreground = -1, background = -1;  // -1: none set (after a reset, or without colours)
    bool bold = false, underline = false, reverse = false, blink = false;
    bool alternate = false;  // the alternate character set
    bool operator==(const Rendition&) const = default;
};

// The looks of a terminal with these controls.
TerminalLooks looksOf(const TerminalControls& controls);

class ScreenWriter {
  public:
    ScreenWriter(const TerminalControls& controls, const GlyphTable& glyphs);

    // The terminal's size; after a change what it shows is not known.
    void setSize(int rows, int columns);
    // What the terminal shows is not known (at the start, after a resize or a stop): the next
    // update clears it and draws everything.
    void forget();
    // The terminal shows these cells (left by the previous program); its cursor and attributes
    // are not known.
    void assume(const Screen::Cells& cells);
    bool knowsShown() const { return shownKnown_; }
    const Screen::Cells& shown() const { return shown_; }

    // The bytes that make the terminal show the cells and the cursor.
    std::string update(const Screen::Cells& cells, const CursorState& cursor);
    // The bytes that show the text alone at the top left of a cleared terminal, the cursor
    // hidden; what the terminal shows is then not known.
    std::string notice(std::string_view text);

    const TerminalLooks& looks() const { return looks_; }

  private:
    void clearAll();
    void drawRow(int row, const Screen::Cells& cells, bool everyCell);
    int eraseRun(int row, int column, const Screen::Cells& cells);
    void put(int row, int column, const Cell& cell);
    void place(int row, int column, const Rendition* next = nullptr);
    void render(const Rendition& rendition);
    void resetAttributes();
    void setCursorMode(int mode);
    Rendition renditionOf(const Cell& cell) const;
    bool isTerminalCorner(int row, int column) const;

    const TerminalControls& controls_;
    const GlyphTable& glyphs_;
    TerminalLooks looks_;
    std::array<Rendition, 256> renditions_{};  // of each DOS attribute
    int rows_ = ScreenRows, columns_ = ScreenColumns;

    std::string out_;
    const Screen::Cells* model_ = nullptr;  // the cells being drawn
    bool shownKnown_ = false;
    Screen::Cells shown_{};
    bool renditionKnown_ = false;
    Rendition rendition_;
    int row_ = -1, column_ = -1;  // the terminal's cursor (from 0); -1 when not known
    int cursorMode_ = -1;         // 0 hidden, 1 normal, 2 very visible; -1 not known
};

}  // namespace velmo
