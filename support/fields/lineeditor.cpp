// The line editor.
#include "support/fields/lineeditor.h"

#include <algorithm>
#include <cctype>

#include "support/fields/nextfield.h"
#include "support/terminal/console.h"

namespace velmo {

std::string ConsoleKeyboard::readKey() {
    return Console::get().readKey();
}

void ConsoleKeyboard::bell() {
    Console::get().bell();
}

namespace {

// What a key does in the editor.
enum class Action {
    Type,
    Left,
    Right,
    Home,
    End,
    Backspace,
    Delete,
    Insert,
    Leave,  // ends the edit with a result and a move code
    Refuse,
};

struct KeyAction {
    Action action;
    int result = edit::Done;
    int moveCode = 0;
};

// The editor's keys: a plain key by its code, an extended key (code 0 first) by its scan code.
struct EditorKey {
    bool extended;
    unsigned char code;
    KeyAction does;
};

constexpr EditorKey EditorKeys[] = {
    {false, '\r', {Action::Leave, edit::Done, move::Forward}},
    {false, '\t', {Action::Leave, edit::Done, move::Forward}},
    {false, 27, {Action::Leave, edit::Escape, 0}},
    {false, 8, {Action::Backspace}},
    {true, scan::Left, {Action::Left}},
    {true, scan::Right, {Action::Right}},
    {true, scan::Home, {Action::Home}},
    {true, scan::End, {Action::End}},
    {true, scan::Del, {Action::Delete}},
    {true, scan::Ins, {Action::Insert}},
    {true, scan::BackTab, {Action::Leave, edit::Done, move::Back}},
    {true, scan::Up, {Action::Leave, edit::Done, move::Up}},
    {true, scan::Down, {Action::Leave, edit::Done, move::NextRow}},
    {true, scan::F1 + 8, {Action::Leave, edit::Done, move::Completed}},  // F9
    {true, scan::F10, {Action::Leave, edit::Duplicate, 0}},
    {true, scan::PgDn, {Action::Leave, edit::Done, move::PageDown}},
    {true, scan::PgUp, {Action::Leave, edit::Done, move::PageUp}},
};

// Looks the key up in EditorKeys first, so that Enter, Tab, Esc and Bksp are recognised before the
// test for typed characters.
KeyAction actionOf(const std::string& key) {
    // An extended key is exactly two characters, code 0 and the scan code. Any other key that is
    // not one character long, an empty one included, is refused.
    const bool extended = key.size() == 2 && key[0] == '\0';
    if (!extended && key.size() != 1) return {Action::Refuse};
    const unsigned char code = static_cast<unsigned char>(key.back());
    for (const EditorKey& editorKey : EditorKeys) {
        if (editorKey.extended == extended && editorKey.code == code) return editorKey.does;
    }
    // Any other character is typed; control characters and other extended keys mean nothing.
    return {!extended && code >= 32 && code != 127 ? Action::Type : Action::Refuse};
}

bool isSpecialKey(const std::string& key, std::string_view specialKeys) {
    if (key.size() != 2 || key[0] != '\0') return false;
    for (char code : specialKeys) {
        // Code 0 ends the list even when the view goes on behind it, so characters after it are
        // not compared.
        if (code == '\0') break;
        if (code == key[1]) return true;
    }
    return false;
}

int enteredLengthOf(const std::string& text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

// Holds the cursor place and the insert state of one edit, and changes the caller's text in place.
// Each action leaves the text exactly length_ characters long, and at_ runs from 0 to length_,
// where length_ means behind the last character.
class Editor {
  public:
    Editor(Screen& screen, const LineEditRequest& request, std::string& text)
        : screen_(screen), request_(request), text_(text), length_(std::max(request.length, 1)) {
        text_.resize(static_cast<std::size_t>(length_), ' ');
    }

    void show() const {
        const std::string shown = request_.hidden ? std::string(text_.size(), ' ') : text_;
        screen_.write(request_.row, request_.column, shown);
        // With at_ equal to length_ the cursor is drawn on the last cell: in a field of 5 at
        // column 10, place 5 is shown at column 14, not 15.
        screen_.locate(request_.row, request_.column + std::min(at_, length_ - 1));
    }

    void setCursorShape() const {
        const auto& lines = request_.cursorLines;
        int start = insert_ ? lines[0] : lines[2];
        int stop = insert_ ? lines[1] : lines[3];
        // An installation that gives no shape gets the usual ones: a line, a block in insert.
        if (start == 0 && stop == 0) {
            start = insert_ ? 0 : 6;
            stop = 7;
        }
        screen_.setCursorShape(start, stop);
    }

    // Carries out an action that does not end the edit; false when it cannot be done.
    bool apply(Action action, unsigned char typed) {
        const std::size_t at = static_cast<std::size_t>(at_);
        switch (action) {
            case Action::Type:
                if (at_ >= length_) return false;
                if (request_.upperCase) typed = static_cast<unsigned char>(std::toupper(typed));
                if (insert_) {
                    // Inserting pushes the last character out, so it must be a blank: in a field
                    // of 5, "AB  C" refuses an insert although blanks stand in the middle.
                    if (text_.back() != ' ') return false;
                    text_.pop_back();
                    text_.insert(at, 1, static_cast<char>(typed));
                } else {
                    text_[at] = static_cast<char>(typed);
                }
                ++at_;
                return true;
            case Action::Left:
                if (at_ == 0) return false;
                --at_;
                return true;
            case Action::Right:
                if (at_ >= length_) return false;
                ++at_;
                return true;
            case Action::Home:
                at_ = 0;
                return true;
            case Action::End:
                // The place after the last character that is not a blank; in a full field this is
                // length_, where typing is refused until the cursor moves back.
                at_ = std::min(enteredLengthOf(text_), length_);
                return true;
            case Action::Backspace:
                if (at_ == 0) return false;
                --at_;
                // Here at still holds the place before the step back, so at - 1 is the character
                // to the left of the old cursor. The blank added behind keeps the length: "ABC" at
                // place 2 becomes "AC " at place 1.
                text_.erase(at - 1, 1);
                text_ += ' ';
                return true;
            case Action::Delete:
                if (at_ >= length_) return false;
                text_.erase(at, 1);
                text_ += ' ';
                return true;
            case Action::Insert:
                insert_ = !insert_;
                setCursorShape();
                return true;
            default:
                return false;
        }
    }

    int at() const { return at_; }

  private:
    Screen& screen_;
    const LineEditRequest& request_;
    std::string& text_;
    const int length_;
    int at_ = 0;
    bool insert_ = false;
};

}  // namespace

LineEditResult editLine(Screen& screen, EditorKeyboard& keyboard, const LineEditRequest& request,
                        std::string& text) {
    // Taken before the editor changes the cursor's shape and visibility, since both are put back
    // from it at the end.
    const CursorState cursorBefore = screen.cursor();
    Editor editor(screen, request, text);
    editor.setCursorShape();
    screen.showCursor(true);

    LineEditResult outcome;
    // A character typed as the first key replaces the whole value, as in a form whose field
    // is selected when the cursor comes to it; any other first key keeps the value to edit.
    bool firstKey = true;
    for (;;) {
        editor.show();
        const std::string key = keyboard.readKey();
        // Tested ahead of the editor's own table, so a listed scan code wins: with F10 in the
        // list, F10 gives SpecialKey instead of Duplicate.
        if (isSpecialKey(key, request.specialKeys)) {
            outcome = {edit::SpecialKey, static_cast<unsigned char>(key[1])};
            break;
        }
        const KeyAction action = actionOf(key);
        if (action.action == Action::Leave) {
            outcome = {action.result, action.moveCode};
            break;
        }
        const unsigned char typed = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
        // Only a typed character ends a one-key answer this way; cursor and deleting keys still
        // act as in an ordinary edit.
        if (request.answerMode && action.action == Action::Type) {
            text.assign(static_cast<std::size_t>(request.length), ' ');
            text[0] = static_cast<char>(request.upperCase ? std::toupper(typed) : typed);
            editor.show();
            outcome = {edit::Done, move::Forward};
            break;
        }
        // No key has moved the cursor yet, so it is at 0 and the character lands at the start of
        // the blanked text: "SMITH" with J typed first becomes J and four blanks.
        if (firstKey && action.action == Action::Type) text.assign(text.size(), ' ');
        firstKey = false;
        if (!editor.apply(action.action, typed)) keyboard.bell();
    }
    // Filled in last, because the assignments that end the loop replace the whole outcome and set
    // these two back to 0.
    outcome.enteredLength = enteredLengthOf(text);
    outcome.cursor = editor.at();
    screen.setCursorShape(cursorBefore.startLine, cursorBefore.stopLine);
    screen.showCursor(cursorBefore.visible);
    return outcome;
}

}  // namespace velmo
