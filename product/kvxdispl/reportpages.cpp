// Cutting a report file into pages.
#include "product/kvxdispl/reportpages.h"

namespace velmo {

namespace {

// Cuts a report first at each eject text, which is itself dropped, and then each part into pages
// of at most PageLineLimit lines. Blank pages are removed from the end only, and one page always
// remains, so callers may index the first without a check.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        // A line feed at the very end adds no empty line after it.
        start = end + 1;
    }
    return lines;
}

bool isBlank(const ReportPage& page) {
    for (const std::string& line : page) {
        if (line.find_first_not_of(" \r\f") != std::string::npos) return false;
    }
    return true;
}

}  // namespace

std::vector<ReportPage> splitPages(const std::string& bytes, const std::string& pageEjectText) {
    std::vector<std::string> parts;
    if (pageEjectText.empty()) {
        parts.push_back(bytes);
    } else {
        size_t start = 0;
        for (;;) {
            const size_t at = bytes.find(pageEjectText, start);
            if (at == std::string::npos) break;
            parts.push_back(bytes.substr(start, at - start));
            start = at + pageEjectText.size();
        }
        // The text after the last eject, or the whole report when none was found.
        parts.push_back(bytes.substr(start));
    }
    std::vector<ReportPage> pages;
    for (const std::string& part : parts) {
        const std::vector<std::string> lines = splitLines(part);
        // The second condition lets an empty part through once, giving an empty page. A part of 70
        // lines gives pages of 66 and 4.
        for (size_t first = 0; first < lines.size() || first == 0; first += PageLineLimit) {
            const size_t end = std::min(lines.size(), first + PageLineLimit);
            pages.emplace_back(lines.begin() + static_cast<long>(std::min(first, end)),
                               lines.begin() + static_cast<long>(end));
            if (lines.empty()) break;
        }
    }
    while (pages.size() > 1 && isBlank(pages.back())) pages.pop_back();
    return pages;
}

}  // namespace velmo
