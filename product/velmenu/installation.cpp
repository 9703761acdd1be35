// Reading the installation file and filling the hand-over area from it.
#include "product/velmenu/installation.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "product/velmenu/menuitems.h"
#include "support/escape.h"
#include "support/files/networkmount.h"
#include "support/printer/printer.h"
#include "support/terminal/cp437.h"

namespace velmo {

namespace {

// These settings are kept as text under their own key, and take tries them only after the settings
// it names itself. Each name needs an entry in defaultTexts, and findTextMember has to know it,
// because fillHandOver copies the whole map through that function.
const char* const textMembers[] = {
    "PrinterErrorText", "WriteProtectedText", "NotReadyText",  "DiskFullText",  "TooManyFilesText",
    "DiskMediaText",    "FileNotFoundText",   "PageEjectText", "PageStartText", "ReportEndText"};

// The texts an installation has unless its file says otherwise.
std::map<std::string, std::string> defaultTexts() {
    // Since fillHandOver walks this map, a name left out here would keep whatever the loaded
    // hand-over area held whenever the installation file does not set it.
    return {
        {"PrinterErrorText", "Printer error.  Press <Enter> to go on or <Esc> to stop printing."},
        {"WriteProtectedText", "The disk or file is write-protected."},
        {"NotReadyText", "The disk or device is not ready."},
        {"DiskFullText", "The disk is full."},
        {"TooManyFilesText", "Too many files are open."},
        {"DiskMediaText", "The disk cannot be read or written."},
        {"FileNotFoundText", "A file was not found."},
        {"PageEjectText", "\f"},
        {"PageStartText", ""},
        {"ReportEndText", ""},
    };
}

// Strips blanks and tabs only, so readInstallation removes a carriage return itself. A text of
// nothing but blanks comes back empty.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One setting together with its place, so that a refusal can name both. The file name is held by
// reference: a Line must not outlive the path string it was made with.
struct Line {
    const std::string& file;
    int number;
    std::string key, value;

