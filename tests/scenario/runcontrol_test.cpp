// The run control editor HXESETP as the operator runs it, on the client fixture's files: the
// stored record and an empty file, the checks of the two fields, the question before the record
// is written, Esc, and a second station rewriting the record while it is being edited.
#include <gtest/gtest.h>

#include <future>

#include "tests/kit/scenario.h"
#include "tests/scenario/reportdata.h"

namespace velmo {
namespace {

// Company client 0001, first month 03, report month 12 of 1987, then bytes of other programs.
const std::string Tail = "kept by another module ~!09";
const std::string StoredRecord = "000103121987" + Tail;

std::string padded(std::string text, std::size_t width = 128) {
    text.resize(width, ' ');
    return text;
}

// A snapshot's row (from 1), from column `column`.
std::string rowOf(const std::string& snapshot, int row, int column = 1) {
    std::size_t at = 0;
    for (int i = 1; i < row; ++i) at = snapshot.find('\n', at) + 1;
    return snapshot.substr(at, snapshot.find('\n', at) - at).substr(column - 1);
}

std::string cursorLineOf(const std::string& snapshot) {
    return snapshot.substr(snapshot.rfind("cursor "));
}

// The end of the program: "Loading next program." from row 10, column 1, the cursor hidden.
void expectLoadingNextProgram(const std::string& exit) {
    EXPECT_EQ(rowOf(exit, 10), padded("Loading next program.", 80)) << exit;
    EXPECT_EQ(cursorLineOf(exit).substr(0, 19), "cursor 10 22 hidden") << exit;
}

struct RunControlRun : Scenario {
    // THRUNCTL holds `record` ("" for an empty file).
    explicit RunControlRun(const std::string& record = StoredRecord) {
        loadFixture(*this, "client", {{"THRUNCTL", record.empty() ? "" : record + "\n"}});
        writeHandOver(menuArea());
    }
    RunResult start(const std::string& keys) {
        setKeys(keys);
        return run("HXESETP");
    }
    std::string stored() const { return velmoDataOutput({"dump", dataPath(), "THRUNCTL"}); }
};

TEST(RunControl, TheStoredRecordIsEditedAndWrittenAndTheMenuFollows) {
    RunControlRun run;
    const RunResult result = run.start("snap SHOWN Enter \"7\" snap SEVEN F9 snap QUESTION \"y\"");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "next: VELMENU\n");
    const std::string shown = run.snapshot("SHOWN");
    EXPECT_NE(shown.find("Edit Run Control File"), std::string::npos) << shown;
    EXPECT_EQ(rowOf(shown, 7, 15), padded("Company client code       0001  Harbour Foods", 66));
    EXPECT_EQ(rowOf(shown, 8, 15), padded("First month in new year   03  March", 66));
    EXPECT_EQ(rowOf(shown, 10, 15), padded("Report month              12  December", 66));
    EXPECT_EQ(rowOf(shown, 11, 15), padded("Report year               1987", 66));
    EXPECT_EQ(cursorLineOf(shown).substr(0, 16), "cursor 7 41 show");
    // "7" is stored as "07" and named when the field is left.
    EXPECT_EQ(rowOf(run.snapshot("QUESTION"), 8, 41).substr(0, 13), "07  July     ");
    EXPECT_NE(rowOf(run.snapshot("QUESTION"), 25).find(" Are you done with this record? "),
              std::string::npos);
    expectLoadingNextProgram(run.snapshot("EXIT"));
    EXPECT_EQ(run.stored(), padded("000107121987" + Tail) + "\n");
}

TEST(RunControl, AnEmptyFileGetsABlankRecordWhoseTwoFieldsMustBeFilledIn) {
    RunControlRun run("");
    const RunResult result =
        run.start("snap BLANK F9 snap REQUIRED \"2\" Enter \"12\" F9 snap QUESTION \"y\"");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "next: VELMENU\n");
    const std::string blank = run.snapshot("BLANK");
    for (int row : {7, 8, 10, 11}) EXPECT_EQ(rowOf(blank, row, 41), padded("", 40)) << row;
    EXPECT_NE(cursorLineOf(run.snapshot("REQUIRED")).find("bells 1"), std::string::npos);
    EXPECT_EQ(rowOf(run.snapshot("QUESTION"), 7, 41).substr(0, 22), "0002  Lindqvist Marine");
    EXPECT_EQ(rowOf(run.snapshot("QUESTION"), 8, 41).substr(0, 13), "12  December ");
    EXPECT_EQ(run.stored(), padded("000212") + "\n");
}

// A code not on file stays in its field with "*** Not in file ***"; a month outside 01-12 is
// refused; Esc in a field then leaves without writing what was typed.
TEST(RunControl, RefusedValuesSoundTheBellAndEscInAFieldWritesNothing) {
    RunControlRun run;
    const RunResult result = run.start(
        "\"9\" Enter snap UNKNOWN \"2\" Enter \"13\" Enter snap THIRTEEN \"0\" Enter snap ZERO "
        "\"5\" Esc");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "next: VELMENU\n");
    const std::string unknown = run.snapshot("UNKNOWN");
    EXPECT_EQ(rowOf(unknown, 7, 41).substr(0, 25), "0009  *** Not in file ***");
    EXPECT_EQ(cursorLineOf(unknown).substr(0, 11), "cursor 7 41");
    EXPECT_NE(cursorLineOf(unknown).find("bells 1"), std::string::npos) << unknown;
    for (const auto& [name, bells] : {std::pair{"THIRTEEN", "bells 2"}, {"ZERO", "bells 3"}}) {
        const std::string refused = run.snapshot(name);
        EXPECT_EQ(rowOf(refused, 7, 41).substr(0, 22), "0002  Lindqvist Marine") << name;
        EXPECT_EQ(cursorLineOf(refused).substr(0, 11), "cursor 8 41") << refused;
        EXPECT_NE(cursorLineOf(refused).find(bells), std::string::npos) << refused;
    }
    expectLoadingNextProgram(run.snapshot("EXIT"));
    EXPECT_EQ(run.stored(), padded(StoredRecord) + "\n");
}

