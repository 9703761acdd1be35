// Reading and writing the hand-over file.
#include "frame/handover.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>
#include <variant>

#include "support/escape.h"
#include "support/files/filesystem.h"
#include "support/files/ownedfd.h"
#include "support/files/wholefile.h"

namespace velmo {

// Positions count from 1, so position 174 reads ParamBlock[173]. A position below 1 or past the
// block's end reads as a blank; the first test also keeps a negative position from reaching the
// unsigned cast. The unsigned result keeps codes above 127 positive when compared with an int.
unsigned char HandOverArea::param(int position) const {
    if (position < 1 || static_cast<size_t>(position) > ParamBlock.size()) return ' ';
    return static_cast<unsigned char>(ParamBlock[position - 1]);
}

// Reading goes through param(), so positions beyond the block come back as blanks and the text has
// exactly `width` characters. A width of 0 gives an empty text.
std::string HandOverArea::paramText(int position, int width) const {
    std::string text;
    for (int i = 0; i < width; ++i) text += static_cast<char>(param(position + i));
    return text;
}

namespace {

using TextMember = std::string HandOverArea::*;
using NumberMember = int16_t HandOverArea::*;

// Ties a name in the file to a place in HandOverArea. Loading, saving and findTextMember all walk
// the same table, and the variant's alternative decides between text and number handling.
struct Member {
    const char* name;
    std::variant<TextMember, NumberMember> field;
};

// The plain members, in the order they are written.
const Member members[] = {
    {"StartCode", &HandOverArea::StartCode},
    {"ProgramTitle", &HandOverArea::ProgramTitle},
    {"ProgramName", &HandOverArea::ProgramName},
    {"NextProgram", &HandOverArea::NextProgram},
    {"ReportOptions", &HandOverArea::ReportOptions},
    {"PrinterErrorText", &HandOverArea::PrinterErrorText},
    {"WriteProtectedText", &HandOverArea::WriteProtectedText},
    {"NotReadyText", &HandOverArea::NotReadyText},
    {"DiskFullText", &HandOverArea::DiskFullText},
    {"TooManyFilesText", &HandOverArea::TooManyFilesText},
    {"DiskMediaText", &HandOverArea::DiskMediaText},
    {"FileNotFoundText", &HandOverArea::FileNotFoundText},
    {"DataPath", &HandOverArea::DataPath},
    {"BillingInstalled", &HandOverArea::BillingInstalled},
    {"HistoryInstalled", &HandOverArea::HistoryInstalled},
    {"CursorStopLine", &HandOverArea::CursorStopLine},
    {"CursorStartLine", &HandOverArea::CursorStartLine},
    {"ReindexRequestName", &HandOverArea::ReindexRequestName},
    {"CopyStatus", &HandOverArea::CopyStatus},
    {"ParamBlock", &HandOverArea::ParamBlock},
    {"MenuProgram", &HandOverArea::MenuProgram},
    {"PageEjectText", &HandOverArea::PageEjectText},
    {"PageStartText", &HandOverArea::PageStartText},
    {"ReportEndText", &HandOverArea::ReportEndText},
    {"CopyMode", &HandOverArea::CopyMode},
    {"PrinterDevice", &HandOverArea::PrinterDevice},
    {"MenuConfig", &HandOverArea::MenuConfig},
    {"PrintedJob", &HandOverArea::PrintedJob},
};

// The whole text must be a number: "12x", "+5", " 5" and "" fail. `value` counts only when the
// result is true, since a number out of range has already been stored in it.
bool parseNumber(const std::string& text, long& value, long low, long high) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [rest, error] = std::from_chars(begin, end, value);
    return error == std::errc() && rest == end && value >= low && value <= high;
}

// An indexed member "Name.N": the name and the index, or false.
bool splitIndex(const std::string& key, std::string& name, long& index) {
    // Splits at the first dot: "FileOpen.12" gives "FileOpen" and 12, while "A.1.2" fails because
    // "1.2" is not a whole number.
    const auto dot = key.find('.');
    if (dot == std::string::npos) return false;
    name = key.substr(0, dot);
    return parseNumber(key.substr(dot + 1), index, 0, 1000000);
}

// Takes one Member=value line into the area; false when the line cannot be read.
bool takeLine(HandOverArea& area, const std::string& line) {
    // Only the first equals sign separates, so a value may hold more of them; a line without a
    // name before it is refused.
    const auto equals = line.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    const std::string key = line.substr(0, equals);
    std::string value;
    if (!unescapeText(std::string_view(line).substr(equals + 1), value)) return false;

    for (const Member& member : members) {
        if (key != member.name) continue;
        if (auto text = std::get_if<TextMember>(&member.field)) {
            area.*(*text) = value;
            return true;
        }
        long number;
        // The range check comes before the narrowing cast, so 32768 refuses the line instead of
        // wrapping to a negative number.
        if (!parseNumber(value, number, INT16_MIN, INT16_MAX)) return false;
        area.*std::get<NumberMember>(member.field) = static_cast<int16_t>(number);
        return true;
    }

    std::string name;
    long index;
    // A dotted key with any other name falls through and ends up in Others.
    if (splitIndex(key, name, index)) {
        long number;
        if (name == "FileOpen") {
            // The file number is used directly as the subscript, unlike SecondCursorLines below,
            // whose 1 and 2 go to subscripts 0 and 1.
            if (index < 1 || index > HighestFileNumber) return false;
            if (!parseNumber(value, number, INT16_MIN, INT16_MAX)) return false;
            area.FileOpen[index] = static_cast<int16_t>(number);
            return true;
        }
        if (name == "SecondCursorLines") {
            if (index < 1 || index > 2) return false;
            if (!parseNumber(value, number, INT16_MIN, INT16_MAX)) return false;
            area.SecondCursorLines[index - 1] = static_cast<int16_t>(number);
            return true;
        }
    }
    if (key == "IndexDefinition") {
        // Only a value of exactly the block's size is taken, so the copy neither overruns the
        // block nor leaves part of it old.
        if (value.size() != area.IndexDefinitionBlock.size()) return false;
        std::memcpy(area.IndexDefinitionBlock.data(), value.data(), value.size());
        return true;
    }
    // An unknown key is kept with its value, in order of arrival, and saveHandOver writes it out
    // again, so it survives a load and a save.
    area.Others.emplace_back(key, value);
    return true;
}

}  // namespace

