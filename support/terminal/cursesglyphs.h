// How the ncurses back-end shows each code page 437 character: as its Unicode glyph where the
// locale can write it, else as the terminal's own line drawing character (the alternate
// character set) for lines, corners, shades and a few symbols, else as a plain ASCII stand-in.
// So the frame's rules and boxes stay visible under a locale that is not UTF-8 (LANG=C).
#pragma once

#include <curses.h>

#include <array>

namespace velmo {

struct Glyph {
    wchar_t character = L' ';
    attr_t attributes = A_NORMAL;  // A_ALTCHARSET for a line drawing character
};

using GlyphTable = std::array<Glyph, 256>;

// The table for the current locale and terminal (after newterm).
GlyphTable makeGlyphTable();

}  // namespace velmo
