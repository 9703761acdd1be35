// The report year of the run control.
#include "frame/reportyear.h"

#include <algorithm>
#include <cctype>

#include "frame/numbers.h"

namespace velmo {

namespace {

// Tests whether a text is a two- or four-digit year and reduces a year field to its last two
// digits, trimming blanks first only for the latter.
std::string_view withoutBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool isYearText(std::string_view text) {
    return (text.size() == 2 || text.size() == 4) &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

int lastTwoYearDigits(std::string_view yearField) {
    const std::string_view year = withoutBlanks(yearField);
    // "1987" starts at 2 and gives 87; a single digit is taken whole, and a blank field reads as
    // 0.
    return static_cast<int>(readNumber(year.substr(year.size() < 2 ? 0 : year.size() - 2)));
}

}  // namespace velmo
