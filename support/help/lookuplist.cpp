// The look-up list: the values of a field from the keys of the listed file, each with the name
// its record holds.
#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "support/help/helpservices.h"
#include "support/records/recordservice.h"
#include "support/services/screensave.h"
#include "support/terminal/console.h"

namespace velmo {

namespace {

constexpr int Left = 10, Right = 71;
constexpr int Width = Right - Left - 3;
constexpr int MostRows = 12;
// A list longer than this is cut: a look-up is for the few values of a code file.
constexpr std::size_t MostEntries = 2000;

struct Entry {
    std::string value;  // the key after the prefix
    std::string name;   // from the record
};

class ListedFile {
  public:
    explicit ListedFile(const LookUpFile& file) : file_(file) {
        request_.StateHandle = file.StateHandle;
        request_.OpenHandle = file.OpenHandle;
        request_.KeyNumber = 0;
    }
    // Status of the operation; error is the record service's error number, if any.
    int16_t perform(int16_t operation, int16_t& error) {
        request_.Operation = operation;
        const RecordContext context{"", nullptr, nullptr};
        RecordService::get().perform(request_, context);
        error = request_.ErrorNumber;
        return error != 0 ? int16_t{-1} : request_.Status;
    }
    const std::string& key() const { return request_.RecordKey; }
    // The name in the record read, when its buffer and the name's place are known.
    std::string name() const {
        if (file_.DataFileNumber == 0 || file_.NameStart < 1 || file_.NameWidth < 1) return {};
        try {
            const std::string& record = RecordService::get().buffer(file_.DataFileNumber);
            const auto start = static_cast<std::size_t>(file_.NameStart - 1);
            if (start >= record.size()) return {};
            return record.substr(start, static_cast<std::size_t>(file_.NameWidth));
        } catch (const std::out_of_range&) {
            return {};  // a number that names no open file: the values alone
        }
    }

  private:
    LookUpFile file_;
    RecordRequest request_;
};

std::string printable(std::string text) {
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

// The entries in key order; error is set when a read failed.
std::vector<Entry> entriesOf(const LookUpRange& range, int16_t& error) {
    std::vector<Entry> entries;
    ListedFile file(range.file);
    for (int16_t status = file.perform(op::First, error);
         status == 0 && entries.size() < MostEntries; status = file.perform(op::Next, error)) {
        if (file.perform(op::CurrentKey, error) != 0) break;
        const std::string key = file.key();
        if (key.rfind(range.prefix, 0) != 0) {
            if (key > range.prefix) break;  // past the keys of the prefix
            continue;
        }
        const std::string value = key.substr(range.prefix.size());
        if (!range.low.empty() && value.compare(0, range.low.size(), range.low) < 0) continue;
        if (!range.high.empty() && value.compare(0, range.high.size(), range.high) > 0) break;
        entries.push_back({printable(value), printable(file.name())});
    }
    return entries;
}

std::string fitted(std::string text, std::size_t length) {
    text.resize(length, ' ');
    return text;
}

std::string capitals(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The first entry whose value begins with the text (in capitals or not), or -1.
int firstBeginningWith(const std::vector<Entry>& entries, const std::string& text) {
    const std::string wanted = capitals(text);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (capitals(entries[i].value).rfind(wanted, 0) == 0) return static_cast<int>(i);
    return -1;
}

bool typedCharacter(const std::string& key) {
    return key.size() == 1 && static_cast<unsigned char>(key[0]) >= ' ' && key[0] != '\x7f';
}

}  // namespace

int16_t HelpServices::lookUp(Screen& screen, EditorKeyboard& keyboard, const LookUpRange& range,
                             int row, std::string& text) const {
    if (!range.file.listed()) return 0;
    int16_t error = 0;
    const std::vector<Entry> entries = entriesOf(range, error);
    if (error != 0) return error;
    const unsigned char normal = screen.attribute();
    const CursorState cursor = screen.cursor();

    const int count = static_cast<int>(entries.size());
    const int rows = std::clamp(count, 1, MostRows);
    // Below the field when there is room, else above it.
    const int top = row + 1 + rows + 1 <= 23 ? row + 1 : std::max(3, row - rows - 2);
    const int bottom = top + rows + 1;
    const std::string value = text.substr(0, text.find_last_not_of(' ') + 1);
    int chosen = value.empty() ? 0 : std::max(0, firstBeginningWith(entries, value));
    std::string typed;  // the start of a value, typed to go to it
    int shownFirst = 0;
    for (;;) {
        if (chosen < shownFirst) shownFirst = chosen;
        if (chosen >= shownFirst + rows) shownFirst = chosen - rows + 1;
        screen.setColour(colours.foreground, colours.background);
        drawWindowBox(screen, top, Left, bottom, Right);
        screen.write(bottom, Left + 2, " <Enter>=Take  <Esc>=Return ");
        const std::string going =
            typed.empty() ? " Type a code to go to it " : " Go to: " + typed + " ";
        screen.write(bottom, Right - 1 - static_cast<int>(going.size()), going);
        if (count == 0) screen.write(top + 1, Left + 2, "No values to choose from.");
        for (int i = 0; i < rows && shownFirst + i < count; ++i) {
            const Entry& entry = entries[static_cast<std::size_t>(shownFirst + i)];
            const bool highlighted = shownFirst + i == chosen;
            if (highlighted) {
                screen.setColour(colours.highlightForeground, colours.highlightBackground);
            } else {
                screen.setColour(colours.foreground, colours.background);
            }
            screen.write(top + 1 + i, Left + 2, fitted(entry.value + "  " + entry.name, Width));
        }
        screen.showCursor(false);

        const std::string key = keyboard.readKey();
        if (key == "\x1b") break;
        if (key == "\r" && count > 0) {
            text = fitted(entries[static_cast<std::size_t>(chosen)].value, text.size());
            break;
        }
        const int last = std::max(0, count - 1);
        if (typedCharacter(key)) {
            const int at = firstBeginningWith(entries, typed + key);
            if (at < 0) {
                keyboard.bell();
            } else {
                typed += key;
                chosen = at;
            }
            continue;
        }
        if (key == "\b") {
            if (typed.empty()) {
                keyboard.bell();
            } else {
                typed.pop_back();
                chosen = typed.empty() ? chosen : firstBeginningWith(entries, typed);
            }
            continue;
        }
        typed.clear();
        if (key == extendedKey(scan::Down)) {
            chosen = std::min(chosen + 1, last);
        } else if (key == extendedKey(scan::Up)) {
            chosen = std::max(chosen - 1, 0);
        } else if (key == extendedKey(scan::PgDn)) {
            chosen = std::min(chosen + rows, last);
        } else if (key == extendedKey(scan::PgUp)) {
            chosen = std::max(chosen - rows, 0);
        } else if (key == extendedKey(scan::Home)) {
            chosen = 0;
        } else if (key == extendedKey(scan::End)) {
            chosen = last;
        } else {
            keyboard.bell();
        }
    }
    screen.setAttribute(normal);
    screen.locate(cursor.row, cursor.column);
    screen.showCursor(cursor.visible);
    return 0;
}

}  // namespace velmo