// Only Y and N answer; any other key sounds the bell, Esc asks again, N goes back to the first
// field with the values typed.
TEST(RunControl, TheQuestionTakesOnlyYOrNAndNGoesBackToTheEntry) {
    RunControlRun run;
    const RunResult result = run.start(
        "\"2\" Enter \"5\" F9 snap QUESTION Esc snap ESCAPED \"x\" snap OTHER \"n\" snap BACK "
        "Enter \"6\" F9 \"Y\"");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "next: VELMENU\n");
    // Esc on the answer Y asks again; "x" stands as the answer with the bell until Y or N.
    const std::string escaped = run.snapshot("ESCAPED");
    EXPECT_EQ(rowOf(escaped, 25),
              padded("                         Are you done with this record? Y", 80));
    EXPECT_EQ(cursorLineOf(escaped).substr(0, 12), "cursor 25 57");
    EXPECT_NE(cursorLineOf(escaped).find("bells 0"), std::string::npos) << escaped;
    const std::string other = run.snapshot("OTHER");
    EXPECT_EQ(rowOf(other, 25),
              padded("                         Are you done with this record? X", 80));
    EXPECT_NE(cursorLineOf(other).find("bells 1"), std::string::npos) << other;
    const std::string back = run.snapshot("BACK");
    EXPECT_EQ(rowOf(back, 7, 41).substr(0, 22), "0002  Lindqvist Marine");
    EXPECT_EQ(rowOf(back, 8, 41).substr(0, 13), "05  May      ");
    // The question is gone; the field's hint from HXESETP.HLP stands in its place.
    EXPECT_NE(rowOf(back, 25).find("Type the company's own client code."), std::string::npos)
        << back;
    EXPECT_EQ(cursorLineOf(back).substr(0, 11), "cursor 7 41");
    EXPECT_EQ(run.stored(), padded("000206121987" + Tail) + "\n");
}

// Station 001 edits the record; station 002 rewrites it before station 001 writes. Station
// 001's rewrite then writes nothing: message 1, the fields as now stored, the entry again; its
// next rewrite is made over the other station's record.
TEST(RunControl, ARecordRewrittenByAnotherStationIsShownAgainAsStored) {
    RunControlRun first;
    Scenario second;
    HandOverArea area = second.menuArea();
    area.DataPath = first.dataPath();
    area.ParamBlock.replace(1, 3, "002");
    second.writeHandOver(area);
    first.setEnvironment("VELMO_SYNC", first.folder());
    second.setEnvironment("VELMO_SYNC", first.folder());

    first.setKeys(
        "\"2\" Enter \"10\" post READ await WRITTEN F9 \"y\" snap CONFLICT Enter snap STORED "
        "\"2\" F9 \"y\"");
    auto background = std::async(std::launch::async, [&] { return first.run("HXESETP"); });
    second.setKeys("await READ Enter \"4\" F9 \"y\"");
    const RunResult two = second.run("HXESETP");
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(first.stored(), padded("000104121987" + Tail) + "\n");
    writeFile(first.folder() + "/WRITTEN", "");
    const RunResult one = background.get();
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "next: VELMENU\n");

    const std::string conflict = first.snapshot("CONFLICT");
    EXPECT_NE(conflict.find("Another station has changed this record.  Press any key to continue."),
              std::string::npos)
        << conflict;
    const std::string stored = first.snapshot("STORED");
    EXPECT_EQ(rowOf(stored, 7, 41).substr(0, 19), "0001  Harbour Foods") << stored;
    EXPECT_EQ(rowOf(stored, 8, 41).substr(0, 13), "04  April    ");
    EXPECT_EQ(cursorLineOf(stored).substr(0, 11), "cursor 7 41");
    // The month that station 002 set stays; station 001's new client code is written over it.
    EXPECT_EQ(first.stored(), padded("000204121987" + Tail) + "\n");
}

// From the menu: item 2 is the editor; the company client code and the first month are set
// (Enter on the first month completes the entry, Enter takes the Y standing ready), and the
// menu comes back.
TEST(RunControl, TheMenuOffersTheEditorAndComesBackAfterIt) {
    RunControlRun run("");
    const std::string conf = run.folder() + "/velmo.conf";
    writeFile(conf, "DataPath = " + run.dataPath() +
                        "\nStation = 001\nCompany = Harbour Lane Advertising Ltd.\n");
    run.writeHandOver(HandOverArea());
    run.setKeys("snap MENU 2 snap EDITOR \"1\" Enter \"7\" Enter Enter snap BACK Esc");
    const RunResult result = run.run("VELMENU", {conf}, true);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string menu = run.snapshot("MENU");
    EXPECT_NE(menu.find("2   Run control file"), std::string::npos) << menu;
    EXPECT_EQ(menu.substr(menu.find("Run control file"), 60).find("(not"), std::string::npos)
        << menu;
    EXPECT_NE(run.snapshot("EDITOR").find("Edit Run Control File"), std::string::npos);
    EXPECT_NE(run.snapshot("BACK").find("T I M E   H I S T O R Y"), std::string::npos);
    EXPECT_EQ(run.stored(), padded("000107") + "\n");
}

}  // namespace
}  // namespace velmo
