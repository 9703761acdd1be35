// The screen definition reader and LoadScreen: the two definitions of the system load as they
// are written, and definitions that cannot be read are program errors naming the item.
#include <gtest/gtest.h>

#include "entry/definitions/screens.h"
#include "entrytest.h"
#include "frame/records.h"

namespace velmo {
namespace {

// A definition with one field, whose ten numbers and four texts are given.
std::string oneField(const std::string& numbers, const std::string& texts) {
    // Errors count items, each number or text being one. Here the title, the screen line, the end
    // mark and the field count are items 1 to 4, the ten numbers are 5 to 14, and the four texts
    // start at 15.
    return "\"Test\"\n\" Line\"\n\"$$END\"\n1\n" + numbers + "\n" + texts + "\n";
}

// Keeps a program, its exits and the engine together, with the screen loaded. The engine is built
// from the other two, so it must stay declared last.
struct Loaded {
    Program program = testProgram();
    NotingExits exits;
    Engine engine;
    explicit Loaded(ScreenDefinition definition, unsigned char dateOrder = 1)
        : program(testProgram(dateOrder)), engine(program, exits, std::move(definition)) {
        // Loading in the constructor means that a test which gets its Loaded has a filled table; a
        // definition that cannot be read throws before that.
        engine.LoadScreen();
    }
};

TEST(ScreenDefinition, TimeHistoryLoadsNineFieldsOverTheMasterRecord) {
    Loaded loaded(timeHistoryScreen());
    const FieldTable& table = loaded.engine.table;
    EXPECT_EQ(loaded.program.area.ProgramTitle, "Time History Records");
    EXPECT_EQ(table.FieldCount, 9);
    EXPECT_EQ(table.LastPage, 0);

    // The fields lie over the record of THMASTER in its order and widths.
    const Field layout[] = {TimeHistoryRecord::ClientCode,      TimeHistoryRecord::JobNumber,
                            TimeHistoryRecord::BillingCategory, TimeHistoryRecord::EmployeeCode,
                            TimeHistoryRecord::BillingStatus,   TimeHistoryRecord::MonthHours,
                            TimeHistoryRecord::MonthPayroll,    TimeHistoryRecord::YearHours,
                            TimeHistoryRecord::YearPayroll};
    // Record positions count from 1. Adding up the lengths must give the start of each next field,
    // so a gap, an overlap or a swapped pair shows at the first field that is off.
    int start = 1;
    for (int i = 1; i <= 9; ++i) {
        // Fields is indexed from 1 but layout from 0, hence the i - 1.
        EXPECT_EQ(start, layout[i - 1].start) << "field " << i;
        EXPECT_EQ(table.Fields[i].Length, layout[i - 1].width) << "field " << i;
        EXPECT_EQ(table.PreviousValues[i], std::string(table.Fields[i].Length, ' '));
        start += table.Fields[i].Length;
    }
    EXPECT_EQ(table.recordLength(), 57);

    const FieldSpec& client = table.Fields[1];
    EXPECT_EQ(client.MaxValue, NoMaximum);
    EXPECT_EQ(client.DefaultValue, "    ");
    // The parentheses round each vector are needed: without them the macro would take the commas
    // between the braces as separators of its own arguments.
    EXPECT_EQ((std::vector<int>{client.Row, client.Column, client.UpperCase, client.ZeroFill}),
              (std::vector<int>{5, 36, 1, 1}));
    const FieldSpec& status = table.Fields[5];
    EXPECT_EQ(status.DefaultValue, "B");
    // Each allowed value is closed by a zero byte. The length 4 must be given, as a string made
    // from the literal alone would stop at the first zero and hold just "B".
    EXPECT_EQ(status.AllowedValues, std::string("B\0N\0", 4));
    // Both limits take 13 characters: the minus sign costs the lower one a digit, so the range is
    // not the same on both sides.
    EXPECT_EQ(table.Fields[9].MinValue, "-999999999.99");
    EXPECT_EQ(table.Fields[9].MaxValue, "9999999999.99");
    EXPECT_EQ(table.Fields[6].Decimals, 2);
}

TEST(ScreenDefinition, RunControlLoadsFourFieldsOverTheRunControlRecord) {
    Loaded loaded(runControlScreen());
    const FieldTable& table = loaded.engine.table;
    EXPECT_EQ(loaded.program.area.ProgramTitle, "Edit Run Control File");
    EXPECT_EQ(table.FieldCount, 4);
    const Field layout[] = {RunControlRecord::CompanyClient, RunControlRecord::FirstMonth,
                            RunControlRecord::ReportMonth, RunControlRecord::ReportYear};
    // The same walk as for the time history: the running start must meet each field of the run
    // control record in turn.
    int start = 1;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(start, layout[i - 1].start) << "field " << i;
        EXPECT_EQ(table.Fields[i].Length, layout[i - 1].width) << "field " << i;
        start += table.Fields[i].Length;
    }
    EXPECT_EQ(table.Fields[1].MaxValue, "zzzz");
    EXPECT_EQ(table.Fields[2].DefaultValue, "01");
    EXPECT_EQ(table.Fields[3].Type, DisplayOnly);
    EXPECT_EQ(table.Fields[4].MaxValue, NoMaximum);
}

TEST(ScreenDefinition, ItemsAndTheirTexts) {
    // Mixes the ways in which items may be written: two on one line, a comma inside quotes that
    // separates nothing, a line end with a carriage return, and blanks before the commas.
    const std::string pages =
        "\"Two pages\", \" A, with comma\"\r\n\"$$EOS\"\n\"Second\"\n\"$$EOS\"\n\"Third\"\n"
        "\"$$END\"\n"
        "2\n"
        "0, 3, 2, 5, 10, 0, 0, 0, 1, 1\n\"??\"\n\"\", \"\", \"\"\n"
        "2 , 1 , 2 , 6 , 10 , 0 , 0 , 0 , 0 , 0\n\"??\"\n\"A\", \"Z\", \"ABC\"\n";
    Loaded loaded({"PAGES", pages});
    const FieldTable& table = loaded.engine.table;
    // Pages count from 0: two "$$EOS" marks and the closing "$$END" make three pages, so the last
    // is 2.
    EXPECT_EQ(table.LastPage, 2);
    EXPECT_EQ(table.FieldCount, 2);
    EXPECT_EQ(table.Fields[1].DefaultValue, "02");  // today's month
    EXPECT_EQ(table.Fields[2].DefaultValue, "??");  // stays on a Text field
    EXPECT_EQ(table.Fields[2].Page, 2);
    EXPECT_EQ(table.Fields[2].MaxValue, "Z");
    // The field is 2 wide, so "ABC" is cut into "AB" and "C", the second filled with a blank. With
    // a zero byte after each that makes 6 bytes.
    EXPECT_EQ(table.Fields[2].AllowedValues, std::string("AB\0C \0", 6));
}

TEST(ScreenDefinition, TodaysDateForDateFieldsWithDefaultQuestionMarks) {
    // The three fields differ in their type, the second number: 3 takes the month, 4 the day and 5
    // the year.
    const std::string date =
        "\"Date\"\n\"$$END\"\n3\n"
        "0, 3, 2, 5, 10, 0, 0, 0, 1, 1\n\"??\"\n\"\", \"\", \"\"\n"
        "0, 4, 2, 5, 13, 0, 0, 0, 1, 1\n\"??\"\n\"\", \"\", \"\"\n"
        "0, 5, 2, 5, 16, 0, 0, 0, 1, 1\n\"??\"\n\"\", \"\", \"\"\n";
    // Order 1 puts the month first, order 0 the day.
    for (unsigned char order : {1, 0}) {
        Loaded loaded({"DATE", date}, order);
        const FieldTable& table = loaded.engine.table;
        // The test program's day is 29 February. The defaults are the same in both orders, since
        // each field keeps its type and its place in the table.
        EXPECT_EQ(table.Fields[1].DefaultValue, "02");
        EXPECT_EQ(table.Fields[2].DefaultValue, "29");
        EXPECT_EQ(table.Fields[3].DefaultValue, "24");
        // With the day first the month and day exchange their columns.
        const std::vector<int> columns{table.Fields[1].Column, table.Fields[2].Column,
                                       table.Fields[3].Column};
        // For order 0 the month moves from column 10 to 13 and the day from 13 to 10; the year
        // stays at 16.
        EXPECT_EQ(columns,
                  order == 0 ? (std::vector<int>{13, 10, 16}) : (std::vector<int>{10, 13, 16}));
    }
}

// One definition that must be refused, with the error number and a part of the message to expect.
// The name is also the definition's own, so the message has to repeat it.
struct BadDefinition {
    const char* name;
    std::string text;
    int error;
    std::string says;
};

TEST(ScreenDefinition, DefinitionsThatCannotBeReadAreProgramErrors) {
    // Nothing follows the count, so this case also shows that the count is checked before any
    // field is read; otherwise the error would be an early end.
    const std::string ten = std::string("\"T\"\n\"$$END\"\n10\n");
    // Examples of the limits: in WIDE a field of 10 at column 75 would end at 84; in BIG 40000 is
    // above 32767; in PAGE the definition has a single page, number 0, so page 1 does not exist.
    const BadDefinition cases[] = {
        {"EMPTY", "", error::DefinitionEndsEarly, "item 1 (title): the definition ends early"},
        {"NOEND", "\"Title\"\n\" line\"\n\"$$EOS\"\n\" line\"\n", error::DefinitionEndsEarly,
         "item 5 (screen line): the definition ends early"},
        {"NOCOUNT", "\"Title\"\n\"$$END\"\n", error::DefinitionEndsEarly,
         "item 3 (FieldCount): the definition ends early"},
        {"SHORT", oneField("0, 1, 4, 5, 36, 1, 0, 1, 1, 1", "\"\""), error::DefinitionEndsEarly,
         "item 16 (field 1, MinValue): the definition ends early"},
        {"FEWNUMBERS", oneField("0, 1, 4", ""), error::DefinitionEndsEarly,
         "item 8 (field 1, Row)"},
        {"TEN", ten, error::DefinitionOutOfRange,
         "item 3 (FieldCount): 10 fields; a screen holds at most 9"},
        {"TEXTCOUNT", "\"T\"\n\"$$END\"\n\"9\"\n", error::DefinitionMismatch,
         "item 3 (FieldCount): an integer is needed"},
        {"NUMBERLINE", "\"T\"\n5\n", error::DefinitionMismatch,
         "item 2 (screen line): a text is needed"},
        {"OPEN", "\"T\n\"$$END\"\n", error::DefinitionMismatch,
         "item 1 (title): a text without its closing quote"},
        {"TYPE", oneField("0, 12, 4, 5, 36, 1, 0, 1, 1, 1", "\"\", \"\", \"\", \"\""),
         error::DefinitionOutOfRange, "item 6 (field 1, Type): 12 is out of range"},
        {"WIDE", oneField("0, 1, 10, 5, 75, 1, 0, 1, 1, 1", "\"\", \"\", \"\", \"\""),
         error::DefinitionOutOfRange, "(field 1, Column): the field passes column 80"},
        {"BIG", oneField("0, 1, 4, 5, 36, 40000, 0, 1, 1, 1", "\"\", \"\", \"\", \"\""),
         error::DefinitionOutOfRange, "item 10 (field 1, Required): 40000 is not a 16-bit integer"},
        {"PAGE", oneField("1, 1, 4, 5, 36, 1, 0, 1, 1, 1", "\"\", \"\", \"\", \"\""),
         error::DefinitionOutOfRange, "item 5 (field 1, Page): 1 is out of range"},
    };
    for (const BadDefinition& bad : cases) {
        // Made afresh for each case, so that a load that broke off halfway leaves nothing behind
        // for the next.
        Program program = testProgram();
        NotingExits exits;
        Engine engine(program, exits, {bad.name, bad.text});
        try {
            engine.LoadScreen();
            // Reached only when LoadScreen() returns normally; the failure is noted and the loop
            // goes on with the other cases.
            ADD_FAILURE() << bad.name << " loaded";
        } catch (const ProgramError& failure) {
            EXPECT_EQ(failure.number(), bad.error) << bad.name;
            const std::string what = failure.what();
            EXPECT_NE(what.find("screen definition " + std::string(bad.name) + ", "),
                      std::string::npos)
                << what;
            // A search rather than an equality, because some cases give only a part: WIDE, for
            // one, leaves out the item number.
            EXPECT_NE(what.find(bad.says), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace velmo
