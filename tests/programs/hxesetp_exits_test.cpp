// HXESETP's application exits called as the engine calls them, on the client fixture's files
// with a run control record of the test's own: the fields entered and checked on its screen,
// the descriptions beside them, the record created blank, the bytes after the fields kept, a
// rewrite overtaken by another station, and the question before the record is written.
#include <gtest/gtest.h>

#include "entry/definitions/screens.h"
#include "programs/hxesetp/monthnames.h"
#include "programs/hxesetp/runcontrolexits.h"
#include "support/terminal/console.h"
#include "tests/entry/entrytest.h"
#include "tests/programs/maintenance.h"
#include "tests/scenario/reportdata.h"

namespace velmo {
namespace {

// Company client 0001, first month 07, report month 12 of 1987.
const std::string StoredRecord = "000107121987";

struct RunControlScenario : Scenario {
    // THRUNCTL holds `record` ("" for an empty file).
    explicit RunControlScenario(const std::string& record = StoredRecord) {
        loadFixture(*this, "client", {{"THRUNCTL", record.empty() ? "" : record + "\n"}});
    }
    std::string stored() const { return velmoDataOutput({"dump", dataPath(), "THRUNCTL"}); }
};

// HXESETP's exits on the scenario's folder, files open and the screen loaded, as the command
// loop leaves them before the single-record edit.
struct RunControlStation {
    Program program;
    RunControlExits exits;
    Engine engine;

    explicit RunControlStation(const Scenario& scenario)
        : program(startedProgram(scenario.menuArea(), "1988-01-04T08:15:00")),
          exits(program),
          engine(program, exits, runControlScreen()) {
        exits.AppStart(engine);
        exits.OpenFiles(engine);
        engine.LoadScreen();
    }
    ~RunControlStation() { exits.CloseFiles(engine); }

    // Reads the control record and shows it, as the single-record edit begins.
    int16_t read() {
        const int16_t status = exits.AccessRecordFile(engine, op::First);
        engine.DrawPage();
        engine.ShowAllFields();
        return status;
    }
    std::string rowFrom(int row, int column) {
        return program.screen().rowText(row).substr(static_cast<std::size_t>(column - 1));
    }
};

std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

TEST(RunControlExits, StartsAsTheSingleRecordEditorThatReturnsToTheMenu) {
    RunControlScenario scenario;
    RunControlStation station(scenario);
    EXPECT_EQ(station.program.area.ProgramName, "HXESETP");
    EXPECT_EQ(station.program.area.NextProgram, "VELMENU");
    EXPECT_TRUE(station.engine.SingleRecordMode);
}

TEST(RunControlExits, MonthNamesAreNineCharactersAndOnlyMonthsZeroToTwelveHaveOne) {
    const std::pair<int, std::string> cases[] = {
        {0, std::string(9, ' ')},
        {1, "January  "},
        {7, "July     "},
        {9, "September"},
        {10, "October  "},
        {12, "December "},
        {-1, ""},
        {13, ""},
        {99, ""},
    };
    for (const auto& [month, name] : cases) EXPECT_EQ(monthName(month), name) << month;
}

// The record as read is shown with its descriptions: the client's name from column 47, the
// months' names from column 45, nothing beside the year; the two report fields are passed.
TEST(RunControlExits, TheStoredRecordIsShownWithTheClientAndTheMonthNames) {
    RunControlScenario scenario;
    RunControlStation station(scenario);
    ASSERT_EQ(station.read(), 0);
    EXPECT_EQ(station.rowFrom(7, 41), "0001  " + padded("Harbour Foods", 33) + " ");
    EXPECT_EQ(station.rowFrom(8, 41), "07  " + padded("July", 35) + " ");
    EXPECT_EQ(station.rowFrom(10, 41), "12  " + padded("December", 35) + " ");
    EXPECT_EQ(station.rowFrom(11, 41), "1987" + std::string(36, ' '));
}

// A report month that is not 00-12, as a damaged or foreign record may hold, shows no name.
TEST(RunControlExits, AReportMonthOutsideZeroToTwelveShowsNoName) {
    const std::pair<std::string, std::string> cases[] = {
        {"00", std::string(9, ' ')}, {"03", "March    "},         {"12", "December "},
        {"13", std::string(9, ' ')}, {"99", std::string(9, ' ')}, {"-1", std::string(9, ' ')},
    };
    for (const auto& [month, name] : cases) {
        RunControlScenario scenario("000107" + month + "1987");
        RunControlStation station(scenario);
        station.program.screen().write(10, 45, std::string(36, 'x'));
        ASSERT_EQ(station.read(), 0) << month;
        EXPECT_EQ(station.rowFrom(10, 41), month + "  " + padded(name, 35) + " ") << month;
    }
}

// The fields entered as Change enters them: only the client code and the first month take
// keys; a code not on file and a month outside 01-12 are refused with the bell.
TEST(RunControlExits, TheClientCodeAndTheFirstMonthAreCheckedStoredAndDescribed) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int16_t status;
        std::string client, month;
        int bells;
        std::string row7, row8;  // from column 41
    };
    const Case cases[] = {
        {"7 is stored 07 and named July", keys({"Enter", "7", "Enter"}), 0, "0001", "07", 0,
         "0001  Harbour Foods", "07  July     "},
        {"another client is named", keys({"2", "Enter", "1", "Enter"}), 0, "0002", "01", 0,
         "0002  Lindqvist Marine", "01  January  "},
        {"a client code not on file is refused", keys({"9", "Enter", "Esc"}), 1, "0009", "07", 1,
         "0009  *** Not in file ***", "07  July     "},
        {"months outside 01-12 are refused",
         keys({"Enter", "13", "Enter", "0", "Enter", "12", "Enter"}), 0, "0001", "12", 2,
         "0001  Harbour Foods", "12  December "},
    };
    for (const Case& c : cases) {
        RunControlScenario scenario;
        RunControlStation station(scenario);
        ASSERT_EQ(station.read(), 0);
        Engine& engine = station.engine;
        ListKeyboard keyboard(c.keys);
        engine.setKeyboard(keyboard);
        engine.EntryMode = entrymode::Change;
        const int before = Console::get().bells();
        EXPECT_EQ(engine.EnterRecord(), c.status) << c.name;
        EXPECT_TRUE(keyboard.exhausted()) << c.name;
        EXPECT_EQ(keyboard.bells + Console::get().bells() - before, c.bells) << c.name;
        EXPECT_EQ(engine.table.FieldValues[1], c.client) << c.name;
        EXPECT_EQ(engine.table.FieldValues[2], c.month) << c.name;
        EXPECT_EQ(station.rowFrom(7, 41).substr(0, c.row7.size()), c.row7) << c.name;
        EXPECT_EQ(station.rowFrom(8, 41).substr(0, c.row8.size()), c.row8) << c.name;
        EXPECT_EQ(engine.table.FieldValues[3], "12") << c.name;
        EXPECT_EQ(engine.table.FieldValues[4], "1987") << c.name;
    }
}

