// Text files in the comma-separated form that the product's programs exchange: a field ends at
// a comma or at the end of a line, leading blanks are skipped, a field may stand in double
// quotes (and then holds commas and blanks as they are).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The first `count` fields of the text, read one after another across lines; nothing when the
// text ends before the last of them begins.
std::optional<std::vector<std::string>> readCommaFields(std::string_view text, size_t count);

// The fields of each line (an empty line has none), for files of one record a line.
std::vector<std::vector<std::string>> readCommaLines(std::string_view text);

}  // namespace velmo
