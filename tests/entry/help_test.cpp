// Help in MAINTST: the help window from the bar with and without a help file, the field hint,
// the look-up list of field 1 picked from and left, the pop-up calculator, and the screen under
// a window put back exactly, colours included.
#include "entry/help.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "support/help/calculator.h"
#include "support/help/helpfile.h"
#include "support/help/keynames.h"
#include "tests/entry/entrytest.h"
#include "tests/entry/maintenancerun.h"

namespace velmo {
namespace {

TEST(Help, TheWindowFromTheBarShowsTheGeneralInformationOfTheHelpFile) {
    MaintenanceRun run("", "snap BAR ? snap GENERAL 2 snap STILLGENERAL Esc snap AFTER Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("GENERAL"), Golden + "maint-help-general.snap");
    // No field has been asked about yet: field information is the general information.
    EXPECT_EQ(run.scenario.snapshot("STILLGENERAL"), run.scenario.snapshot("GENERAL"));
    EXPECT_EQ(run.scenario.snapshot("AFTER"), run.scenario.snapshot("BAR"));
}

TEST(Help, AFieldShowsItsHintAndItsRulesWithTheHelpText) {
    // F1 on fields 2 and 3, which have no list: the field's rules and help text.
    MaintenanceRun run("",
                       "F1 snap HINT1 \"1\" Enter F1 snap FIELD2 Esc \"2\" Enter snap HINT3 F1 "
                       "snap FIELD3 Esc Enter Esc ? 2 snap LAST Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("HINT1"), Golden + "maint-hint-field1.snap");
    EXPECT_NE(run.scenario.snapshot("HINT3").find("The name as it appears on letters."),
              std::string::npos);
    expectGolden(run.scenario.snapshot("FIELD2"), Golden + "maint-help-field2.snap");
    expectGolden(run.scenario.snapshot("FIELD3"), Golden + "maint-help-field3.snap");
    // From the bar, 2 shows the field last asked about, though the entry was left on field 4.
    const std::string last = run.scenario.snapshot("LAST");
    EXPECT_NE(last.find("Field 3 of Maintenance Test"), std::string::npos) << last;
    EXPECT_NE(last.find("Length:           20"), std::string::npos) << last;
}

TEST(Help, WithoutAHelpFileThereIsNoHintAndTheWindowHasOnlyTheRules) {
    MaintenanceRun run("name=NOHELP",
                       "F1 snap NOHINT \"1\" Enter \"2\" Enter F1 snap RULES Esc Esc ? "
                       "snap GENERAL Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    const std::string noHint = run.scenario.snapshot("NOHINT");
    EXPECT_EQ(noHint.find("Type the code"), std::string::npos) << noHint;
    expectGolden(run.scenario.snapshot("RULES"), Golden + "maint-nohelp-rules.snap");
    EXPECT_NE(run.scenario.snapshot("GENERAL").find("No further information"), std::string::npos);
}

TEST(Help, ALookUpPickEntersTheValueAndALookUpLeftKeepsTheText) {
    // F4, the list key: the list holds the codes of area AA from 0002 to 0003; the pick moves on
    // to field 2.
    MaintenanceRun run("",
                       "F1 snap BEFORE F4 snap LIST Esc snap LEFT F4 Down Enter snap PICKED "
                       "\"5\" Enter Enter Enter \"1\" Enter Enter Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("LIST"), Golden + "maint-lookup.snap");
    EXPECT_EQ(run.scenario.snapshot("LEFT"), run.scenario.snapshot("BEFORE"));
    expectGolden(run.scenario.snapshot("PICKED"), Golden + "maint-lookup-picked.snap");
    EXPECT_EQ(run.dump(),
              withRecord(FiveRecords, 6, "0003005" + std::string(24, ' ') + "    1.00B"));
}

// F1, the help key, on a field with a list: the field's help names the list key, which opens
// the list (as L does); a pick there is entered as from the list key and moves on to field 2.
TEST(Help, TheHelpKeyShowsTheFieldsHelpWithItsListAKeyAway) {
    for (const char* listKey : {"F4", "l"}) {
        MaintenanceRun run("", std::string("F1 F1 snap HELP ") + listKey +
                                   " snap LIST Down Enter snap PICKED Esc Esc");
        EXPECT_EQ(run.result.status, 0) << run.result.err;
        expectGolden(run.scenario.snapshot("HELP"), Golden + "maint-help-field1.snap");
        const std::string list = run.scenario.snapshot("LIST");
        EXPECT_NE(list.find("0002  Second code"), std::string::npos) << listKey << "\n" << list;
        const std::string picked = run.scenario.snapshot("PICKED");
        EXPECT_NE(picked.find("Code                   0003"), std::string::npos) << picked;
        EXPECT_NE(picked.find("cursor 5 "), std::string::npos) << listKey << "\n" << picked;
    }
}

TEST(Help, ThePopUpCalculatorTakesItsResultIntoTheField) {
    MaintenanceRun run("",
                       "F2 \"(12.5 + 3) * 2\" Enter snap BARCALC Esc snap BAR "
                       "F1 \"9\" Enter \"1\" Enter Enter Enter F2 \"7 * 1.5 / (1 - 0.5\" Enter "
                       "snap WRONG \"7 * 1.5 / (1 - 0.5)\" F9 snap TAKEN Enter Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("BARCALC"), Golden + "maint-calculator.snap");
    EXPECT_NE(run.scenario.snapshot("WRONG").find("Not a calculation."), std::string::npos);
    EXPECT_NE(run.scenario.snapshot("TAKEN").find("Amount                    21.00"),
              std::string::npos)
        << run.scenario.snapshot("TAKEN");
    EXPECT_EQ(run.dump(),
              withRecord(FiveRecords, 6, "0009001" + std::string(24, ' ') + "   21.00B"));
}

// A keyboard that notes the screen, with its colours, at every read.
class NotingKeyboard : public ListKeyboard {
  public:
    using ListKeyboard::ListKeyboard;
    std::string readKey() override {
        const Screen& screen = Console::get().screen();
        screens.push_back({screen.cells(), screen.cursor(), screen.attribute()});
        return ListKeyboard::readKey();
    }
    std::vector<Screen::Saved> screens;
};

TEST(Help, TheScreenUnderAWindowIsPutBackWithItsColours) {
    Program program = testProgram();
    NotingExits exits;
    Engine engine(program, exits,
                  {"TEST",
                   "\"Help Test\"\n\" \"\n\"  Code ____\"\n\"$$END\"\n1\n"
                   "0, 1, 4, 4, 8, 1, 0, 1, 1, 1\n\"\"\n\"\", \"\", \"\"\n"});
    EngineHelp help;
    engine.assistance = &help;
    engine.LoadScreen();
    engine.DrawPage();
    program.screen().setColour(12, 3);
    program.screen().write(20, 5, "coloured text under the window");
    // F1 (the help key of the test program) on a field without a list opens its help; then
    // Esc closes the window and Esc leaves the entry.
    NotingKeyboard keyboard(keysOf({"ab", "F1", "Esc", "Esc"}));
    engine.setKeyboard(keyboard);
    engine.EntryMode = entrymode::Add;
    engine.EnterRecord();
    ASSERT_EQ(keyboard.screens.size(), 5u);
    const Screen::Saved& before = keyboard.screens[2];
    const Screen::Saved& window = keyboard.screens[3];
    const Screen::Saved& after = keyboard.screens[4];
    EXPECT_NE(window.cells, before.cells);
    // The edit then goes on from the start of the field.
    EXPECT_EQ(after.cells, before.cells);
}

// Exits whose look-up list names a file that is not open.
class StaleListExits : public NotingExits {
  public:
    void PrepareLookUp(Engine& engine, int) override { engine.LookUpHandles = {7, 99}; }
};

TEST(Help, AFailedReadOfTheLookUpListGoesToTheErrorTrap) {
    Program program = testProgram();
    StaleListExits exits;
    Engine engine(program, exits,
                  {"TEST",
                   "\"Help Test\"\n\" \"\n\"  Code ____\"\n\"$$END\"\n1\n"
                   "0, 1, 4, 4, 8, 1, 0, 1, 1, 1\n\"\"\n\"\", \"\", \"\"\n"});
    EngineHelp help;
    engine.assistance = &help;
    engine.LoadScreen();
    // F2, the list key of the test program.
    ListKeyboard keyboard(keysOf({"F2"}));
    engine.setKeyboard(keyboard);
    engine.EntryMode = entrymode::Add;
    try {
        engine.EnterRecord();
        ADD_FAILURE() << "the failed read was not raised";
    } catch (const ProgramError& failure) {
        EXPECT_GE(failure.number(), 1);
        EXPECT_LE(failure.number(), 255);
    }
}

TEST(Help, TheCalculatorReadsTheFourOperationsAndParentheses) {
    const struct {
        const char* expression;
        const char* result;  // "" when it is not a calculation
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"-4 / 8", "-0.5"},
        {"2 - -3", "5"},
        {"10 / 4 * 2", "5"},
        {"1 - 2 - 3", "-4"},
        {".5 + 1.25", "1.75"},
        {"1 / 3", "0.333333"},
        {"1 / 0", ""},
        {"2 * (3", ""},
        {"1 +", ""},
        {"1.2.3", ""},
        {"", ""},
        {"  42  ", "42"},
        {"abc", ""},
    };
    for (const auto& c : cases) {
        const auto value = evaluate(c.expression);
        EXPECT_EQ(value ? resultText(*value) : "", c.result) << c.expression;
    }
}

// A help file beside MAINTST, under a name of its own, for the length of a test.
class HelpFileBesideTheProgram {
  public:
    HelpFileBesideTheProgram(const std::string& name, const std::string& text, off_t size = 0)
        : path_(std::string(VELMO_FIXTURE_DIR) + "/" + name + ".HLP") {
        writeFile(path_, text);
        if (size > 0) {
            EXPECT_EQ(::truncate(path_.c_str(), size), 0);
        }
    }
    ~HelpFileBesideTheProgram() { std::remove(path_.c_str()); }

  private:
    std::string path_;
};

// A help file written in UTF-8 is shown as written, one written in code page 437 too; one
// larger than 1 MB (134 MB here, all but its first lines empty) is not read, and the window
// says so in place of its texts.
TEST(Help, TheWindowShowsAHelpFileInEitherCodeOrSaysWhyItWasNotRead) {
    const struct {
        const char* name;
        std::string text;
        off_t size;
        const char* general;  // as the window shows it
        const char* field;    // under the field's rules
    } cases[] = {
        {"UTF8HELP", "[general]\nM\xC3\xBCller & S\xC3\xB6hne\n[field 2]\nL\xC3\xA4nge\n", 0,
         "Müller & Söhne", "Länge"},
        {"OLDHELP", "[general]\nM\x81ller & S\x94hne\n[field 2]\nL\x84nge\n", 0, "Müller & Söhne",
         "Länge"},
        {"BIGHELP", "[general]\nMüller\n[field 2]\nLänge\n", 134 * 1024 * 1024,
         "The help file BIGHELP.HLP is larger than 1 MB (1,048,576 bytes) and",
         "The help file BIGHELP.HLP is larger than 1 MB (1,048,576 bytes) and"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HelpFileBesideTheProgram help(c.name, c.text, c.size);
        MaintenanceRun run(std::string("name=") + c.name,
                           "? snap GENERAL Esc Enter \"1\" Enter F1 snap FIELD Esc Esc Esc");
        EXPECT_EQ(run.result.status, 0) << run.result.err;
        EXPECT_NE(run.scenario.snapshot("GENERAL").find(c.general), std::string::npos)
            << run.scenario.snapshot("GENERAL");
        EXPECT_NE(run.scenario.snapshot("FIELD").find(c.field), std::string::npos)
            << run.scenario.snapshot("FIELD");
    }
}

// Each line is read as UTF-8 where it is well-formed UTF-8, as code page 437 otherwise; a
// character that code page 437 does not have shows as "?".
TEST(Help, EachLineIsReadAsUtf8OrAsCodePage437) {
    const HelpText help = parseHelpText(
        "[general]\nM\xC3\xBCller\nM\x81ller\nPrice in \xE2\x82\xAC\n\xC9t\xC3\xA9\n");
    EXPECT_EQ(help.general,
              (std::vector<std::string>{"M\x81ller", "M\x81ller", "Price in ?", "\xC9t\xC3\xA9"}));
}

TEST(Help, TheHelpFileIsReadBySections) {
    const HelpText help = parseHelpText(
        "# comment\nignored before a section\n[general]\nAbout it.  \n\n[field 2]\nTwo.\n"
        "\n[hint 2]\nHint two.\nsecond line ignored\n[field 10]\n");
    EXPECT_EQ(help.general, (std::vector<std::string>{"About it."}));
    EXPECT_EQ(help.fields.at(2), (std::vector<std::string>{"Two."}));
    EXPECT_EQ(help.hints.at(2), "Hint two.");
    EXPECT_TRUE(help.fields.at(10).empty());
    EXPECT_THROW(parseHelpText("[field x]\n"), std::invalid_argument);
    EXPECT_THROW(parseHelpText("[other]\n"), std::invalid_argument);
    EXPECT_FALSE(readHelpFile("/nonexistent/NOHELP.HLP").text);
}

TEST(Help, TheTextsNameTheKeysOfTheInstallation) {
    struct Case {
        HelpKeys keys;
        const char* named;
    };
    const Case cases[] = {
        {{59, 62, 60}, "<F1> helps, <F4> lists, <F2> counts; <F4> again."},
        {{84, 93, 104}, "<Shift-F1> helps, <Shift-F10> lists, <Alt-F1> counts; <Shift-F10> again."},
        {{94, 133, 140}, "<Ctrl-F1> helps, <F11> lists, <Alt-F12> counts; <F11> again."},
        // Keys without a name (none given, or no function key) are named by their part.
        {{0, 32, 0},
         "the help key helps, the list key lists, the calculator key counts; the list key again."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withKeyNames("<help key> helps, <list key> lists, <calculator key> counts; "
                               "<list key> again.",
                               c.keys),
                  c.named);
    }
    HelpText help = parseHelpText(
        "[general]\n<help key>\n[field 1]\n<list key>\n[hint 1]\n"
        "<calculator key>\n");
    help = withKeyNames(help, HelpKeys{59, 62, 60});
    EXPECT_EQ(help.general, (std::vector<std::string>{"<F1>"}));
    EXPECT_EQ(help.fields.at(1), (std::vector<std::string>{"<F4>"}));
    EXPECT_EQ(help.hints.at(1), "<F2>");
}

// The hint names the list key of the hand-over (ParamBlock 177), whatever it is.
TEST(Help, TheHintNamesTheListKeyTheInstallationGives) {
    MaintenanceRun run;
    run.prepare("");
    HandOverArea area = run.scenario.readHandOver();
    area.ParamBlock[176] = 63;  // F5
    run.scenario.writeHandOver(area);
    run.start("F1 snap HINT F5 snap LIST Esc Esc Esc");
    EXPECT_NE(
        run.scenario.snapshot("HINT").find("Type the code, or press <F5> for the list of codes."),
        std::string::npos)
        << run.scenario.snapshot("HINT");
    EXPECT_NE(run.scenario.snapshot("LIST").find("0002  Second code"), std::string::npos)
        << run.scenario.snapshot("LIST");
}

}  // namespace
}  // namespace velmo
