// How the ncurses back-end shows each code page 437 character: as its Unicode glyph where the
// locale can write it, else as the terminal's own line drawing character (the alternate
// character set) for lines, corners, shades and a few symbols, else as a plain ASCII stand-in.
// So the frame's rules and boxes stay visible under a locale that is not UTF-8 (LANG=C).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velmo {

struct Glyph {
    std::string text = " ";  // the bytes that show it, in the locale's character set
    bool alternate = false;  // in the alternate character set (a line drawing character)
};

using GlyphTable = std::array<Glyph, 256>;

// The table for the current locale and a terminal whose alternate character set has these pairs
// of a vt100 letter and the character that stands for it (terminfo's acsc; none when empty).
GlyphTable makeGlyphTable(std::string_view alternatePairs);

}  // namespace velmo
