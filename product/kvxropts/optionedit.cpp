// Option fields edited as the data-entry fields are: the cursor keys, Home, End, Ins, Del and
// Bksp within the field, Enter, Tab and Down to the next, Shift-Tab and Up to the previous, F9
// to print from any field, Esc to the menu.
#include "product/kvxropts/optionedit.h"

#include <cctype>

#include "support/fields/lineeditor.h"
#include "support/fields/nextfield.h"

namespace velmo {

namespace {

bool isCode(const std::string& value) {
    for (unsigned char c : value) {
        if (!std::isalnum(c) && c != ' ') return false;
    }
    return true;
}

bool isChoice(const OptionField& field, const std::string& value) {
    return value.size() == 1 && field.choices.find(value[0]) != std::string::npos;
}

// The value as the field keeps it, or empty when the field does not take it.
std::string takenValue(const OptionField& field, const std::string& value) {
    if (field.kind == OptionKind::Code) return isCode(value) ? normalCode(value) : std::string();
    return isChoice(field, value) ? value : std::string();
}

OptionMove moveOf(const LineEditResult& edited, bool& refused) {
    refused = false;
    if (edited.result == edit::Escape) return OptionMove::Menu;
    if (edited.result != edit::Done) {
        refused = true;
        return OptionMove::Next;
    }
    switch (edited.moveCode) {
        case move::Back:
        case move::Up:
        case move::PageUp:
            return OptionMove::Previous;
        case move::Completed:
            return OptionMove::Print;
        default:
            return OptionMove::Next;
    }
}

}  // namespace

OptionMove editOption(Program& program, const OptionField& field, std::string& value) {
    ConsoleKeyboard keyboard;
    LineEditRequest request;
    request.length = field.width;
    request.row = field.row;
    request.column = field.column;
    request.upperCase = true;
    const HandOverArea& area = program.area;
    request.cursorLines = {area.SecondCursorLines[0], area.SecondCursorLines[1],
                           area.CursorStartLine, area.CursorStopLine};
    Screen& screen = program.screen();
    for (;;) {
        std::string text = value;
        program.setColours(program.FieldColours);
        screen.showCursor(true);
        bool refused = false;
        const OptionMove move = moveOf(editLine(screen, keyboard, request, text), refused);
        screen.showCursor(false);
        if (move == OptionMove::Menu) return move;
        if (refused) {
            program.bell();
            continue;
        }
        const std::string taken = takenValue(field, text);
        if (taken.empty()) {
            refuseAnswer(program, field.kind == OptionKind::Code
                                      ? "A code is letters and digits."
                                      : "The answer is one of " + field.choices + ".");
            continue;
        }
        value = taken;
        program.setColours(program.FieldColours);
        screen.write(field.row, field.column, value);
        program.setColours(program.NormalColours);
        return move;
    }
}

std::vector<std::string> startingValues(const OptionScreen& screen, const std::string& options) {
    std::vector<std::string> values;
    for (const OptionField& field : screen.fields) values.push_back(field.initial);
    // The answers of another report have another length; a value this field would not take is
    // not an answer to it.
    if (options.size() != reportOptions(screen, values).size()) return values;
    for (size_t i = 0; i < screen.fields.size(); ++i) {
        const OptionField& field = screen.fields[i];
        const std::string answer = options.substr(static_cast<size_t>(field.position - 1),
                                                  static_cast<size_t>(field.width));
        const std::string taken = takenValue(field, answer);
        if (!taken.empty()) values[i] = taken;
    }
    return values;
}

void refuseAnswer(Program& program, const std::string& text) {
    program.bell();
    program.setColours(program.NormalColours);
    program.screen().write(24, 1, program.BlankLine);
    program.screen().locate(24, 1);
    program.setColours(program.MessageColours);
    program.showMessage(text);
    program.setColours(program.NormalColours);
}

}  // namespace velmo