// The pointer leads into `area` itself and lives no longer than it. Number members, indexed
// members and entries of Others give null.
std::string* findTextMember(HandOverArea& area, const std::string& name) {
    for (const Member& member : members) {
        auto text = std::get_if<TextMember>(&member.field);
        if (text && name == member.name) return &(area.*(*text));
    }
    return nullptr;
}

HandOverArea loadHandOver(const std::string& path) {
    HandOverArea area;
    std::string text;
    // An empty path counts as a missing file, and both give an area with its initial values; any
    // other read failure throws.
    if (const int failure = path.empty() ? ENOENT : readWholeFile(path, text)) {
        if (failure == ENOENT) return area;
        throw HandOverError("The hand-over file " + path +
                            " cannot be read: " + failureText(failure));
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!takeLine(area, line)) {
            throw HandOverError("The hand-over file " + path + " is damaged at line " +
                                std::to_string(number) + ": " + escapeText(line));
        }
    }
    // A shorter block is filled up with blanks, the same value param() gives beyond the end; a
    // longer one keeps its length.
    if (area.ParamBlock.size() < ParamBlockLength) area.ParamBlock.resize(ParamBlockLength, ' ');
    return area;
}

void saveHandOver(const HandOverArea& area, const std::string& path) {
    std::ostringstream out;
    for (const Member& member : members) {
        out << member.name << '=';
        if (auto text = std::get_if<TextMember>(&member.field)) {
            out << escapeText(area.*(*text));
        } else {
            out << area.*std::get<NumberMember>(member.field);
        }
        out << '\n';
    }
    for (int i = 0; i < 2; ++i)
        out << "SecondCursorLines." << i + 1 << '=' << area.SecondCursorLines[i] << '\n';
    for (size_t n = 1; n < area.FileOpen.size(); ++n) {
        // Zero entries are left out; on loading, such a number keeps what a new HandOverArea
        // holds.
        if (area.FileOpen[n] != 0) out << "FileOpen." << n << '=' << area.FileOpen[n] << '\n';
    }
    out << "IndexDefinition="
        << escapeText(
               std::string_view(reinterpret_cast<const char*>(area.IndexDefinitionBlock.data()),
                                area.IndexDefinitionBlock.size()))
        << '\n';
    for (const auto& [key, value] : area.Others) out << key << '=' << escapeText(value) << '\n';

    const std::string text = out.str();
    // The new file is made under a name of its own, anew: whatever stands there goes first.
    const std::string temporary = path + ".new";
    FileSystem& fs = fileSystem();
    fs.unlink(temporary);
    // O_EXCL makes the open fail if the name still exists, which also covers an unlink that did
    // not succeed.
    OwnedFd fd(fs.open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0600));
    // A short write counts as a failure; the rest is not tried again.
    bool written = fd.isOpen() && fs.write(fd.get(), text.data(), text.size()) ==
                                      static_cast<ssize_t>(text.size());
    // The data is synced before the rename, so the final name is not given to contents still
    // waiting to reach the disk.
    written = fd.isOpen() && fs.fsync(fd.get()) == 0 && written;
    fd.close();
    // After a failed write the rename is not attempted, and the previous file at `path` stays as
    // it was.
    if (!written || fs.rename(temporary, path) != 0) {
        // The unlink may change errno, so the value is kept for the message and put back for the
        // caller.
        const int saved = errno;
        fs.unlink(temporary);
        errno = saved;
        throw HandOverError("The hand-over file " + path +
                            " cannot be written: " + failureText(saved));
    }
}

}  // namespace velmo