    // Being [[noreturn]], it lets the checks below end in a refusal without returning a value.
    [[noreturn]] void refuse(const std::string& why) const {
        throw InstallationError("The installation file " + file + ", line " +
                                std::to_string(number) + " (" + key + "): " + why);
    }
    int number16(int low, int high) const {
        int result = 0;
        const auto [rest, failure] =
            std::from_chars(value.data(), value.data() + value.size(), result);
        // from_chars takes no leading blank or plus sign and stops at the first character that
        // does not fit: "12x" leaves rest at the x and is refused. An empty value or one too large
        // for an int arrives here as a failure.
        if (failure != std::errc() || rest != value.data() + value.size() || result < low ||
            result > high) {
            refuse("expected a number from " + std::to_string(low) + " to " + std::to_string(high));
        }
        return result;
    }
    // "a, b" as two numbers.
    void pair(int (&into)[2], int high) const {
        // Splits at the first comma, so "1,2,3" leaves "2,3" as the second number, which number16
        // refuses. The temporary lines carry the same number and key, so the message still points
        // at the line in the file.
        const auto comma = value.find(',');
        if (comma == std::string::npos) refuse("expected two numbers separated by a comma");
        into[0] = Line{file, number, key, trim(value.substr(0, comma))}.number16(0, high);
        into[1] = Line{file, number, key, trim(value.substr(comma + 1))}.number16(0, high);
    }
    bool yes() const {
        // The words are compared exactly: "Yes" and an empty value are both refused.
        if (value == "1" || value == "yes" || value == "on") return true;
        if (value == "0" || value == "no" || value == "off") return false;
        refuse("expected yes or no");
    }
};

// Applies one setting to the result. Keys are compared with their exact case, and when a key is
// repeated the last line wins. A new setting needs its branch before the final else, which refuses
// whatever is left.
void take(Installation& result, const Line& line) {
    const std::string& key = line.key;
    const std::string& value = line.value;
    if (key == "DataPath") {
        result.dataPath = value;
        // The line number is kept for the folder check, which runs only after the whole file has
        // been read.
        result.dataPathLine = line.number;
    } else if (key == "Station") {
        // The station fills three characters of ParamBlock, and the menu also uses it as the
        // ending of the hand-over file's name.
        if (value.empty() || value.size() > 3) line.refuse("one to three letters or digits");
        // The unsigned type matters: std::isalnum is undefined for the negative values a plain
        // char can have.
        for (unsigned char c : value) {
            if (!std::isalnum(c)) line.refuse("one to three letters or digits");
        }
        result.station = value;
    } else if (key == "NetworkMode") {
        result.networkMode = line.number16(0, 255);
        result.networkModeLine = line.number;
    } else if (key == "AcceptNetworkFileSystem") {
        result.networkFileSystemAccepted = line.yes();
    } else if (key == "Company") {
        // The value is already in code page 437 here, so the size counts characters as the
        // programs hold them. The limit is the width of the company's place in ParamBlock.
        if (value.size() > 30) line.refuse("at most 30 characters");
        result.company = value;
    } else if (key == "HeadingColours") {
        line.pair(result.heading, 31);
    } else if (key == "BorderColour") {
        result.border = line.number16(0, 15);
    } else if (key == "NormalColours") {
        line.pair(result.normal, 31);
    } else if (key == "FieldColours") {
        line.pair(result.field, 31);
    } else if (key == "MessageColours") {
        line.pair(result.message, 31);
    } else if (key == "PromptColours") {
        line.pair(result.prompt, 31);
    } else if (key == "DateOrder") {
        result.dateOrder = line.number16(0, 255);
    } else if (key == "CursorLines") {
        line.pair(result.cursorLines, 31);
    } else if (key == "BillingInstalled") {
        result.billingInstalled = line.yes();
    } else if (key == "HistoryInstalled") {
        result.historyInstalled = line.yes();
    } else if (key == "Hints") {
        result.hints = line.yes();
    } else if (key == "HelpDisplayMode") {
        // The range keeps this to a single digit, as fillHandOver gives it one position. Going
        // through the number also turns "07" into "7".
        result.helpDisplayMode = std::to_string(line.number16(0, 9));
    } else if (key == "EntryKeys") {
        std::istringstream codes(value);
        std::string code;
        // Without this a second EntryKeys line would add to the codes of the first.
        result.entryKeys.clear();
        while (std::getline(codes, code, ',')) {
            // Each code becomes one byte, so four codes give a string of size 4. An empty code
            // between two commas is refused by number16.
            result.entryKeys +=
                static_cast<char>(Line{line.file, line.number, key, trim(code)}.number16(0, 255));
        }
        if (result.entryKeys.size() != 4) line.refuse("expected four key codes");
    } else if (key == "PrinterDevice") {
        // A CUPS queue that could never be printed to is told at once, not at the first report.
        if (isCupsDestination(value)) {
            const std::string problem = cupsCommand(value).problem;
            if (!problem.empty()) line.refuse(problem);
        }
        result.printerDevice = value;
    } else if (key == "Installed") {
        std::istringstream names(value);
        std::string name;
        // The last Installed line replaces earlier ones. One that names no program leaves the set
        // empty, which the menu takes as no restriction.
        result.installed.clear();
        while (names >> name) {
            if (!isMenuProgram(name)) line.refuse(name + " is not a program of the menu");
            result.installed.insert(name);
        }
    } else {
        for (const char* member : textMembers) {
            if (key == member) {
                result.texts[key] = value;
                return;
            }
        }
        line.refuse("not a setting of the installation file");
    }
}

// The folder and the printer are names of this machine's file system and commands, in its own
// characters: they are taken as written.
bool namesAFile(const std::string& key) {
    // Only the conversion to code page 437 is skipped for these two; their escapes are still
    // resolved.
    return key == "DataPath" || key == "PrinterDevice";
}

// Pads to at least four digits, so the euro sign is named U+20AC.
std::string codePointName(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

// Every program fails on a data folder that is not there: the menu refuses to start on one.
void checkDataFolder(const Installation& installation) {
    struct stat info {};
    std::string why;
    // stat follows symbolic links, so a link to a folder is accepted.
    if (::stat(installation.dataPath.c_str(), &info) != 0) {
        why = errno == ENOENT ? "does not exist"
                              : std::string("cannot be reached: ") + std::strerror(errno);
    } else if (!S_ISDIR(info.st_mode)) {
        why = "is not a folder";
    } else {
        return;
    }
    const std::string where =
        installation.dataPathLine > 0
            ? ", line " + std::to_string(installation.dataPathLine) + " (DataPath)"
            : " (DataPath, the folder of the file)";
    throw InstallationError("The installation file " + installation.path + where +
                            ": the data folder " + installation.dataPath + " " + why + ".");
}

// Stations on several hosts that mount one data folder over the network do not share the locks
// of its index files reliably: network mode refuses such a folder unless the file accepts it.
void checkDataFolderMount(const Installation& installation) {
    if (installation.networkMode == 0 || installation.networkFileSystemAccepted) return;
    const auto type = fileSystemType(installation.dataPath);
    // When the type cannot be told the name stays empty, and the folder is accepted.
    const std::string name = type ? networkFileSystemName(*type) : "";
    if (name.empty()) return;
    throw InstallationError(
        "The installation file " + installation.path + ", line " +
        std::to_string(installation.networkModeLine) + " (NetworkMode): the data folder " +
        installation.dataPath + " is on a network file system (" + name +
        "), where stations on several hosts do not share the locks of the index files safely. Keep "
        "the data folder on a disk of one host and run every station as a terminal "
        "session (ssh) on that host; to accept the risk, add the line "
        "AcceptNetworkFileSystem = yes (see \"Several hosts\" in installation.md).");
}

// Keeps the slash, so a file name can be appended directly: "/srv/velmo/velmo.conf" gives
// "/srv/velmo/", and a bare "velmo.conf" gives "./".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Positions count from 1. As many characters are replaced as are put in, so later positions do not
// shift; the caller pads the text to the full width of its field.
void putParam(std::string& block, int position, const std::string& text) {
    block.replace(position - 1, text.size(), text);
}

// Stores the code as one byte, not as digits: 15 becomes the single byte 0x0F.
void putCode(std::string& block, int position, int code) {
    block[position - 1] = static_cast<char>(code);
}

}  // namespace

Installation readInstallation(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InstallationError("The installation file " + path + " cannot be read.");
    Installation result;
    result.path = path;
    result.texts = defaultTexts();
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        // A file with DOS line ends would otherwise carry the carriage return into each value.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const std::string content = trim(text);
        // A # starts a comment only at the beginning of a line; further on it belongs to the
        // value.
        if (content.empty() || content[0] == '#') continue;
        // Only the first equals sign separates, so a value may contain others.
        const auto equals = content.find('=');
        if (equals == std::string::npos) {
            Line{path, number, content, ""}.refuse("expected Key = value");
        }
        std::string value;
        const std::string key = trim(content.substr(0, equals));
        // Trimming comes before the escapes are resolved, so a blank written as \x20 at the end of
        // a text is kept.
        const std::string written = trim(content.substr(equals + 1));
        // A value is read as UTF-8, or taken as code page 437 bytes when it is not UTF-8.
        char32_t missing = 0;
        const std::string bytes = namesAFile(key) ? written : textInCodePage(written, &missing);
        if (missing != 0) {
            Line{path, number, key, ""}.refuse("the character " + codePointName(missing) +
                                               " is not in code page 437");
        }
        // Escapes are resolved after the conversion, so a byte written as \x goes in as it stands
        // and is not converted.
        if (!unescapeText(bytes, value)) {
            Line{path, number, key, ""}.refuse("a \\x escape is not two hexadecimal digits");
        }
        take(result, Line{path, number, key, value});
    }
    // This has to come before the slash test, because back() must not be called on an empty
    // string.
    if (result.dataPath.empty()) result.dataPath = folderOf(path);
    if (result.dataPath.back() != '/') result.dataPath += '/';
    // The folder is checked after the last line because NetworkMode and AcceptNetworkFileSystem
    // may stand above or below DataPath.
    checkDataFolder(result);
    checkDataFolderMount(result);
    return result;
}

// Lays the installation's settings over an area that may come from an earlier program. It runs at
// each start of the menu, so a changed installation file takes effect then.
void fillHandOver(const Installation& installation, HandOverArea& area) {
    area.StartCode = "MENU";
    area.MenuProgram = "VELMENU";
    area.DataPath = installation.dataPath;
    area.BillingInstalled = installation.billingInstalled ? 1 : 0;
    area.HistoryInstalled = installation.historyInstalled ? 1 : 0;
    area.CursorStartLine = static_cast<int16_t>(installation.cursorLines[0]);
    area.CursorStopLine = static_cast<int16_t>(installation.cursorLines[1]);
    area.PrinterDevice = installation.printerDevice;
    area.MenuConfig = installation.path;
    for (const auto& [member, text] : installation.texts) *findTextMember(area, member) = text;

    std::string& block = area.ParamBlock;
    // The block needs its full length before the first put: putCode indexes it unchecked, and
    // replace throws when the position lies beyond the end.
    if (block.size() < ParamBlockLength) block.resize(ParamBlockLength, ' ');
    putCode(block, 1, installation.networkMode);
    std::string station = installation.station;
    // Padding also wipes a longer station left from before: "A1" is written as "A1" and a blank.
    station.resize(3, ' ');
    putParam(block, 2, station);
    putCode(block, 62, installation.heading[0]);
    putCode(block, 63, installation.heading[1]);
    putCode(block, 66, installation.border);
    putCode(block, 67, installation.normal[0]);
    putCode(block, 68, installation.normal[1]);
    putCode(block, 69, installation.field[0]);
    putCode(block, 70, installation.field[1]);
    putCode(block, 71, installation.message[0]);
    putCode(block, 72, installation.message[1]);
    putCode(block, 73, installation.prompt[0]);
    putCode(block, 74, installation.prompt[1]);
    putCode(block, 106, installation.dateOrder);
    std::string company = installation.company;
    company.resize(30, ' ');
    putParam(block, 130, company);
    putParam(block, 161, installation.billingInstalled ? "1" : " ");
    // Without an EntryKeys line positions 174 to 177 keep what the block already held.
    if (installation.entryKeys.size() == 4) putParam(block, 174, installation.entryKeys);
    // This flag is reversed: a blank means that hints are shown, X that they are not.
    putParam(block, 180, installation.hints ? " " : "X");
    putParam(block, 181, installation.helpDisplayMode);
}

}  // namespace velmo
