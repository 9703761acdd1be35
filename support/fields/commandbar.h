// The command bars of the data-entry screens: the bar service, which draws a bar of commands on
// row 24 with one of them highlighted, and the bar cursor, which moves the highlight with Tab,
// Space, Backspace and the arrow keys.
#pragma once

#include <string>
#include <vector>

#include "support/terminal/screen.h"

namespace velmo {

// A bar as drawn: each command's capital letter and the column where its word starts.
struct PreparedBar {
    std::string text;  // the bar as given, commands in braces
    std::string letters;
    std::vector<int> positions;
    int count() const { return static_cast<int>(letters.size()); }
};

struct BarColours {
    int foreground = 7, background = 0;                    // the keys and the words
    int highlightForeground = 0, highlightBackground = 7;  // the highlighted command
};

constexpr int BarRow = 24;

// Draws the bar (the words in braces are its commands, shown without the braces) centred on row
// 24, with command `index` (from 1; 0 or a number past the last is the first) highlighted.
// Gives the prepared bar and sets index to the command highlighted.
PreparedBar drawCommandBar(Screen& screen, const std::string& barText, int& index,
                           const BarColours& colours);

// Handles a key of the bar cursor: Tab, Space and Right move the highlight to the next command,
// Backspace, Shift-Tab and Left to the previous one, round the ends, and the key is emptied; a
// command's letter (in either case) moves it to the next command of that letter and stays. Any
// other key is left as it is. True when the highlight moved.
bool moveBarCursor(Screen& screen, std::string& key, int& index, const PreparedBar& bar,
                   const BarColours& colours);

}  // namespace velmo
