// Reading a help file.
#include "support/help/helpfile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/terminal/cp437.h"

namespace velmo {

namespace {

std::string withoutTrailingBlanks(std::string line) {
    // The carriage return of a CR LF line goes first, because the search for the last non-blank
    // would otherwise stop at it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto last = line.find_last_not_of(' ');
    line.resize(last == std::string::npos ? 0 : last + 1);
    return line;
}

// "[field 3]" gives 3 for the word "field"; -1 when the heading is of another word.
int numberOf(const std::string& heading, const std::string& word, int lineNumber) {
    const std::string start = "[" + word + " ";
    if (heading.rfind(start, 0) != 0) return -1;
    // Relies on the caller having checked the closing bracket: "[field 12]" has 10 characters and
    // start has 7, which leaves 10 - 7 - 1 = 2 digits, "12".
    const std::string digits = heading.substr(start.size(), heading.size() - start.size() - 1);
    // Three digits at most keep stoi in range, so numbers run from 0 to 999; a sign or an inner
    // blank is refused too.
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("line " + std::to_string(lineNumber) + ": \"" + heading +
                                    "\" needs a field number");
    return std::stoi(digits);
}

}  // namespace

HelpText parseHelpText(const std::string& text) {
    HelpText help;
    // At most one of section and hint is set, and both are null before the first heading, which
    // drops the lines there. They may point into the maps because a std::map does not move its
    // elements when others are added.
    std::vector<std::string>* section = nullptr;
    std::string* hint = nullptr;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = withoutTrailingBlanks(textInCodePage(line));
        if (!line.empty() && line[0] == '#') continue;
        if (!line.empty() && line[0] == '[' && line.back() == ']') {
            section = nullptr;
            hint = nullptr;
            if (line == "[general]") {
                section = &help.general;
            } else if (const int field = numberOf(line, "field", number); field >= 0) {
                // A heading that comes twice finds the same entry, so its lines are added to the
                // earlier ones.
                section = &help.fields[field];
            } else if (const int hinted = numberOf(line, "hint", number); hinted >= 0) {
                hint = &help.hints[hinted];
            } else {
                throw std::invalid_argument("line " + std::to_string(number) +
                                            ": unknown section " + line);
            }
            continue;
        }
        if (section) section->push_back(line);
        // The first line that is not blank becomes the hint; later lines are ignored.
        if (hint && hint->empty()) *hint = line;
    }
    // Blank lines at the end of a section are only the space before the next heading.
    const auto trim = [](std::vector<std::string>& block) {
        while (!block.empty() && block.back().empty()) block.pop_back();
    };
    trim(help.general);
    for (auto& [field, block] : help.fields) trim(block);
    return help;
}

HelpFile readHelpFile(const std::string& path) {
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    // A missing file ends here with neither text nor notice, as does an unreadable one below; a
    // file that is too large gives a notice.
    if (failure) return {};
    if (size > MostHelpFileBytes) {
        const std::string name = path.substr(path.rfind('/') + 1);
        return {std::nullopt, "The help file " + name +
                                  " is larger than 1 MB (1,048,576 bytes) and was not read."};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return {};
    try {
        return {parseHelpText(text.str()), {}};
    } catch (const std::invalid_argument&) {
        // One bad heading discards the whole file, and the message with its line number is not
        // passed on.
        return {};
    }
}

}  // namespace velmo
