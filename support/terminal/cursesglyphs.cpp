// The glyph of each code page 437 character on the terminal, chosen once at start.
#include "support/terminal/cursesglyphs.h"

#include <climits>
#include <cwchar>
#include <string_view>

#include "support/terminal/cp437.h"

namespace velmo {
namespace {

// The alternate character set's letter (the vt100 names) for the lines and corners 0xB3-0xDA;
// the double lines become single ones.
constexpr std::string_view LineLetters = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";

// The letter of the alternate character set that stands for a byte, or 0.
char alternateLetter(unsigned char byte) {
    if (byte >= 0xb3 && byte <= 0xda) return LineLetters[byte - 0xb3];
    switch (byte) {
        case 0xb0:
        case 0xb1:
        case 0xb2:
            return 'a';  // shades: the checker board
        case 0xdb:
            return '0';  // full block
        case 0x9c:
            return '}';  // pound sign
        case 0xe3:
            return '{';  // pi
        case 0xf1:
            return 'g';  // plus-minus
        case 0xf2:
            return 'z';  // greater or equal
        case 0xf3:
            return 'y';  // less or equal
        case 0xf8:
            return 'f';  // degree
        case 0x07:
        case 0xf9:
        case 0xfa:
            return '~';  // bullet
        case 0x04:
            return '`';  // diamond
        case 0x18:
        case 0x1e:
            return '-';  // arrow up
        case 0x19:
        case 0x1f:
            return '.';  // arrow down
        case 0x10:
        case 0x1a:
            return '+';  // arrow right
        case 0x11:
        case 0x1b:
            return ',';  // arrow left
        default:
            return 0;
    }
}

// A plain ASCII stand-in for each byte outside 0x20-0x7E: the letter without its accent, or a
// sign of the same shape.
constexpr std::string_view LowStandIns = " ooo*****o*o??**><|!PS-|^v><L-^v";
constexpr std::string_view HighStandIns =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>"  // 0x80-0xAF
    "###|++++++|+++++++++-++++++++=+++++++++++++#####"  // 0xB0-0xDF
    "aBGpSsutFTOd8fen=+><||/~o..vn2# ";                 // 0xE0-0xFF
static_assert(LowStandIns.size() == 0x20 && HighStandIns.size() == 0x80);

char standIn(unsigned char byte) {
    if (byte < 0x20) return LowStandIns[byte];
    if (byte == 0x7f) return '^';
    if (byte >= 0x80) return HighStandIns[byte - 0x80];
    return static_cast<char>(byte);
}

// Whether the locale writes the character, one column wide.
bool writable(char32_t character) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const wchar_t wide = static_cast<wchar_t>(character);
    return std::wcrtomb(bytes, wide, &state) != static_cast<std::size_t>(-1) &&
           ::wcwidth(wide) == 1;
}

}  // namespace

GlyphTable makeGlyphTable() {
    GlyphTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        const unsigned char code = static_cast<unsigned char>(byte);
        Glyph& glyph = table[code];
        const char32_t character = cp437ToUnicode(code);
        if (writable(character)) {
            glyph.character = static_cast<wchar_t>(character);
            continue;
        }
        if (const char letter = alternateLetter(code); letter != 0) {
            // The terminal's own form of the character (ncurses substitutes ASCII where the
            // terminal has no alternate character set).
            wchar_t text[CCHARW_MAX + 1] = {};
            short pair = 0;
            if (getcchar(NCURSES_WACS(letter), text, &glyph.attributes, &pair, nullptr) == OK) {
                glyph.character = text[0];
                glyph.attributes &= A_ALTCHARSET;
                continue;
            }
        }
        glyph.character = static_cast<wchar_t>(standIn(code));
    }
    return table;
}

}  // namespace velmo
