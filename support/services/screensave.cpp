// The screen save area and the window box.
#include "support/services/screensave.h"

#include <string>

namespace velmo {

// Copies the screen's cells to a caller's word array and back, and draws the box for a window
// shown in between. Save before drawing, and give restoreScreen a Saved taken at the same moment,
// as it supplies everything but the cells.
void saveScreen(const Screen& screen, int16_t* area) {
    const auto& cells = screen.cells();
    for (size_t i = 0; i < cells.size(); ++i) {
        area[i] = static_cast<int16_t>(cells[i].ch | (cells[i].attribute << 8));
    }
}

void restoreScreen(Screen& screen, const int16_t* area, const Screen::Saved& rest) {
    Screen::Saved saved = rest;
    for (size_t i = 0; i < saved.cells.size(); ++i) {
        // An attribute of 128 or more made the word negative; as unsigned it shifts down to that
        // attribute.
        const auto word = static_cast<uint16_t>(area[i]);
        saved.cells[i] =
            Cell{static_cast<unsigned char>(word & 0xFF), static_cast<unsigned char>(word >> 8)};
    }
    screen.restore(saved);
}

void drawWindowBox(Screen& screen, int top, int left, int bottom, int right) {
    const char topLeft = static_cast<char>(201), topRight = static_cast<char>(187),
               bottomLeft = static_cast<char>(200), bottomRight = static_cast<char>(188),
               across = static_cast<char>(205), down = static_cast<char>(186);
    // right must be greater than left, or the count wraps to a huge size. Columns 10 and 71 give
    // 60.
    const auto inside = static_cast<std::size_t>(right - left - 1);
    screen.write(top, left, topLeft + std::string(inside, across) + topRight);
    for (int row = top + 1; row < bottom; ++row) {
        screen.write(row, left, down + std::string(inside, ' ') + down);
    }
    screen.write(bottom, left, bottomLeft + std::string(inside, across) + bottomRight);
}

}  // namespace velmo
