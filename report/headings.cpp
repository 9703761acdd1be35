// Month tables, date and time texts, and the two standard heading lines of a report.
#include "report/headings.h"

#include <algorithm>
#include <cstdio>

namespace velmo {

namespace {

// The two leading blanks let month m start at offset 3 * m - 1: January at 2, December at 35.
constexpr std::string_view Abbreviations = "  JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

constexpr int16_t Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Hyphens pad each name to nine characters, so headings keep their width from month to month.
constexpr const char* Names[12] = {"-JANUARY-", "FEBRUARY-", "--MARCH--", "--APRIL--",
                                   "---MAY---", "--JUNE---", "--JULY---", "-AUGUST--",
                                   "SEPTEMBER", "-OCTOBER-", "NOVEMBER-", "DECEMBER-"};

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Writes text over a line from a 1-based column.
void writeOver(std::string& line, int column, std::string_view text) {
    // Overwrites as many characters as the text has, so the line keeps its length as long as the
    // text ends within it.
    line.replace(column - 1, text.size(), text);
}

std::string_view trimmedBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // The result is a view into the argument, which must outlive it.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

MonthTables monthTables() {
    MonthTables tables;
    for (int entry = 1; entry <= 23; ++entry) {
        // Entry 13 wraps to index 0, January again, and entry 23 to index 10, November.
        tables.days[entry] = Days[(entry - 1) % 12];
        tables.names[entry] = Names[(entry - 1) % 12];
    }
    return tables;
}

std::string monthAbbreviation(int month) {
    // Three blanks keep the date text at its usual length for a month out of range.
    if (month < 1 || month > 12) return "   ";
    return std::string(Abbreviations.substr(3 * month - 1, 3));
}

std::string dateText(const DateTime& now) {
    return twoDigits(now.day) + monthAbbreviation(now.month) + twoDigits(now.year % 100) + " ";
}

std::string timeText(const DateTime& now) {
    return twoDigits(now.hour) + ":" + twoDigits(now.minute);
}

HeadingLines buildHeadings(std::string_view title, int leftMargin, std::string_view code,
                           std::string_view company, int width) {
    const int L = leftMargin;
    const int W = width;
    HeadingLines lines;

    // The 22 makes the line W long: L - 1 blanks, 14 characters of date and time fields and 9 of
    // page text. With L = 1 and W = 80 the gap is 57. A width below L + 22 gives a longer line.
    lines.HeadingLine1 = std::string(L - 1, ' ') + R"(\     \  \   \)" +
                         std::string(std::max(W - L - 22, 0), ' ') + "Page ####";
    const int titleLength = static_cast<int>(title.size());
    const int titleColumn = (W - titleLength) / 2 + 1;
    // Keeps at least two blanks between the title and the fields on either side; otherwise the
    // title is left out. With W = 80 and L = 1, a 20-character title goes to column 31.
    if (titleLength + titleColumn <= W - 10 && titleColumn >= L + 16) {
        writeOver(lines.HeadingLine1, titleColumn, title);
    }

    lines.HeadingLine2 = std::string(W, ' ');
    writeOver(lines.HeadingLine2, L, code.substr(0, 2));
    std::string name(company);
    // NULs become blanks first, so that the trimming below removes them at the ends too.
    std::replace(name.begin(), name.end(), '\0', ' ');
    const std::string_view trimmed = trimmedBlanks(name);
    const int nameLength = static_cast<int>(trimmed.size());
    const int nameColumn = (W - nameLength) / 2 + 1;
    // Leaves at least two blanks after the two-character code; a name that fails the test is
    // omitted, not cut.
    if (nameLength + nameColumn < W && nameColumn > L + 3) {
        writeOver(lines.HeadingLine2, nameColumn, trimmed);
    }
    return lines;
}

}  // namespace velmo
