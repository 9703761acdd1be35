// The virtual text screen model.
#include "support/terminal/screen.h"

#include <algorithm>

namespace velmo {

unsigned char colourAttribute(int foreground, int background) {
    const int blink = (foreground & 16) ? 0x80 : 0;
    return static_cast<unsigned char>(blink | ((background & 7) << 4) | (foreground & 15));
}

Screen::Screen() {
    clear();
}

void Screen::setColour(int foreground, int background) {
    attribute_ = colourAttribute(foreground, background);
}

void Screen::clear() {
    cells_.fill(Cell{' ', attribute_});
    cursor_.row = 1;
    cursor_.column = 1;
    ++generation_;
}

void Screen::locate(int row, int column) {
    cursor_.row = std::clamp(row, 1, ScreenRows);
    cursor_.column = std::clamp(column, 1, ScreenColumns);
    ++generation_;
}

// The text goes in a row at a time: what fits from the cursor to the row's end, then on from
// the first column of the next row (the last row is written over again).
void Screen::print(std::string_view text) {
    while (!text.empty()) {
        if (cursor_.column > ScreenColumns) {
            cursor_.column = 1;
            if (cursor_.row < ScreenRows) ++cursor_.row;
        }
        const size_t room = static_cast<size_t>(ScreenColumns - cursor_.column + 1);
        const std::string_view run = text.substr(0, room);
        Cell* cell =
            &cells_[static_cast<size_t>((cursor_.row - 1) * ScreenColumns + (cursor_.column - 1))];
        for (const char c : run) *cell++ = Cell{static_cast<unsigned char>(c), attribute_};
        cursor_.column += static_cast<int>(run.size());
        text.remove_prefix(run.size());
    }
    // The cursor rests on the last column rather than beyond it.
    if (cursor_.column > ScreenColumns) {
        if (cursor_.row < ScreenRows) {
            cursor_.column = 1;
            ++cursor_.row;
        } else {
            cursor_.column = ScreenColumns;
        }
    }
    ++generation_;
}

void Screen::write(int row, int column, std::string_view text) {
    locate(row, column);
    print(text);
}

void Screen::setCursorShape(int startLine, int stopLine) {
    cursor_.startLine = startLine;
    cursor_.stopLine = stopLine;
    ++generation_;
}

const Cell& Screen::at(int row, int column) const {
    return cells_[(row - 1) * ScreenColumns + (column - 1)];
}

std::string Screen::rowText(int row) const {
    std::string text(ScreenColumns, ' ');
    for (int c = 1; c <= ScreenColumns; ++c) text[c - 1] = static_cast<char>(at(row, c).ch);
    return text;
}

void Screen::restore(const Saved& saved) {
    cells_ = saved.cells;
    cursor_ = saved.cursor;
    attribute_ = saved.attribute;
    ++generation_;
}

}  // namespace velmo
