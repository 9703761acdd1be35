// The screen of a definition: loading the field table, drawing a page and showing the fields.
#include "entry/engine.h"
#include "support/fields/allowedvalues.h"
#include "support/fields/datearrangement.h"

namespace velmo {

namespace {

// Both markers must be the whole line; a screen line that merely contains one is ordinary text.
constexpr const char* EndOfPage = "$$EOS";
constexpr const char* EndOfLines = "$$END";

constexpr int FirstPageRow = 3;
constexpr int LastPageRow = 24;

// The order here is that of the case numbers in fits() and of the pointer array in LoadScreen; all
// three must change together.
const char* const NumberNames[] = {"Page",     "Type",     "Length",    "Row",      "Column",
                                   "Required", "Decimals", "UpperCase", "ZeroFill", "RightJustify"};

// Whether a number of a field fits the field table and the screen.
bool fits(int member, int value, int lastPage) {
    // `lastPage` is itself a valid page, since pages count from 0. Row 0 is accepted too: it marks
    // a field that is never drawn.
    switch (member) {
        case 0:
            return value >= 0 && value <= lastPage;
        case 1:
            return value >= Text && value <= NowMinute;
        case 2:
            return value >= 1 && value <= 80;
        case 3:
            return value >= 0 && value <= LastPageRow;
        case 4:
            return value >= 1 && value <= 80;
        default:
            return true;
    }
}

// Skips the screen lines up to "$$END"; gives the number of "$$EOS" lines.
int skipLines(DefinitionReader& reader) {
    // A "$$EOS" stands between two pages, so the count is also the number of the last page: two of
    // them give pages 0, 1 and 2.
    int pages = 0;
    for (;;) {
        const std::string line = reader.readText("screen line");
        if (line == EndOfLines) return pages;
        if (line == EndOfPage) ++pages;
    }
}

}  // namespace

Engine::Engine(Program& owner, EntryExits& programExits, ScreenDefinition screen)
    : program(owner), exits(programExits), definition(std::move(screen)) {}

// The definition is read strictly in sequence: title, screen lines, field count, then ten numbers
// and four texts for each field. The screen lines have to be counted before the fields, because
// the page number of a field is checked against LastPage.
void Engine::LoadScreen() {
    DefinitionReader reader(definition);
    program.area.ProgramTitle = reader.readText("title");
    table = FieldTable{};
    table.LastPage = skipLines(reader);

    const int count = reader.readInteger("FieldCount");
    if (count < 0 || count > MaxFields)
        reader.fail(error::DefinitionOutOfRange, "FieldCount",
                    std::to_string(count) + " fields; a screen holds at most 9");
    table.FieldCount = count;

    for (int i = 1; i <= count; ++i) {
        FieldSpec& field = table.Fields[i];
        const std::string name = "field " + std::to_string(i) + ", ";
        int16_t* numbers[] = {&field.Page,        &field.Type,      &field.Length,
                              &field.Row,         &field.Column,    &field.Required,
                              &field.Decimals,    &field.UpperCase, &field.ZeroFill,
                              &field.RightJustify};
        for (int member = 0; member < 10; ++member) {
            const std::string what = name + NumberNames[member];
            const int value = reader.readInteger(what);
            if (!fits(member, value, table.LastPage))
                reader.fail(error::DefinitionOutOfRange, what,
                            std::to_string(value) + " is out of range");
            *numbers[member] = static_cast<int16_t>(value);
        }
        // A field of length 10 may start at column 71, as 71 + 10 - 1 = 80, but not at 72. Fields
        // with row 0 are exempt because they take no room on the screen.
        if (field.Row > 0 && field.Column + field.Length - 1 > 80)
            reader.fail(error::DefinitionOutOfRange, name + "Column", "the field passes column 80");
        field.DefaultValue = reader.readText(name + "DefaultValue");
        field.MinValue = reader.readText(name + "MinValue");
        field.MaxValue = reader.readText(name + "MaxValue");
        field.AllowedValues = reader.readText(name + "AllowedValues");

        if (field.MaxValue.empty()) field.MaxValue = NoMaximum;
        if (field.DefaultValue.empty()) {
            field.DefaultValue.assign(static_cast<std::size_t>(field.Length), ' ');
        } else if (field.DefaultValue == "??") {
            if (field.Type == Month) field.DefaultValue = program.TodayMonth;
            if (field.Type == Day) field.DefaultValue = program.TodayDay;
            if (field.Type == Year) field.DefaultValue = program.TodayYear;
        }
        if (!field.AllowedValues.empty()) {
            // The preparation works on copies of the whole table's values, and only entry `i` is
            // taken back, so the lists of earlier fields, already prepared, stay untouched.
            PerField<std::string> allowed = table.each(&FieldSpec::AllowedValues);
            prepareAllowedValues(allowed, table.each(&FieldSpec::Length), i);
            field.AllowedValues = allowed[i];
        }
    }
    for (int i = 1; i <= count; ++i) {
        const std::string blanks(static_cast<std::size_t>(table.Fields[i].Length), ' ');
        table.PreviousValues[i] = blanks;
        table.FieldValues[i] = blanks;
        table.SearchCriteria[i].clear();
    }
    // This waits until the fields are all loaded, since it needs their types and columns together;
    // it works on a copy of the columns, which is then written back.
    if (program.DateOrder == 0) {
        PerField<int16_t> columns = table.each(&FieldSpec::Column);
        arrangeDates(1, 2, count, table.each(&FieldSpec::Type), columns);
        for (int i = 1; i <= count; ++i) table.Fields[i].Column = columns[i];
    }
    table.CurrentPage = 0;
}

// Reads the definition again from its start and prints only the lines of CurrentPage, which must
// lie between 0 and LastPage. The field values are not drawn here; ShowAllFields does that.
void Engine::DrawPage() {
    if (hookIdle()) raiseEvent(event::BeforePage);
    program.drawFrame();
    Screen& screen = program.screen();
    screen.locate(FirstPageRow, 1);

    DefinitionReader reader(definition);
    reader.readText("title");
    // Page 1 starts after the first "$$EOS", page 0 directly after the title.
    for (int passed = 0; passed < table.CurrentPage;) {
        const std::string line = reader.readText("screen line");
        if (line == EndOfLines) break;
        if (line == EndOfPage) ++passed;
    }
    for (;;) {
        const std::string line = reader.readText("screen line");
        if (line == EndOfLines || line == EndOfPage) break;
        screen.print(line);
        // On row 24 the cursor is not moved on, so it is never sent below the last row.
        if (screen.cursor().row < LastPageRow) screen.locate(screen.cursor().row + 1, 1);
    }
    if (hookIdle()) raiseEvent(event::AfterPage);
}

// A hidden field is written as blanks of the same width, which also covers what stood there
// before. The colours are left at NormalColours, so a caller that needs others sets them
// afterwards.
void Engine::ShowField(int i) {
    const FieldSpec& field = table.Fields[i];
    if (field.Row == 0) return;
    program.setColours(program.FieldColours);
    const std::string& value = table.FieldValues[i];
    program.screen().write(field.Row, field.Column,
                           field.hidden() ? std::string(value.size(), ' ') : value);
    program.setColours(program.NormalColours);
}

// FieldNo follows the loop so that DescribeField finds the field it is called for, and is put back
// at the end. Pages are compared only when the screen has more than one.
void Engine::ShowAllFields() {
    const int current = FieldNo;
    program.setColours(program.NormalColours);
    for (int i = 1; i <= table.FieldCount; ++i) {
        if (table.LastPage > 0 && table.Fields[i].Page != table.CurrentPage) continue;
        ShowField(i);
        FieldNo = i;
        exits.DescribeField(*this, i);
    }
    FieldNo = current;
}

// An event raised while the hook is not idle is dropped with result 0, so hooks do not nest. The
// guard's destructor resets EventCode even when the hook throws.
int16_t Engine::raiseEvent(int code) {
    if (!hookIdle()) return 0;
    EventCode = code;
    struct BackToIdle {
        int& code;
        ~BackToIdle() { code = event::Idle; }
    } idleAgain{EventCode};
    return exits.EventHook(*this);
}

// Without a handler of the program's own, a no-entry field counts as done with no move asked for;
// other events are ignored.
int16_t EntryExits::EventHook(Engine& engine) {
    if (engine.EventCode == event::NoEntryField) {
        engine.EditResult = edit::Done;
        engine.MoveCode = 0;
    }
    return 0;
}

}  // namespace velmo
