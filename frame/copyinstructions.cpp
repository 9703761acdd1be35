// Writing and reading the copy instruction file.
#include "frame/copyinstructions.h"

#include <cctype>

#include "frame/commatext.h"
#include "frame/records.h"

namespace velmo {

std::string copyInstructionFileName(const std::string& station) {
    return "KVXCOPY." + station;
}

std::vector<CopyInstruction> masterCopyInstructions() {
    return {{"THMASTER.DAT", "THMSTNEW.DAT", TimeHistoryRecord::Length},
            {"THMASTER.IDX", "THMSTNEW.IDX", 256}};
}

// One line per copy, such as "THMASTER.IDX","THMSTNEW.IDX",256 with CR LF, which
// readCopyInstructions takes back. Names are written unescaped, so they must hold no quote.
std::string copyInstructionText(const std::vector<CopyInstruction>& instructions) {
    std::string text;
    for (const CopyInstruction& line : instructions) {
        text += "\"" + line.source + "\",\"" + line.destination + "\"," +
                std::to_string(line.length) + "\r\n";
    }
    return text;
}

// The name is split at its first dot, so a second dot lands in the extension and fails the
// letter-and-digit test, as do path separators, colons and blanks. The extension may be missing.
bool isPlainFileName(const std::string& name) {
    const auto dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto alnum = [](const std::string& part) {
        for (unsigned char c : part) {
            if (!std::isalnum(c)) return false;
        }
        return true;
    };
    return !base.empty() && base.size() <= 8 && extension.size() <= 3 && alnum(base) &&
           alnum(extension);
}

// One bad line rejects the whole text, so a caller never gets part of a list. Empty lines are
// skipped, and an empty text gives an empty list, not a failure.
std::optional<std::vector<CopyInstruction>> readCopyInstructions(std::string_view text) {
    std::vector<CopyInstruction> instructions;
    for (const auto& fields : readCommaLines(text)) {
        if (fields.empty()) continue;
        if (fields.size() != 3) return std::nullopt;
        const std::string& length = fields[2];
        // Five digits allow at most 99999, which keeps std::stoi below from overflowing.
        if (length.empty() || length.size() > 5) return std::nullopt;
        for (unsigned char c : length) {
            if (!std::isdigit(c)) return std::nullopt;
        }
        CopyInstruction line{fields[0], fields[1], std::stoi(length)};
        if (!isPlainFileName(line.source) || !isPlainFileName(line.destination) ||
            line.source == line.destination)
            return std::nullopt;
        instructions.push_back(line);
    }
    return instructions;
}

}  // namespace velmo
