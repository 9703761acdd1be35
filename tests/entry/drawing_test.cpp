// Drawing a page and showing fields: where the lines and values go and in which colours, the
// pages of a definition, the 22nd line on row 24, hidden fields, and the descriptions.
#include <gtest/gtest.h>

#include "entry/definitions/screens.h"
#include "entrytest.h"
#include "tests/fixtures/entrytst/testscreen.h"

namespace velmo {
namespace {

// Each test builds its own program and engine, loads a definition, draws a page and reads the
// program's screen back by row text, cell attribute or whole cells. Loading comes first, because
// drawing and showing work from the table it fills. Values go into that table before the fields
// are shown. Rows and columns count from 1, but positions in a row's text count from 0, so column
// 36 is index 35.
TEST(Drawing, TimeHistoryPageInItsColours) {
    Program program = testProgram();
    NotingExits exits;
    Engine engine(program, exits, timeHistoryScreen());
    engine.LoadScreen();
    // The image holds the values end to end without separators: its first four characters come
    // back on row 5, its last 13 on row 15.
    engine.table.setRecordImage("0ABC0012005E01B   12.50     -100.00   999.99         1.00");
    engine.DrawPage();
    engine.ShowAllFields();
    const Screen& screen = program.screen();

    EXPECT_NE(screen.rowText(2).find(" Time History Records "), std::string::npos);
    EXPECT_EQ(screen.rowText(3), std::string(80, ' '));
    EXPECT_EQ(screen.rowText(5).substr(0, 40), "     Client code                   0ABC ");
    EXPECT_EQ(screen.rowText(15).substr(0, 48),
              "     Year-to-date payroll costs    " + std::string("         1.00"));
    // The expected pairs are those testProgram puts into ParamBlock: 7 and 0 at positions 67 and
    // 68, 14 and 1 at 69 and 70. The four-character value fills columns 36 to 39, so column 40 is
    // normal again.
    EXPECT_EQ(screen.at(5, 6).attribute, colourAttribute(7, 0));    // label: normal colours
    EXPECT_EQ(screen.at(5, 36).attribute, colourAttribute(14, 1));  // value: field colours
    EXPECT_EQ(screen.at(5, 39).attribute, colourAttribute(14, 1));
    EXPECT_EQ(screen.at(5, 40).attribute, colourAttribute(7, 0));
    EXPECT_EQ(screen.attribute(), colourAttribute(7, 0));

    // The whole list is compared, so an extra, lost or reordered call fails too.
    EXPECT_EQ(exits.calls,
              (std::vector<std::string>{"event -59", "event -34", "describe 1", "describe 2",
                                        "describe 3", "describe 4", "describe 5", "describe 6",
                                        "describe 7", "describe 8", "describe 9"}));
}

TEST(Drawing, EntryPromptInThePromptColours) {
    Program program = testProgram();
    NotingExits exits;
    Engine engine(program, exits, runControlScreen());
    engine.LoadScreen();
    engine.DrawPage();
    // Esc as the only key ends the entry with status 1, and the prompt is still on row 24 to be
    // read.
    ListKeyboard keyboard(keysOf({"Esc"}));
    engine.setKeyboard(keyboard);
    EXPECT_EQ(engine.EnterRecord(), 1);
    const Screen& screen = program.screen();
    EXPECT_EQ(screen.rowText(24).substr(4, 72), program.EntryPrompt);
    EXPECT_EQ(screen.at(24, 5).attribute, colourAttribute(11, 0));
    EXPECT_EQ(screen.at(24, 1).attribute, colourAttribute(7, 0));
}

TEST(Drawing, PagesOfADefinitionAndTheLastRow) {
    std::string lines = "\"Pages\"\n\"zero\"\n\"$$EOS\"\n";
    // Text lines start on row 3, so these 21 lines reach row 23 and the next one is the 22nd. The
    // 0 after $$END is the number of fields.
    for (int row = 3; row <= 23; ++row) lines += "\"row " + std::to_string(row) + "\"\n";
    lines += "\"row 24\"\n\"$$END\"\n0\n";
    Program program = testProgram();
    NotingExits exits;
    Engine engine(program, exits, {"PAGES", lines});
    engine.LoadScreen();
    EXPECT_EQ(engine.table.LastPage, 1);

    engine.DrawPage();
    EXPECT_EQ(program.screen().rowText(3).substr(0, 5), "zero ");
    EXPECT_EQ(program.screen().rowText(4), std::string(80, ' '));

    // DrawPage draws whichever page CurrentPage names, counted from 0.
    engine.table.CurrentPage = 1;
    engine.DrawPage();
    EXPECT_EQ(program.screen().rowText(3).substr(0, 6), "row 3 ");
    EXPECT_EQ(program.screen().rowText(23).substr(0, 7), "row 23 ");
    EXPECT_EQ(program.screen().rowText(24).substr(0, 7), "row 24 ");
}

TEST(Drawing, OnlyTheFieldsOfTheCurrentPageAndHiddenOnesAsBlanks) {
    Program program = testProgram();
    NotingExits exits;
    Engine engine(program, exits, {"ENTRYTST", TestScreen});
    engine.LoadScreen();
    const std::vector<std::string> values{"12",     "24",   "87",       "00AB", "0042",
                                          "secret", "SHOW", "   -1.50", "N"};
    // Field numbers start at 1, so field 1 takes values[0].
    for (int i = 1; i <= 9; ++i) engine.table.FieldValues[i] = values[i - 1];
    engine.DrawPage();
    engine.ShowAllFields();
    const Screen& screen = program.screen();
    EXPECT_EQ(screen.rowText(4).substr(28, 8), "12 24 87");
    EXPECT_EQ(screen.rowText(8).substr(28, 6), "      ");  // hidden
    // The hidden value's place still gets the field colours.
    EXPECT_EQ(screen.at(8, 29).attribute, colourAttribute(14, 1));
    EXPECT_EQ(screen.rowText(9).substr(28, 4), "SHOW");
    EXPECT_EQ(exits.calls.back(), "describe 7");  // page 1's fields are not shown

    engine.table.CurrentPage = 1;
    engine.DrawPage();
    engine.ShowAllFields();
    EXPECT_EQ(screen.rowText(4).substr(28, 8), "   -1.50");
    EXPECT_EQ(screen.rowText(5).substr(28, 1), "N");
    // Nothing of page 0's row 8 is left once page 1 is drawn.
    EXPECT_EQ(screen.rowText(8), std::string(80, ' '));
}

TEST(Drawing, RowZeroFieldIsNeverWritten) {
    const std::string definition =
        "\"Row zero\"\n\"$$END\"\n1\n0, 1, 3, 0, 1, 0, 0, 0, 0, 0\n\"ABC\"\n\"\", \"\", \"\"\n";
    Program program = testProgram();
    NotingExits exits;
    Engine engine(program, exits, {"ROWZERO", definition});
    engine.LoadScreen();
    engine.DrawPage();
    // This copy is taken before the value is set, so any cell ShowField writes would differ.
    const auto before = program.screen().cells();
    engine.table.FieldValues[1] = "ABC";
    engine.ShowField(1);
    EXPECT_EQ(program.screen().cells(), before);
}

}  // namespace
}  // namespace velmo
