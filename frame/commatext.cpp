// The reader of comma-separated text.
#include "frame/commatext.h"

namespace velmo {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Steps over one line end (CR LF, LF or CR alone).
void skipLineEnd(std::string_view text, size_t& at) {
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
}

// Reads one field from `at`; leaves `at` after the comma or the line end that ended it.
std::string readField(std::string_view text, size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::string field;
    if (at < text.size() && text[at] == '"') {
        const size_t close = text.find('"', at + 1);
        const size_t end = close == std::string_view::npos ? text.size() : close;
        field = std::string(text.substr(at + 1, end - at - 1));
        at = end == text.size() ? end : end + 1;
        // Whatever follows the closing quote up to the field's end is not part of the field.
        while (at < text.size() && text[at] != ',' && !isLineEnd(text[at])) ++at;
    } else {
        while (at < text.size() && text[at] != ',' && !isLineEnd(text[at])) field += text[at++];
    }
    if (at < text.size() && text[at] == ',')
        ++at;
    else
        skipLineEnd(text, at);
    return field;
}

}  // namespace

std::optional<std::vector<std::string>> readCommaFields(std::string_view text, size_t count) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (fields.size() < count) {
        if (at >= text.size()) return std::nullopt;
        fields.push_back(readField(text, at));
    }
    return fields;
}

std::vector<std::vector<std::string>> readCommaLines(std::string_view text) {
    std::vector<std::vector<std::string>> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && !isLineEnd(text[end])) ++end;
        const std::string_view line = text.substr(start, end - start);
        std::vector<std::string> fields;
        size_t at = 0;
        while (at < line.size()) fields.push_back(readField(line, at));
        if (!line.empty() && line.back() == ',') fields.emplace_back();
        lines.push_back(std::move(fields));
        start = end;
        skipLineEnd(text, start);
    }
    return lines;
}

}  // namespace velmo
