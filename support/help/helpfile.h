// The help file of a data-entry program (program name + ".HLP"): plain text in sections. A line
// "[general]" starts the general information about the program, "[field N]" the information on
// field N, "[hint N]" the one-line hint shown while field N is edited. Lines before the first
// section and lines starting with "#" are comments; trailing blanks are dropped.
#pragma once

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

// The help file at the path, or nothing when it is missing or cannot be read.
std::optional<HelpText> readHelpFile(const std::string& path);

}  // namespace velmo
