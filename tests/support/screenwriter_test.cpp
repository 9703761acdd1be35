// What the real-terminal back-end sends for a change of the screen model, from the terminal's
// own description: a typed character is the character alone, a move of the cursor one placement,
// the first draw a clear in the normal colours, and the looks as the terminal can show them.
// The tests run in the C locale, where the line drawing characters are the terminal's own.
#include "support/terminal/screenwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace velmo {
namespace {

// A writer for a terminal type of 80 x 25.
struct Terminal {
    explicit Terminal(const char* type) {
        loaded = controls.load(-1, type);
        glyphs = makeGlyphTable(controls.alternatePairs);
        writer = std::make_unique<ScreenWriter>(controls, glyphs);
        writer->setSize(ScreenRows, ScreenColumns);
    }
    std::string update(const Screen& screen) {
        return writer->update(screen.cells(), screen.cursor());
    }

    bool loaded = false;
    TerminalControls controls;
    GlyphTable glyphs{};
    std::unique_ptr<ScreenWriter> writer;
};

// Two labels and their empty fields of eight cells, yellow on blue, the cursor at the first.
Screen fieldScreen() {
    Screen screen;
    screen.write(5, 6, "Client code");
    screen.write(6, 6, "Job number");
    screen.setColour(14, 1);
    screen.write(5, 36, "        ");
    screen.write(6, 36, "        ");
    screen.setColour(7, 0);
    screen.locate(5, 36);
    return screen;
}

// Types a character as the line editor does: the character at the cursor in the field's
// colours, the cursor one on.
void type(Screen& screen, char c) {
    const CursorState cursor = screen.cursor();
    const unsigned char attribute = screen.attribute();
    screen.setColour(14, 1);
    screen.write(cursor.row, cursor.column, std::string(1, c));
    screen.setAttribute(attribute);
}

TEST(ScreenWriter, AKeystrokeSendsWhatItChangesAndAtMostOneCursorPlacement) {
    using Change = std::function<void(Screen&)>;
    struct Case {
        const char* keystroke;
        Change before;     // drawn first
        Change change;     // the keystroke's change, drawn once
        std::string sent;  // on xterm-256color
    };
    const Change none = [](Screen&) {};
    const Case cases[] = {
        {"a typed character", none, [](Screen& s) { type(s, 'A'); }, "A"},
        {"three typed characters in one draw", none,
         [](Screen& s) {
             type(s, 'A');
             type(s, 'B');
             type(s, 'C');
         },
         "ABC"},
        {"a character typed without echo: the cell written again as it is", none,
         [](Screen& s) { s.locate(5, 37); }, " "},
        {"Backspace over a typed character", [](Screen& s) { type(s, 'A'); },
         [](Screen& s) {
             s.setColour(14, 1);
             s.write(5, 36, " ");
             s.locate(5, 36);
         },
         "\b \b"},
        {"Home from four cells on", [](Screen& s) { s.locate(5, 40); },
         [](Screen& s) { s.locate(5, 36); }, "\b\b\b\b"},
        {"End, four cells on", none, [](Screen& s) { s.locate(5, 40); }, "    "},
        {"Enter: the move to the field on the next row", none, [](Screen& s) { s.locate(6, 36); },
         "\x1b[6;36H"},
        {"the cursor hidden", none, [](Screen& s) { s.showCursor(false); }, "\x1b[?25l"},
        {"nothing", none, none, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keystroke);
        Terminal terminal("xterm-256color");
        ASSERT_TRUE(terminal.loaded);
        Screen screen = fieldScreen();
        terminal.update(screen);
        c.before(screen);
        terminal.update(screen);
        c.change(screen);
        EXPECT_EQ(terminal.update(screen), c.sent);
    }
}

// Whatever the last draw wrote elsewhere, the next character typed in the field is sent alone:
// the draw before left the terminal in the colours of the cell under the cursor.
TEST(ScreenWriter, ATypedCharacterIsSentAloneAfterADrawElsewhere) {
    for (const char* type : {"xterm-256color", "xterm", "vt100", "linux", "tmux-256color"}) {
        SCOPED_TRACE(type);
        Terminal terminal(type);
        ASSERT_TRUE(terminal.loaded);
        Screen screen = fieldScreen();
        terminal.update(screen);
        const CursorState cursor = screen.cursor();
        screen.setColour(15, 0);
        screen.write(25, 15, "Type the code, or press <F4> for the list of codes.");
        screen.locate(cursor.row, cursor.column);
        terminal.update(screen);
        for (const char c : std::string("ABC")) {
            velmo::type(screen, c);
            EXPECT_EQ(terminal.update(screen), std::string(1, c));
        }
    }
}

// A first draw clears the terminal in the normal colours and writes what is not blank; where
// clearing does not fill with the current colours (no bce, as tmux says of itself), every cell.
TEST(ScreenWriter, AFirstDrawClearsInTheNormalColours) {
    struct Case {
        const char* type;
        std::string clearing;
        std::size_t blanksWritten;
    };
    const Case cases[] = {
        {"xterm-256color", "\x1b[?25l\x1b(B\x1b[m\x1b[37m\x1b[40m\x1b[H\x1b[2J", 0},
        {"vt100", "\x1b[m\x0f\x1b[H\x1b[J", 0},
        {"tmux-256color", "\x1b[?25l\x1b[m\x0f\x1b[37m\x1b[40m\x1b[H\x1b[J", 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Terminal terminal(c.type);
        ASSERT_TRUE(terminal.loaded);
        Screen screen;
        screen.showCursor(false);
        const std::string sent = terminal.update(screen);
        EXPECT_EQ(sent.substr(0, c.clearing.size()), c.clearing);
        EXPECT_EQ(static_cast<std::size_t>(std::count(sent.begin(), sent.end(), ' ')),
                  c.blanksWritten);
        EXPECT_EQ(terminal.update(screen), "");
    }
}

// A cell as each kind of terminal shows it: in its 16 or 8 colours (bright as bold), or bold and
// underlined without colours; a line drawing character in the alternate character set; the
// terminal's last cell without the automatic margin, so that it does not scroll.
TEST(ScreenWriter, CellsLookAsTheTerminalCanShowThem) {
    struct Case {
        const char* type;
        int row, column;
        unsigned char character, attribute;
        std::string sent;  // the cell, then the cursor back to the top left
    };
    const Case cases[] = {
        {"xterm-256color", 1, 1, 'A', 0x1E, "\x1b[93m\x1b[44mA\r"},
        {"xterm", 1, 1, 'A', 0x1E, "\x1b[1m\x1b[33m\x1b[44mA\r"},
        {"linux", 1, 1, 'A', 0x1E, "\x1b[1m\x1b[33m\x1b[44mA\r"},
        {"vt100", 1, 1, 'A', 0x1E, "\x1b[1m\x1b[4mA\r"},
        {"vt100", 1, 1, 'A', 0x70, "\x1b[7mA\r"},
        {"xterm-256color", 1, 1, 0xC4, 0x07, "\x1b(0q\r"},
        {"vt100", 1, 1, 0xC4, 0x07, "\x0eq\r"},
        {"xterm-256color", 25, 80, 'Z', 0x07, "\x1b[25;80H\x1b[?7lZ\x1b[?7h\x1b[1;1H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.character) + " in " +
                     std::to_string(c.attribute));
        Terminal terminal(c.type);
        ASSERT_TRUE(terminal.loaded);
        Screen screen;
        screen.showCursor(false);
        terminal.update(screen);
        screen.setAttribute(c.attribute);
        screen.write(c.row, c.column, std::string(1, static_cast<char>(c.character)));
        screen.locate(1, 1);
        EXPECT_EQ(terminal.update(screen), c.sent);
    }
}

// A row that becomes blank is erased at once, and a cell that goes back to the normal look needs
// the attributes reset (then the colours again).
TEST(ScreenWriter, BlankRowsAreErasedAndAttributesResetWhereOneGoesOff) {
    Terminal terminal("xterm");
    ASSERT_TRUE(terminal.loaded);
    Screen screen;
    screen.showCursor(false);
    screen.setColour(15, 1);
    screen.write(25, 1, "Record not found.  Press any key to continue.");
    screen.setColour(7, 0);
    screen.locate(1, 1);
    terminal.update(screen);
    screen.write(25, 1, std::string(79, ' '));
    screen.locate(1, 1);
    EXPECT_EQ(terminal.update(screen), "\x1b[25;1H\x1b(B\x1b[m\x1b[37m\x1b[40m\x1b[K\x1b[1;1H");
}

}  // namespace
}  // namespace velmo
