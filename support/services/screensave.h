// Saving and restoring the whole 80 by 25 screen around a window: one 16-bit word a cell
// (character in the low byte, colour attribute in the high byte), 2000 words, as the programs'
// work array holds it; and the double-lined box that the windows are drawn in.
#pragma once

#include <cstdint>

#include "support/terminal/screen.h"

namespace velmo {

constexpr int SavedScreenWords = ScreenRows * ScreenColumns;

// Copies every cell into the area (at least 2000 words).
void saveScreen(const Screen& screen, int16_t* area);
// Puts the cells back from the area; the cursor and the current colour become those of `rest`.
void restoreScreen(Screen& screen, const int16_t* area, const Screen::Saved& rest);

// A double-lined box from (top, left) to (bottom, right), blank inside, in the current colour.
void drawWindowBox(Screen& screen, int top, int left, int bottom, int right);

}  // namespace velmo
