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
    short pair = 0;  // the colour pair (0: grey on black), with colours only
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool blink = false;
    bool operator==(const CellStyle&) const = default;
};

CellStyle cellStyle(unsigned char attribute, const TerminalLooks& terminal);

// The colour pair of a foreground and background with that many colours; the pairs count from
// the background's row of the foregrounds, grey on black taking pair 0 and black on black its
// place.
short colourPair(int foreground, int background, int colours);

}  // namespace velmo
