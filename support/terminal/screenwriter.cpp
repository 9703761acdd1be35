// The bytes of a draw: the changed cells row by row, then the cursor.
#include "support/terminal/screenwriter.h"

#include <cstring>

namespace velmo {
namespace {

constexpr unsigned char NormalAttribute = 0x07;  // grey on black
// Moving right over at most this many cells may be done by writing them again.
constexpr int RewriteReach = 4;
constexpr int BackspaceReach = 4;

std::size_t indexOf(int row, int column) {
    return static_cast<std::size_t>(row * ScreenColumns + column);
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

}  // namespace

TerminalLooks looksOf(const TerminalControls& controls) {
    TerminalLooks looks;
    looks.colours = controls.colours >= 16 ? 16 : controls.colours >= 8 ? 8 : 0;
    looks.underline = !controls.underline.empty();
    looks.reverse = !controls.reverse.empty();
    return looks;
}

ScreenWriter::ScreenWriter(const TerminalControls& controls, const GlyphTable& glyphs)
    : controls_(controls), glyphs_(glyphs), looks_(looksOf(controls)) {
    for (int attribute = 0; attribute < 256; ++attribute) {
        const CellStyle style = cellStyle(static_cast<unsigned char>(attribute), looks_);
        Rendition& rendition = renditions_[static_cast<std::size_t>(attribute)];
        rendition.foreground = style.foreground;
        rendition.background = style.background;
        // What the terminal cannot show is not asked of it.
        rendition.bold = style.bold && !controls.bold.empty();
        rendition.underline = style.underline;
        rendition.reverse = style.reverse;
        rendition.blink = style.blink && !controls.blink.empty();
    }
}

void ScreenWriter::setSize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    forget();
}

void ScreenWriter::forget() {
    shownKnown_ = false;
    renditionKnown_ = false;
    row_ = column_ = -1;
    cursorMode_ = -1;
}

void ScreenWriter::assume(const Screen::Cells& cells) {
    forget();
    shown_ = cells;
    shownKnown_ = true;
}

std::string ScreenWriter::update(const Screen::Cells& cells, const CursorState& cursor) {
    out_.clear();
    model_ = &cells;
    // A tall cursor (its start line high up in the cell) shows as the block cursor.
    const int mode = !cursor.visible ? 0 : cursor.startLine <= cursor.stopLine / 2 ? 2 : 1;
    // The cursor goes out of sight before the drawing and comes back after it.
    if (mode == 0) setCursorMode(0);
    bool everyCell = false;
    if (!shownKnown_) {
        clearAll();
        // Where clearing does not fill with the normal colours, every cell is written.
        everyCell = controls_.clear.empty() || (looks_.colours != 0 && !controls_.backColourErase);
    }
    for (int row = 0; row < ScreenRows; ++row) {
        const std::size_t start = indexOf(row, 0);
        if (!everyCell &&
            std::memcmp(&cells[start], &shown_[start], ScreenColumns * sizeof(Cell)) == 0)
            continue;
        drawRow(row, cells, everyCell);
    }
    place(cursor.row - 1, cursor.column - 1);
    if (mode != 0) {
        setCursorMode(mode);
        // In the attributes of the cell under the cursor, a character typed there is sent
        // alone.
        render(renditionOf(cells[indexOf(cursor.row - 1, cursor.column - 1)]));
    }
    model_ = nullptr;
    return out_;
}

std::string ScreenWriter::notice(std::string_view text) {
    out_.clear();
    setCursorMode(0);
    clearAll();
    place(0, 0);
    out_ += text.substr(0, static_cast<std::size_t>(columns_ > 0 ? columns_ : 0));
    // The cursor stays hidden; the rest is to be drawn again.
    const int mode = cursorMode_;
    forget();
    cursorMode_ = mode;
    return out_;
}

// Clears the terminal in the normal colours.
void ScreenWriter::clearAll() {
    resetAttributes();
    render(renditions_[NormalAttribute]);
    out_ += controls_.clear;
    row_ = column_ = controls_.clear.empty() ? -1 : 0;  // clearing homes the cursor
    shown_.fill(Cell{' ', NormalAttribute});
    shownKnown_ = true;
}

void ScreenWriter::drawRow(int row, const Screen::Cells& cells, bool everyCell) {
    for (int column = 0; column < ScreenColumns;) {
        const std::size_t at = indexOf(row, column);
        if (!everyCell && cells[at] == shown_[at]) {
            ++column;
            continue;
        }
        const int erased = eraseRun(row, column, cells);
        if (erased > 0) {
            column += erased;
            continue;
        }
        put(row, column, cells[at]);
        ++column;
    }
}

// Erases a run of blank cells of one colour at once, to the end of the row or that many cells,
// where that is shorter than writing the blanks that change; the cells erased, or 0.
int ScreenWriter::eraseRun(int row, int column, const Screen::Cells& cells) {
    if (looks_.colours != 0 && !controls_.backColourErase) return 0;
    const Cell blank = cells[indexOf(row, column)];
    const Rendition rendition = renditionOf(blank);
    if (blank.ch != ' ' || rendition.underline || rendition.reverse) return 0;
    int end = column;
    std::size_t changed = 0;
    for (; end < ScreenColumns && cells[indexOf(row, end)] == blank; ++end) {
        if (shown_[indexOf(row, end)] != blank) ++changed;
    }
    const bool toEnd = end == ScreenColumns && !controls_.clearToEnd.empty();
    const std::string erase =
        toEnd ? controls_.clearToEnd : controls_.eraseCharacters(end - column);
    if (erase.empty()) return 0;
    // Erasing leaves the cursor where it was: the cell after the run needs a move.
    std::size_t cost = erase.size();
    if (end < ScreenColumns) {
        const std::string move = controls_.columnTo(end);
        cost += move.empty() ? controls_.moveTo(row, end).size() : move.size();
    }
    if (changed <= cost) return 0;
    place(row, column, &rendition);
    render(rendition);
    out_ += erase;
    for (int c = column; c < end; ++c) shown_[indexOf(row, c)] = blank;
    return end - column;
}

void ScreenWriter::put(int row, int column, const Cell& cell) {
    shown_[indexOf(row, column)] = cell;
    const bool corner = isTerminalCorner(row, column);
    const bool marginSwitch = !controls_.autoMarginOff.empty() && !controls_.autoMarginOn.empty();
    // A character in the terminal's last cell would scroll it, unless the margin can be
    // switched off or the cursor waits there for the next character.
    if (corner && controls_.autoMargin && !marginSwitch && !controls_.eatsNewlineGlitch) return;
    const Rendition rendition = renditionOf(cell);
    place(row, column, &rendition);
    render(rendition);
    const std::string& text = glyphs_[cell.ch].text;
    if (corner && controls_.autoMargin && marginSwitch) {
        out_ += controls_.autoMarginOff + text + controls_.autoMarginOn;
    } else {
        out_ += text;
    }
    // In the last column the cursor wraps, or waits to, or stays: it is not known.
    if (column + 1 < columns_) {
        column_ = column + 1;
    } else {
        row_ = column_ = -1;
    }
}

// Moves the terminal's cursor the shortest way: an address, a column of the row, a carriage
// return, backspaces, or the cells on the way written again as they are, in the attributes that
// are on or in those of the cell to be written next.
void ScreenWriter::place(int row, int column, const Rendition* next) {
    if (row_ == row && column_ == column) return;
    std::string best = controls_.moveTo(row, column);
    const Rendition* rewriteIn = nullptr;
    const auto consider = [&](const std::string& way, const Rendition* rendition) {
        if (way.empty() || way.size() >= best.size()) return;
        best = way;
        rewriteIn = rendition;
    };
    if (row_ == row && column_ >= 0) {
        consider(controls_.columnTo(column), nullptr);
        if (column == 0) consider(controls_.carriageReturn, nullptr);
        if (column < column_ && column_ - column <= BackspaceReach)
            consider(repeated(controls_.cursorLeft, column_ - column), nullptr);
        if (column > column_ && column - column_ <= RewriteReach && model_ != nullptr) {
            const Rendition first = renditionOf((*model_)[indexOf(row, column_)]);
            std::string cells;
            bool alike = true;
            for (int c = column_; c < column && alike; ++c) {
                const Cell& cell = (*model_)[indexOf(row, c)];
                alike = cell == shown_[indexOf(row, c)] && renditionOf(cell) == first;
                cells += glyphs_[cell.ch].text;
            }
            if (alike && renditionKnown_ && first == rendition_) consider(cells, &rendition_);
            if (alike && next != nullptr && first == *next) consider(cells, next);
        }
    }
    if (rewriteIn != nullptr) {
        render(*rewriteIn);
    } else if (!controls_.moveInStandout &&
               (!renditionKnown_ || rendition_.bold || rendition_.underline || rendition_.reverse ||
                rendition_.blink)) {
        // A terminal that cannot move with attributes on has them switched off first.
        resetAttributes();
    }
    out_ += best;
    row_ = row;
    column_ = column;
}

// Sends what changes the terminal's attributes and colours to the rendition: an attribute that
// goes off needs the reset of them all, after which the colours are set again.
void ScreenWriter::render(const Rendition& wanted) {
    if (renditionKnown_ && wanted == rendition_) return;
    const bool offNeeded = !renditionKnown_ || (rendition_.bold && !wanted.bold) ||
                           (rendition_.underline && !wanted.underline) ||
                           (rendition_.reverse && !wanted.reverse) ||
                           (rendition_.blink && !wanted.blink);
    if (renditionKnown_ && rendition_.alternate && !wanted.alternate) {
        out_ += controls_.alternateOff;
        rendition_.alternate = false;
    }
    if (offNeeded) resetAttributes();
    if (wanted.bold && !rendition_.bold) out_ += controls_.bold;
    if (wanted.underline && !rendition_.underline) out_ += controls_.underline;
    if (wanted.reverse && !rendition_.reverse) out_ += controls_.reverse;
    if (wanted.blink && !rendition_.blink) out_ += controls_.blink;
    if (wanted.foreground >= 0 && wanted.foreground != rendition_.foreground)
        out_ += controls_.foreground(wanted.foreground);
    if (wanted.background >= 0 && wanted.background != rendition_.background)
        out_ += controls_.background(wanted.background);
    if (wanted.alternate && !rendition_.alternate) out_ += controls_.alternateOn;
    rendition_ = wanted;
    renditionKnown_ = true;
}

// All attributes off, the colours the terminal's own, the normal character set.
void ScreenWriter::resetAttributes() {
    const bool alternateMayBeOn = !renditionKnown_ || rendition_.alternate;
    if (alternateMayBeOn &&
        controls_.attributesOff.find(controls_.alternateOff) == std::string::npos)
        out_ += controls_.alternateOff;
    out_ += controls_.attributesOff;
    rendition_ = Rendition{};
    renditionKnown_ = true;
}

void ScreenWriter::setCursorMode(int mode) {
    if (mode == cursorMode_) return;
    const std::string& shown = mode == 0 ? controls_.cursorHidden
                               : mode == 2 && !controls_.cursorVisible.empty()
                                   ? controls_.cursorVisible
                                   : controls_.cursorNormal;
    out_ += shown;
    cursorMode_ = mode;
}

Rendition ScreenWriter::renditionOf(const Cell& cell) const {
    Rendition rendition = renditions_[cell.attribute];
    rendition.alternate = glyphs_[cell.ch].alternate;
    return rendition;
}

bool ScreenWriter::isTerminalCorner(int row, int column) const {
    return row == rows_ - 1 && column == columns_ - 1;
}

}  // namespace velmo
