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

// The character in the locale's multibyte form, when the locale writes it one column wide.
bool inLocale(char32_t character, std::string& text) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const wchar_t wide = static_cast<wchar_t>(character);
    const std::size_t length = std::wcrtomb(bytes, wide, &state);
    if (length == static_cast<std::size_t>(-1) || ::wcwidth(wide) != 1) return false;
    text.assign(bytes, length);
    return true;
}

// What stands for a vt100 letter in the terminal's alternate character set, or 0.
char alternateCharacter(std::string_view pairs, char letter) {
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == letter) return pairs[i + 1];
    }
    return 0;
}

}  // namespace

GlyphTable makeGlyphTable(std::string_view alternatePairs) {
    GlyphTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        const unsigned char code = static_cast<unsigned char>(byte);
        Glyph& glyph = table[code];
        if (inLocale(cp437ToUnicode(code), glyph.text)) continue;
        // The terminal's own form of a line drawing character, else a plain ASCII stand-in.
        const char letter = alternateLetter(code);
        const char shown = letter == 0 ? 0 : alternateCharacter(alternatePairs, letter);
        glyph.alternate = shown != 0;
        glyph.text = std::string(1, shown != 0 ? shown : standIn(code));
    }
    return table;
}

}  // namespace velmo
