// The line editor: the keystroke-level editing of one field on the screen. It works on a text
// the caller owns and keeps nothing between calls.
//
// Keys: a character typed as the first key replaces the value; later characters are typed at
// the cursor (in overtype, or in insert after Ins); Left, Right,
// Home and End move the cursor; Bksp deletes before it and Del at it. Enter and Tab leave the
// field forward, Shift-Tab back to the previous field, Up to the field above, Down to the next
// row, F9 completes, PgUp and PgDn page; F10 asks for the duplicate and Esc abandons. A key of
// the special-key list is handed back. Any other key, and a move beyond the field's ends, sounds
// the bell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/terminal/screen.h"

namespace velmo {

// Where the line editor reads its keys and sounds the bell.
class EditorKeyboard {
  public:
    virtual ~EditorKeyboard() = default;
    // Waits until a key is pressed: one character, or code 0 followed by the scan code.
    virtual std::string readKey() = 0;
    virtual void bell() = 0;
};

// The process's console as the editor's keyboard.
class ConsoleKeyboard : public EditorKeyboard {
  public:
    std::string readKey() override;
    void bell() override;
};

// Results of an edit.
namespace edit {
constexpr int Done = 0;
constexpr int Escape = 1;
constexpr int Duplicate = 2;
constexpr int SpecialKey = 100;  // the key's scan code is the move code
}  // namespace edit

struct LineEditRequest {
    // Scan codes of the keys handed back to the caller, ended by the character of code 0.
    std::string_view specialKeys;
    // The field's type: any character may be typed whatever it is, since a value is checked
    // when the field is left, not key by key.
    int type = 1;
    int length = 1;
    int row = 1;
    int column = 1;
    bool upperCase = false;
    bool hidden = false;  // edited without echo: blanks are shown
    // The cursor's scan lines: start and stop line in insert, start and stop line in overtype.
    std::array<int16_t, 4> cursorLines{};
    // A one-key answer: the first character typed is the answer and ends the edit.
    bool answerMode = false;
};

struct LineEditResult {
    int result = edit::Done;
    int moveCode = 0;
    int enteredLength = 0;  // up to the last character that is not a blank
    int cursor = 0;         // place of the cursor in the text when the edit ended, from 0
};

// Edits text (padded with blanks to the length) in the screen's current colours at its place.
LineEditResult editLine(Screen& screen, EditorKeyboard& keyboard, const LineEditRequest& request,
                        std::string& text);

}  // namespace velmo
