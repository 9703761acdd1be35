// The line editor: a table of keys played on a text, with the text, cursor, result, move code
// and entered length afterwards; the echo on the screen, hidden echo and the cursor shape.
#include "support/fields/lineeditor.h"

#include <gtest/gtest.h>

#include <deque>

#include "support/fields/nextfield.h"
#include "support/terminal/console.h"
#include "support/terminal/keyscript.h"

namespace velmo {
namespace {

class ScriptKeyboard : public EditorKeyboard {
  public:
    // Names as in key scripts; any other word types its characters.
    explicit ScriptKeyboard(const std::vector<std::string>& words) {
        for (const std::string& word : words) {
            if (std::string key = word == "Ctrl-A" ? "\x01" : namedKey(word); !key.empty()) {
                keys_.push_back(key);
            } else {
                for (char c : word) keys_.push_back(std::string(1, c));
            }
        }
    }
    std::string readKey() override {
        if (keys_.empty()) {
            ADD_FAILURE() << "the editor read past the keys";
            return "\x1b";
        }
        std::string key = keys_.front();
        keys_.pop_front();
        return key;
    }
    void bell() override { ++bells; }
    bool exhausted() const { return keys_.empty(); }
    int bells = 0;

  private:
    std::deque<std::string> keys_;
};

struct EditCase {
    std::string before;
    int length;
    bool upperCase;
    std::vector<std::string> keys;
    std::string after;
    int cursor;
    int result;
    int moveCode;
    int entered;
    int bells;
};

LineEditRequest requestFor(int length, bool upperCase) {
    LineEditRequest request;
    request.specialKeys = std::string_view("\x3b\x3d\0", 3);  // F1 and F3 are handed back
    request.length = length;
    request.row = 5;
    request.column = 36;
    request.upperCase = upperCase;
    request.cursorLines = {0, 7, 6, 7};
    return request;
}

TEST(LineEditor, KeysOnTheText) {
    using namespace edit;
    const EditCase cases[] = {
        // Typing as the first key replaces the value; Enter leaves forward.
        {"    ", 4, false, {"12", "Enter"}, "12  ", 2, Done, move::Forward, 2, 0},
        {"ABCD", 4, false, {"x", "Enter"}, "x   ", 1, Done, move::Forward, 1, 0},
        {"ABCD", 4, false, {"Home", "x", "Enter"}, "xBCD", 1, Done, move::Forward, 4, 0},
        // Upper case as typed.
        {"    ", 4, true, {"ab1", "Tab"}, "AB1 ", 3, Done, move::Forward, 3, 0},
        // A full field: typing at its end rings; Bksp and Del clear it.
        {"    ", 2, false, {"abc", "Enter"}, "ab", 2, Done, move::Forward, 2, 1},
        {"ABCD",
         4,
         false,
         {"End", "Bksp", "Bksp", "Bksp", "Bksp", "Enter"},
         "    ",
         0,
         Done,
         move::Forward,
         0,
         0},
        {"ABCD",
         4,
         false,
         {"Del", "Del", "Del", "Del", "Enter"},
         "    ",
         0,
         Done,
         move::Forward,
         0,
         0},
        // Moves: Right, Left, Home, End; beyond the ends rings.
        {"ABCD", 4, false, {"Right", "Right", "x", "Enter"}, "ABxD", 3, Done, move::Forward, 4, 0},
        {"AB  ",
         4,
         false,
         {"End", "C", "Home", "Left", "z", "Enter"},
         "zBC ",
         1,
         Done,
         move::Forward,
         3,
         1},
        {"ABCD", 4, false, {"End", "Right", "Enter"}, "ABCD", 4, Done, move::Forward, 4, 1},
        {"    ", 4, false, {"Bksp", "Enter"}, "    ", 0, Done, move::Forward, 0, 1},
        // Del at the cursor pulls the rest left; Bksp deletes before the cursor.
        {"ABCD", 4, false, {"Right", "Del", "Enter"}, "ACD ", 1, Done, move::Forward, 3, 0},
        {"ABCD",
         4,
         false,
         {"Right", "Right", "Bksp", "Enter"},
         "ACD ",
         1,
         Done,
         move::Forward,
         3,
         0},
        // Insert shifts the rest right while there is room, then rings; Ins again overtypes.
        {"AB  ", 4, false, {"Ins", "x", "y", "z", "Enter"}, "xyAB", 2, Done, move::Forward, 4, 1},
        {"AB  ", 4, false, {"Ins", "x", "Ins", "y", "Enter"}, "xyB ", 2, Done, move::Forward, 3, 0},
        // Leaving the field: each key its move code or result.
        {"AB  ", 4, false, {"BackTab"}, "AB  ", 0, Done, move::Back, 2, 0},
        {"AB  ", 4, false, {"Up"}, "AB  ", 0, Done, move::Up, 2, 0},
        {"AB  ", 4, false, {"Down"}, "AB  ", 0, Done, move::NextRow, 2, 0},
        {"AB  ", 4, false, {"F9"}, "AB  ", 0, Done, move::Completed, 2, 0},
        {"AB  ", 4, false, {"PgDn"}, "AB  ", 0, Done, move::PageDown, 2, 0},
        {"AB  ", 4, false, {"PgUp"}, "AB  ", 0, Done, move::PageUp, 2, 0},
        {"AB  ", 4, false, {"x", "F10"}, "x   ", 1, Duplicate, 0, 1, 0},
        {"AB  ", 4, false, {"Right", "x", "Esc"}, "Ax  ", 2, Escape, 0, 2, 0},
        // A listed key comes back with its code as the move code.
        {"AB  ", 4, false, {"F3"}, "AB  ", 0, SpecialKey, 61, 2, 0},
        // Keys that mean nothing here ring and change nothing.
        {"AB  ", 4, false, {"Ctrl-A", "F2", "Enter"}, "AB  ", 0, Done, move::Forward, 2, 2},
        {"AB  ", 4, false, {"Ctrl-A", "F1"}, "AB  ", 0, SpecialKey, 59, 2, 1},
        // A short text is padded to the field.
        {"A", 3, false, {"Enter"}, "A  ", 0, Done, move::Forward, 1, 0},
    };
    for (const EditCase& c : cases) {
        Screen screen;
        ScriptKeyboard keyboard(c.keys);
        std::string text = c.before;
        const LineEditResult result =
            editLine(screen, keyboard, requestFor(c.length, c.upperCase), text);
        const std::string label = "\"" + c.before + "\" + " + std::to_string(c.keys.size()) +
                                  " keys, first " + c.keys.front();
        EXPECT_EQ(text, c.after) << label;
        EXPECT_EQ(result.cursor, c.cursor) << label;
        EXPECT_EQ(result.result, c.result) << label;
        EXPECT_EQ(result.moveCode, c.moveCode) << label;
        EXPECT_EQ(result.enteredLength, c.entered) << label;
        EXPECT_EQ(keyboard.bells, c.bells) << label;
        EXPECT_TRUE(keyboard.exhausted()) << label;
    }
}

TEST(LineEditor, EchoesInTheCurrentColoursAndHidesWhenAsked) {
    Screen screen;
    screen.setColour(14, 1);
    ScriptKeyboard keyboard({"ab", "Enter"});
    std::string text = "    ";
    editLine(screen, keyboard, requestFor(4, false), text);
    EXPECT_EQ(screen.rowText(5).substr(35, 4), "ab  ");
    EXPECT_EQ(screen.at(5, 36).attribute, colourAttribute(14, 1));

    Screen hidden;
    ScriptKeyboard secret({"pw", "Enter"});
    LineEditRequest request = requestFor(4, false);
    request.hidden = true;
    std::string password = "    ";
    editLine(hidden, secret, request, password);
    EXPECT_EQ(password, "pw  ");
    EXPECT_EQ(hidden.rowText(5).substr(35, 4), "    ");
}

// Reads the cursor shape at each key.
class ShapeKeyboard : public EditorKeyboard {
  public:
    ShapeKeyboard(Screen& screen, std::vector<std::string> keys)
        : screen_(screen), keys_(std::move(keys)) {}
    std::string readKey() override {
        shapes.push_back(std::to_string(screen_.cursor().startLine) + "-" +
                         std::to_string(screen_.cursor().stopLine) +
                         (screen_.cursor().visible ? "" : " hidden"));
        columns.push_back(screen_.cursor().column);
        std::string key = keys_.at(next_++);
        return key;
    }
    void bell() override {}
    std::vector<std::string> shapes;
    std::vector<int> columns;

