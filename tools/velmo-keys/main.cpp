// velmo-keys: for administrators setting up a terminal. Shows, on the programs' own 80 x 25
// screen, the codes each key pressed arrives as ("0,59" for F1, "13" for Enter), so that a
// terminal whose keys do not arrive can be found out. Esc pressed twice ends it.
#include <cstdio>
#include <deque>
#include <string>

#include "support/commandline.h"
#include "support/terminal/console.h"

namespace velmo {
namespace {

// Shows the bytes that each key press delivers, one line a key, until Esc arrives twice in a row.
// run draws the fixed frame once, then reads a key, turns it into codes and a name, adds that line
// to a short list and redraws the list. The list and the mark for a pending Esc live in run and
// are handed to drawList, which keeps nothing itself.
const char* const Usage =
    "Usage: velmo-keys\n"
    "Shows, on the programs' own 80 x 25 screen, the codes each key pressed arrives as\n"
    "(0,59 for F1, 13 for Enter), to find out which keys a terminal does not send as the\n"
    "programs expect. Press Esc twice to end. See man velmo-keys.\n"
    "  --help     shows this text\n"
    "  --version  shows the version\n";

// Rows 6 to 22 hold 17 lines; run limits its list by the same two constants.
constexpr int FirstListRow = 6;
constexpr int LastListRow = 22;

// "0,59" for F1, "13" for Enter: the codes of a key, as the programs receive them.
std::string keyCodes(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (!out.empty()) out += ',';
        // Without the cast, bytes above 127 could come out negative where char is signed: 225
        // would show as -31.
        out += std::to_string(static_cast<unsigned char>(c));
    }
    return out;
}

// The key's name as key scripts write it, where it has one.
std::string keyName(const std::string& key) {
    static const struct {
        int scanCode;
        const char* name;
    } extended[] = {{scan::Home, "Home"}, {scan::Up, "Up"},          {scan::PgUp, "PgUp"},
                    {scan::Left, "Left"}, {scan::Right, "Right"},    {scan::End, "End"},
                    {scan::Down, "Down"}, {scan::PgDn, "PgDn"},      {scan::Ins, "Ins"},
                    {scan::Del, "Del"},   {scan::BackTab, "BackTab"}};
    // Function and cursor keys arrive as two bytes, a zero and then the scan code.
    if (key.size() == 2 && key[0] == '\0') {
        const int code = static_cast<unsigned char>(key[1]);
        // F1 has scan code 59 and the others follow one by one, so 59 - 58 gives F1 and 68 gives
        // F10.
        if (code >= scan::F1 && code <= scan::F10) return "F" + std::to_string(code - 58);
        for (const auto& e : extended) {
            if (e.scanCode == code) return e.name;
        }
        // An extended key without a name still gets its line, with the codes alone.
        return "";
    }
    // Empty or longer input has no name; past this point key[0] is the whole key.
    if (key.size() != 1) return "";
    switch (key[0]) {
        case 27:
            return "Esc";
        case 13:
            return "Enter";
        case 9:
            return "Tab";
        case 8:
            return "Bksp";
        case ' ':
            return "blank";
        default:
            // Other control codes stay unnamed, as they are no printable text. The cast keeps
            // characters above 127 from counting as below 32.
            return static_cast<unsigned char>(key[0]) < 32 ? "" : key;
    }
}

void drawFrame(Screen& screen) {
    screen.setColour(7, 0);
    screen.clear();
    screen.setColour(15, 1);
    // Colours the whole first row, so that the title written over it stands in a full bar.
    screen.write(1, 1, std::string(ScreenColumns, ' '));
    screen.write(1, 3, "velmo-keys: the codes the programs receive");
    screen.setColour(7, 0);
    screen.write(3, 3, "Press a key to see its codes. Press Esc twice to end.");
    // Key stands 11 characters after Codes, the width to which run fills the codes.
    screen.write(5, 3, "Codes      Key");
    screen.showCursor(false);
}

// Rewrites every list row and the hint, so the frame need not be drawn again.
void drawList(Screen& screen, const std::deque<std::string>& lines, bool escPending) {
    screen.setColour(7, 0);
    for (int row = FirstListRow; row <= LastListRow; ++row) {
        const std::size_t index = static_cast<std::size_t>(row - FirstListRow);
        std::string line = index < lines.size() ? lines[index] : std::string();
        // Blanks wipe out what the row showed before, and a longer line is cut. From column 3,
        // ScreenColumns - 2 characters end at the last column.
        line.resize(ScreenColumns - 2, ' ');
        screen.write(row, 3, line);
    }
    std::string hint = escPending ? "Press Esc again to end." : "";
    hint.resize(ScreenColumns - 2, ' ');
    screen.write(24, 3, hint);
}

int run() {
    Console& console = Console::get();
    Screen& screen = console.screen();
    drawFrame(screen);
    std::deque<std::string> lines;
    bool escPending = false;
    drawList(screen, lines, escPending);
    for (;;) {
        const std::string key = console.readKey();
        // Must be tested before escPending is set anew, or the first Esc would already end the
        // program. Esc, a, Esc goes on, because the a clears the mark.
        if (key == "\x1b" && escPending) break;
        escPending = key == "\x1b";
        std::string line = keyCodes(key);
        line.resize(11, ' ');
        lines.push_back(line + keyName(key));
        // The 18th key pushes out the first. drawList shows the list from its front, so without
        // this new keys would never appear.
        if (lines.size() > static_cast<std::size_t>(LastListRow - FirstListRow + 1))
            lines.pop_front();
        drawList(screen, lines, escPending);
    }
    console.shutdown();
    return 0;
}

}  // namespace
}  // namespace velmo

int main(int argc, char** argv) {
    // Answered before run first asks for the Console, so help and version do not go through the
    // key screen.
    if (const auto answered = velmo::answerCommandLine(argc, argv, {"velmo-keys", velmo::Usage}))
        return *answered;
    return velmo::run();
}
