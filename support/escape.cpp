// Escaping of 8-bit text for readable files.
#include "support/escape.h"

#include <algorithm>

namespace velmo {

// Writes bytes as printable ASCII and reads them back, so that unescapeText returns exactly what
// escapeText was given. The backslash is escaped too, which lets the reader take every backslash
// as the start of an escape.
std::string escapeText(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    // Taken as unsigned so that c >> 4 stays within 0..15 for bytes above 127.
    for (unsigned char c : bytes) {
        if (c >= 32 && c <= 126 && c != '\\') {
            text += static_cast<char>(c);
        } else {
            text += "\\x";
            text += digits[c >> 4];
            text += digits[c & 15];
        }
    }
    return text;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

bool unescapeText(std::string_view text, std::string& bytes) {
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        // The run of plain characters up to the next escape goes in at once.
        const size_t escape = std::min(text.find('\\', i), text.size());
        bytes.append(text, i, escape - i);
        i = escape;
        if (i == text.size()) break;
        // An escape needs three characters after the backslash. On failure, bytes keeps what was
        // decoded before it.
        if (i + 3 >= text.size() || text[i + 1] != 'x') return false;
        const int high = hexValue(text[i + 2]), low = hexValue(text[i + 3]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 3;
    }
    return true;
}

}  // namespace velmo