  private:
    Screen& screen_;
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
};

TEST(LineEditor, CursorShapeShowsInsertAndOvertypeAndIsPutBack) {
    Screen screen;
    screen.showCursor(false);
    screen.setCursorShape(6, 7);
    ShapeKeyboard keyboard(screen,
                           {"a", extendedKey(scan::Ins), "b", extendedKey(scan::Ins), "\r"});
    LineEditRequest request = requestFor(4, false);
    request.cursorLines = {2, 7, 12, 13};
    std::string text = "    ";
    editLine(screen, keyboard, request, text);
    EXPECT_EQ(keyboard.shapes, (std::vector<std::string>{"12-13", "12-13", "2-7", "2-7", "12-13"}));
    EXPECT_EQ(keyboard.columns, (std::vector<int>{36, 37, 37, 38, 38}));
    EXPECT_EQ(screen.cursor().startLine, 6);
    EXPECT_FALSE(screen.cursor().visible);
}

TEST(LineEditor, OneKeyAnswer) {
    Screen screen;
    ScriptKeyboard keyboard({"y"});
    LineEditRequest request = requestFor(1, true);
    request.answerMode = true;
    std::string answer = " ";
    const LineEditResult result = editLine(screen, keyboard, request, answer);
    EXPECT_EQ(answer, "Y");
    EXPECT_EQ(result.result, edit::Done);
    EXPECT_EQ(result.enteredLength, 1);
}

}  // namespace
}  // namespace velmo
