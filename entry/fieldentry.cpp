// Field entry: the fields of one record entered field after field, each checked when it is left.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "entry/engine.h"
#include "frame/numbers.h"
#include "support/clock.h"
#include "support/fields/allowedvalues.h"
#include "support/fields/datepart.h"
#include "support/fields/fieldformat.h"
#include "support/fields/nextfield.h"

namespace velmo {

namespace {

constexpr int MonthPosition = 1;

bool isBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// Also cuts: at length 4, "AB" becomes "AB" with two blanks, and "ABCDE" becomes "ABCD".
std::string padded(std::string text, int length) {
    text.resize(static_cast<std::size_t>(length), ' ');
    return text;
}

// The remainder keeps a four-digit year to two places: 1987 gives "87", and 7 gives "07".
std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

// The value of a field that the engine fills itself.
std::string automaticValue(int type) {
    const DateTime now = clockNow();
    switch (type) {
        case TodayMonth:
            return twoDigits(now.month);
        case TodayDay:
            return twoDigits(now.day);
        case TodayYear:
            return twoDigits(now.year);
        case NowHour:
            return twoDigits(now.hour);
        default:
            return twoDigits(now.minute);
    }
}

// Text compared as the system compares it: character codes, left to right.
bool textBelow(const std::string& a, const std::string& b) {
    // Where plain char is signed, codes from 128 up would sort below the letters; the casts put
    // them above.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The members of the fields that the next-field computation looks at.
struct ScreenLayout {
    PerField<int16_t> types, rows, pages;
    explicit ScreenLayout(const FieldTable& table)
        : types(table.each(&FieldSpec::Type)),
          rows(table.each(&FieldSpec::Row)),
          pages(table.each(&FieldSpec::Page)) {}
    FieldLayout of(const FieldTable& table) const { return {table.FieldCount, types, rows, pages}; }
};

}  // namespace

// The field's own members as field entry works with them.
struct Engine::Working {
    int type;
    int effectiveType;  // in search entry a Month, Day or Year field is Numeric
    int length;
    int decimals;  // absolute value
    bool hidden;
};

// Worked out anew at each call, so a change of SearchEntryActive counts from the next call on. The
// original type is kept beside the effective one because checkDatePart needs it.
Engine::Working Engine::working(int i) const {
    const FieldSpec& field = table.Fields[i];
    const bool datePart = field.Type == Month || field.Type == Day || field.Type == Year;
    return Working{field.Type, SearchEntryActive && datePart ? int{Numeric} : int{field.Type},
                   field.Length, std::abs(field.Decimals), field.hidden()};
}

void Engine::showPrompt() {
    Screen& screen = program.screen();
    program.setColours(program.NormalColours);
    screen.write(24, 1, program.BlankLine);
    screen.locate(24, 2);
    program.setColours(program.PromptColours);
    program.showMessage(SearchEntryActive ? SearchPrompt : program.EntryPrompt);
    program.setColours(program.NormalColours);
}

// Each pass of the outer loop edits one field, checks it, stores it, lets the program's exit judge
// it and then moves on. The loop ends once FieldNo is past FieldCount; Esc is the other way out.
int16_t Engine::EnterRecord() {
    showPrompt();
    const ScreenLayout layout(table);
    FieldNo = firstField(program.DateOrder, MonthPosition, layout.of(table));
    CompleteRequested = PageDownRequested = false;
    RowSkip = 0;

    while (FieldNo <= table.FieldCount) {
        FieldStatus = fieldstatus::Valid;
        const FieldSpec& field = table.Fields[FieldNo];
        // A move only changes FieldNo; the page follows here. Pending page-down and row skips end
        // with the page change, so the first operator-entered field of the new page is edited
        // rather than passed, unless completion was requested.
        if (table.LastPage > 0 && field.Page != table.CurrentPage) {
            table.CurrentPage = field.Page;
            DrawPage();
            ShowAllFields();
            showPrompt();
            PageDownRequested = false;
            RowSkip = 0;
        }
        // RowSkip holds the row that was left with the next-row key. Leaving row 5 passes the
        // other fields of row 5, and the first field on row 6 or below clears it and is edited.
        if (RowSkip > 0 && RowSkip < field.Row) RowSkip = 0;
        if (hookIdle()) raiseEvent(event::BeforeField);

        EditBuffer = table.FieldValues[FieldNo];
        // Taken once, outside the retry loop, so the exits get the value the field had on entry
        // even after several edits of it.
        const std::string oldValue = EditBuffer;
        for (;;) {
            EditField(FieldNo);
            // Esc drops what was typed in this field, but fields already left keep their new
            // values in the table. PreviousValues stays as it was.
            if (EditResult == edit::Escape) {
                if (hookIdle()) raiseEvent(event::EscInField);
                FieldStatus = fieldstatus::NotValid;
                return FieldStatus;
            }
            if (MoveCode == move::Completed) CompleteRequested = true;
            if (MoveCode == move::PageDown) PageDownRequested = true;
            if (MoveCode == move::NextRow) RowSkip = table.Fields[FieldNo].Row;

            // Cut to the entered length, so the check sees only what was entered; a negative
            // length counts as 0. The blanks up to the field's length come back when the value is
            // stored.
            EditBuffer.resize(static_cast<std::size_t>(std::max(EnteredLength, 0)), ' ');
            FieldStatus = ValidateField(FieldNo);
            const int length = table.Fields[FieldNo].Length;
            // Stored even when refused, so the next edit starts from the refused text and the
            // exits below find the new value in the table.
            table.FieldValues[FieldNo] = padded(EditBuffer, length);

            program.setColours(program.NormalColours);
            // The exits see only values that passed the check, and none during search entry. Their
            // answer replaces FieldStatus: 1 refuses with the bell, 2 refuses silently. ShowField
            // comes after them, so a value they change in the table is shown.
            if (FieldStatus == fieldstatus::Valid && !SearchEntryActive) {
                if (EntryMode == entrymode::Add)
                    FieldStatus = exits.AfterFieldAdd(*this, FieldNo, oldValue);
                if (EntryMode == entrymode::Change)
                    FieldStatus = exits.AfterFieldChange(*this, FieldNo, oldValue);
            }
            ShowField(FieldNo);

            if ((MoveCode == move::PageDown || MoveCode == move::PageUp) && hookIdle()) {
                // Preset to true, so the hook has to clear it for the engine to carry out the page
                // key itself.
                PageKeyHandled = true;
                raiseEvent(event::PageKey);
                if (PageKeyHandled) {
                    PageDownRequested = false;
                    MoveCode = move::Stay;
                }
            }
            // A negative move code edits the same field again, with EditBuffer and oldValue kept.
            if (MoveCode >= 0) break;
        }

        if (FieldStatus == fieldstatus::Valid) {
            move();
        } else {
            soundRefusal(FieldNo);
            // If these stayed set, EditField would pass the refused value again without reading a
            // key, and the loop would refuse it forever.
            CompleteRequested = PageDownRequested = false;
            RowSkip = 0;
            // A refused field holds the operator back only from going forward; the moves towards
            // earlier fields are still carried out.
            if (MoveCode == move::Back || MoveCode == move::Up || MoveCode == move::PageUp) move();
        }
        // With record commands and search, completion skips the remaining fields. In Add and
        // Change they are still walked through, each passed by EditField and checked, so an empty
        // required field further on stops the completion there.
        if (CompleteRequested && EntryMode == entrymode::Records) FieldNo = table.FieldCount + 1;
    }
    // Reached only on completion. These are the values that the duplicate key copies in the next
    // record.
    for (int i = 1; i <= table.FieldCount; ++i) table.PreviousValues[i] = table.FieldValues[i];
    FieldStatus = fieldstatus::Valid;
    return FieldStatus;
}

void Engine::soundRefusal(int i) {
    if (FieldStatus == fieldstatus::Told) return;
    const int type = table.Fields[i].Type;
    // RequiredFailed comes from the last ValidateField call, so this silences only a required Day
    // or Year left blank; a wrong day still rings.
    if (RequiredFailed && (type == Day || type == Year)) return;
    program.bell();
}

void Engine::move() {
    const ScreenLayout layout(table);
    FieldNo = nextField(FieldStatus, MoveCode, program.DateOrder, FieldNo, MonthPosition,
                        table.CurrentPage, SearchEntryActive, layout.of(table));
    // Raised after FieldNo has changed, so the hook sees the field moved to, which may lie past
    // the last one.
    if (hookIdle()) raiseEvent(event::AfterMove);
}

// Whatever the source of the value, EditBuffer, EnteredLength, EditResult and MoveCode are all set
// on return, and EnterRecord treats passed, automatic and typed values alike.
void Engine::EditField(int i) {
    const Working field = working(i);
    const auto take = [&](std::string value, int entered) {
        EditBuffer = std::move(value);
        EnteredLength = entered;
        EditResult = edit::Done;
        MoveCode = move::Forward;
    };
    if (isOperatorEntered(field.effectiveType)) {
        const bool last = i == table.FieldCount;
        // Page-down and row skips stop at the last field, which is then edited; only a completion
        // request passes it, so these keys alone cannot finish the record.
        if (CompleteRequested || (PageDownRequested && !last) || (RowSkip > 0 && !last)) {
            take(table.FieldValues[i], field.length);
            return;
        }
        PageDownRequested = false;
        RowSkip = 0;
        lineEdit(i);
        if (EditResult == edit::Duplicate) {
            // The full stored length counts as entered, so ValidateField checks the whole copied
            // value.
            EditBuffer = table.PreviousValues[i];
            EnteredLength = static_cast<int>(EditBuffer.size());
        }
    } else if (field.type == DisplayOnly) {
        take(table.FieldValues[i], field.length);
    } else {
        take(automaticValue(field.type), 2);
    }
}

void Engine::lineEdit(int i) {
    const FieldSpec& field = table.Fields[i];
    std::string specialKeys;
    // Parameters 175 and 176 lead to the pop-up in specialKey, 174 and 177 to help.
    for (int position = 174; position <= 177; ++position)
        specialKeys += static_cast<char>(program.area.param(position));
    specialKeys += ApplicationKeys;
    specialKeys += '\0';

    EditBuffer = padded(EditBuffer, field.Length);
    // Again only gets the loop started. A special key that yields no value leaves SpecialKey
    // standing, and the edit resumes with the same buffer.
    EditResult = edit::Again;
    while (EditResult == edit::Again || EditResult == edit::SpecialKey) {
        MoveCode = move::Forward;
        if (field.DefaultValue == NoEntryMarker) {
            // A hook that is busy cannot take the field: it is passed as it stands.
            if (hookIdle()) {
                // The hook must set EditResult to something other than Again or SpecialKey, or
                // this loop asks it again.
                raiseEvent(event::NoEntryField);
            } else {
                EditResult = edit::Done;
            }
            EnteredLength = static_cast<int>(EditBuffer.size());
            continue;
        }
        const HandOverArea& area = program.area;
        LineEditRequest request;
        request.specialKeys = specialKeys;
        // The effective type lets a date part be typed as a plain number in search entry.
        request.type = working(i).effectiveType;
        request.length = field.Length;
        request.row = field.Row;
        request.column = field.Column;
        request.upperCase = field.UpperCase != 0;
        request.hidden = field.hidden();
        request.cursorLines = {area.SecondCursorLines[0], area.SecondCursorLines[1],
                               area.CursorStartLine, area.CursorStopLine};
        request.answerMode = AnswerMode;
        program.setColours(program.FieldColours);
        const LineEditResult result = editLine(program.screen(), *keyboard_, request, EditBuffer);
        EditResult = result.result;
        MoveCode = result.moveCode;
        EnteredLength = result.enteredLength;
        if (EditResult == edit::SpecialKey) specialKey(i);
    }
    program.setColours(program.NormalColours);
}

void Engine::specialKey(int i) {
    // For a special key the line editor hands over the key code in MoveCode, which is saved here
    // before it is overwritten with a real move.
    const int key = MoveCode;
    const auto isKey = [&](int position) { return program.area.param(position) == key; };
    // The program's own keys come first, so a code that is also one of the four parameters goes to
    // the program while the hook is idle.
    if (hookIdle() && ApplicationKeys.find(static_cast<char>(key)) != std::string::npos) {
        raiseEvent(event::ApplicationKey);
        MoveCode = move::Stay;
        return;
    }
    if (!assistance) return;
    if (isKey(175) || isKey(176)) {
        if (!assistance->popUp(*this, i, key)) return;
        // Blanks around the picked value are removed: " 12 " becomes "12" with an entered length
        // of 2, and an all-blank pick becomes empty.
        const auto first = EditBuffer.find_first_not_of(' ');
        EditBuffer = first == std::string::npos
                         ? std::string()
                         : EditBuffer.substr(first, EditBuffer.find_last_not_of(' ') - first + 1);
    } else if (!assistance->help(*this, i, key)) {
        return;
    }
    EnteredLength = static_cast<int>(EditBuffer.size());
    // A picked value ends the edit as if it had been typed and left forwards, so it goes through
    // the same checks.
    EditResult = edit::Done;
    MoveCode = move::Forward;
}

int16_t Engine::ValidateField(int i) {
    const FieldSpec& field = table.Fields[i];
    const Working w = working(i);
    RequiredFailed = false;
    // Relies on the order of the type constants: a type numbered above Year passes before even the
    // required check.
    if (field.Type > Year) return fieldstatus::Valid;

    const bool blank = EnteredLength == 0 || isBlank(EditBuffer);
    // Record commands and search may leave a required field blank.
    if (EntryMode != entrymode::Records && field.Required && blank) {
        RequiredFailed = true;
        return fieldstatus::NotValid;
    }
    if (w.effectiveType == Month || w.effectiveType == Day || w.effectiveType == Year) {
        // The table still holds this field's old value at this point, so the new one is passed
        // separately in EditBuffer.
        return checkDatePart(i, w.type, table.FieldCount, table.each(&FieldSpec::Type),
                             table.FieldValues, EditBuffer, table.each(&FieldSpec::MinValue),
                             EnteredLength, w.length);
    }

    int decimals = w.decimals;
    // Negative Decimals lets a typed point set the number of decimals, up to the absolute value.
    // With -3 and length 8, "12.5" gives 1 and "12.3456" gives 3; without a point it stays 3.
    if (field.Decimals < 0 && EditBuffer.find('.') != std::string::npos) {
        std::string packed = EditBuffer;
        std::erase(packed, ' ');
        if (!packed.empty()) {
            const int after = static_cast<int>(packed.size() - packed.find('.')) - 1;
            // As many as typed, but never more than the field allows.
            decimals =
                (after < 0 || after >= w.length - 1) ? w.decimals : std::min(after, w.decimals);
        }
    }
    // A blank optional field is done here, before formatting and limits, so a minimum such as
    // "0001" does not make it required.
    if (blank) return fieldstatus::Valid;
    if (formatField(w.effectiveType, EditBuffer, decimals, EnteredLength, field.RightJustify != 0,
                    w.length, field.ZeroFill != 0) != FormatValid)
        return fieldstatus::NotValid;
    if (!isAllowedValue(field.AllowedValues, EditBuffer)) return fieldstatus::NotValid;
    if (w.effectiveType == Text) {
        // Both limits are inclusive and compared by character code, so "10" is below "9" in a text
        // field.
        if (textBelow(EditBuffer, field.MinValue) || textBelow(field.MaxValue, EditBuffer))
            return fieldstatus::NotValid;
    } else if (field.MaxValue != NoMaximum) {
        // Numbers are compared by value, limits included: with "01" and "12", 12 passes and 13 is
        // refused. Without a maximum the minimum is not looked at either.
        const double value = readNumber(EditBuffer);
        if (value < readNumber(field.MinValue) || value > readNumber(field.MaxValue))
            return fieldstatus::NotValid;
    }
    return fieldstatus::Valid;
}

}  // namespace velmo
