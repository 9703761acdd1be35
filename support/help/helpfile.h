// The help file of a data-entry program (program name + ".HLP"): plain text in sections. A line
// "[general]" starts the general information about the program, "[field N]" the information on
// field N, "[hint N]" the one-line hint shown while field N is edited. Lines before the first
// section and lines starting with "#" are comments; trailing blanks are dropped. A line written
// in UTF-8 is read as such, any other as code page 437.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

struct HelpText {
    std::vector<std::string> general;
    std::map<int, std::vector<std::string>> fields;
    std::map<int, std::string> hints;
};

// Reads the text of a help file; a section heading that cannot be read is an error naming its
// line (std::invalid_argument).
HelpText parseHelpText(const std::string& text);

// The most a help file may hold (1 MB): the whole of it is kept in memory while the program
// runs, so a larger one is not read.
constexpr std::uintmax_t MostHelpFileBytes = 1024 * 1024;

// A help file as read: its text, or nothing when it is missing, cannot be read or is too
// large; for a file too large, the notice that the help window shows in place of its texts.
struct HelpFile {
    std::optional<HelpText> text;
    std::string notice;
};

HelpFile readHelpFile(const std::string& path);

}  // namespace velmo
