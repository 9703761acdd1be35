// The readable form of 8-bit text in hand-over files, data loads and dumps: bytes outside
// 32..126, and the backslash, are written \xHH.
#pragma once

#include <string>
#include <string_view>

namespace velmo {

std::string escapeText(std::string_view bytes);
// Undoes escapeText; false when an escape is malformed.
bool unescapeText(std::string_view text, std::string& bytes);

}  // namespace velmo