// An empty THRUNCTL gets a blank record, as the single-record edit adds it; both fields must
// then be filled in.
TEST(RunControlExits, AMissingRecordIsCreatedBlankAndBothFieldsMustBeFilledIn) {
    RunControlScenario scenario("");
    RunControlStation station(scenario);
    Engine& engine = station.engine;
    EXPECT_NE(station.exits.AccessRecordFile(engine, op::First), 0);
    engine.table.setRecordImage("");
    ASSERT_EQ(station.exits.AccessRecordFile(engine, op::Add), 0);
    ASSERT_EQ(station.read(), 0);
    EXPECT_EQ(station.exits.runControl().record(), std::string(128, ' '));
    EXPECT_EQ(engine.table.RecordImage(), std::string(12, ' '));

    ListKeyboard keyboard(keys({"Enter", "1", "Enter", "Enter", "3", "Enter"}));
    engine.setKeyboard(keyboard);
    engine.EntryMode = entrymode::Change;
    const int before = Console::get().bells();
    EXPECT_EQ(engine.EnterRecord(), 0);
    EXPECT_EQ(keyboard.bells + Console::get().bells() - before, 2);
    EXPECT_EQ(engine.table.RecordImage(), "000103      ");
    EXPECT_EQ(station.exits.AccessRecordFile(engine, op::Rewrite), 0);
    EXPECT_EQ(station.exits.runControl().record(), padded("000103", 128));
}

// A rewrite writes the two fields and keeps every other byte of the record as read.
TEST(RunControlExits, TheRewriteKeepsTheReportMonthYearAndEveryByteAfterThem) {
    const std::string tail = "x" + std::string(50, ' ') + "kept by another module" + "~!09";
    RunControlScenario scenario(StoredRecord + tail);
    RunControlStation station(scenario);
    ASSERT_EQ(station.read(), 0);
    Engine& engine = station.engine;
    engine.table.FieldValues[1] = "0002";
    engine.table.FieldValues[2] = "04";
    ASSERT_EQ(station.exits.AccessRecordFile(engine, op::Rewrite), 0);
    const std::string expected = padded("000204121987" + tail, 128);
    EXPECT_EQ(station.exits.runControl().record(), expected);
    EXPECT_EQ(scenario.stored(), expected + "\n");
}

