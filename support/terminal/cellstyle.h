// How the ncurses back-end shows a cell's DOS colour attribute on a terminal: in its colours
// where the terminal has 16 or 8 (bright ones bold where it has 8); on a terminal without
// colours with what it has instead, so that what the colours set apart still shows: bright is
// bold, a light grey background reverse video, and any other coloured background (the fields,
// the menu's highlight, the heading) underlined, or in reverse where the terminal cannot
// underline.
#pragma once

namespace velmo {

// What the terminal can show.
struct TerminalLooks {
    int colours = 0;  // 16, 8, or 0 without colours
    bool underline = false;
    bool reverse = false;
};

struct CellStyle {
    // The colours in the terminal's (ANSI) numbering: 0 black, 1 red, 2 green, 3 yellow, 4 blue,
    // 5 magenta, 6 cyan, 7 white, 8-15 bright; -1 without colours.
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool blink = false;
    bool operator==(const CellStyle&) const = default;
};

CellStyle cellStyle(unsigned char attribute, const TerminalLooks& terminal);

}  // namespace velmo