// Another station, a program of its own, rewrites the record between this station's read and
// its rewrite: the rewrite answers 80 and writes nothing, the fields show the record as now
// stored, and the next rewrite is made over it with nothing of the other station's lost.
TEST(RunControlExits, ARewriteOvertakenByAnotherStationShowsTheStoredRecordAgain) {
    RunControlScenario scenario(StoredRecord + "tail");
    RunControlStation station(scenario);
    ASSERT_EQ(station.read(), 0);
    Engine& engine = station.engine;
    scenario.writeHandOver(scenario.menuArea());
    scenario.setKeys("");
    const RunResult other = scenario.run(std::string(VELMO_FIXTURE_DIR) + "/HXSETST",
                                         {"read", "field", "1", "0002", "rewrite"});
    ASSERT_EQ(other.out, "read 0\nfield 0\nrewrite 0\nnext: VELMENU\n") << other.err;

    engine.table.FieldValues[2] = "03";
    EXPECT_EQ(station.exits.AccessRecordFile(engine, op::Rewrite), status::Changed);
    EXPECT_EQ(scenario.stored(), padded("000207121987tail", 128) + "\n");
    EXPECT_EQ(engine.table.RecordImage(), "000207121987");
    engine.ShowAllFields();
    EXPECT_EQ(station.rowFrom(7, 41).substr(0, 22), "0002  Lindqvist Marine");

    engine.table.FieldValues[2] = "03";
    ASSERT_EQ(station.exits.AccessRecordFile(engine, op::Rewrite), 0);
    EXPECT_EQ(scenario.stored(), padded("000203121987tail", 128) + "\n");
}

// A keyboard that notes row 25 when the first key is asked for.
class QuestionKeyboard : public ListKeyboard {
  public:
    QuestionKeyboard(Screen& screen, std::vector<std::string> keys)
        : ListKeyboard(std::move(keys)), screen_(screen) {}
    std::string readKey() override {
        if (asked.empty()) {
            asked = screen_.rowText(25);
            cursor = screen_.cursor().column;
        }
        return ListKeyboard::readKey();
    }
    std::string asked;
    int cursor = 0;

  private:
    Screen& screen_;
};

TEST(RunControlExits, TheQuestionBeforeTheWriteTakesOnlyYOrN) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int16_t status;
        int bells;
    };
    const Case cases[] = {
        {"Y writes", {"Y"}, 0, 0},
        {"Enter takes the Y it starts with", keys({"Enter"}), 0, 0},
        {"n is N and goes back to the entry", {"n"}, 1, 0},
        {"Esc keeps asking", keys({"Esc", "Esc", "N"}), 1, 0},
        {"x is refused with the bell", {"x", "y"}, 0, 1},
        {"Esc after x asks again", keys({"x", "Esc", "N"}), 1, 2},
    };
    for (const Case& c : cases) {
        RunControlScenario scenario;
        RunControlStation station(scenario);
        ASSERT_EQ(station.read(), 0);
        const std::string before = scenario.stored();
        Screen& screen = station.program.screen();
        screen.write(24, 1, std::string(79, 'p'));
        QuestionKeyboard keyboard(screen, c.keys);
        station.engine.setKeyboard(keyboard);
        station.engine.FieldStatus = 2;
        EXPECT_EQ(station.exits.BeforeSaveChange(station.engine), c.status) << c.name;
        EXPECT_EQ(station.engine.FieldStatus, c.status) << c.name;
        EXPECT_TRUE(keyboard.exhausted()) << c.name;
        EXPECT_EQ(keyboard.bells, c.bells) << c.name;
        EXPECT_EQ(keyboard.asked,
                  std::string(24, ' ') + " Are you done with this record? Y" + std::string(23, ' '))
            << c.name;
        EXPECT_EQ(keyboard.cursor, 57) << c.name;
        EXPECT_EQ(screen.rowText(24), std::string(80, ' ')) << c.name;
        EXPECT_EQ(screen.rowText(25), std::string(80, ' ')) << c.name;
        EXPECT_EQ(scenario.stored(), before) << c.name;
    }
}

}  // namespace
}  // namespace velmo
