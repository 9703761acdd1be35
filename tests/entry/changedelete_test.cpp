// Change and delete of the shown record in MAINTST: the same record again after a change of a
// field that is not in the key, the neighbouring record of the same search after a change of
// key (forward and backward) or a delete, the delete question; and two stations on one record,
// each a process of its own, meeting through post and await.
#include <gtest/gtest.h>

#include <future>

#include "tests/entry/maintenancerun.h"

namespace velmo {
namespace {

// The five records with record `line` (from 1) replaced, or removed when `record` is empty.
std::string withLine(int line, const std::string& record) {
    // line must be from 1 to 5. Past the last line end find() returns npos, and npos + 1 wraps
    // round to 0, the start of the text.
    std::string lines = FiveRecords;
    std::size_t at = 0;
    for (int i = 1; i < line; ++i) at = lines.find('\n', at) + 1;
    // end lies after the line end, so removing a record leaves no empty line, and a replacement
    // has to bring its own line end.
    const std::size_t end = lines.find('\n', at) + 1;
    return lines.replace(at, end - at, record.empty() ? "" : record + "\n");
}

TEST(ChangeDelete, AChangeOutsideTheKeyShowsTheSameRecordAsStored) {
    // The search for code 1 and number 2 finds 0001002. After F2 the two Enters pass over the key
    // fields, so that the typing lands in the name.
    MaintenanceRun run("",
                       "F4 \"1\" Enter \"2\" F9 F2 Enter Enter snap CHANGING \"Quay Road\" F9 "
                       "snap CHANGED Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("CHANGING"), Golden + "maint-changing.snap");
    expectGolden(run.scenario.snapshot("CHANGED"), Golden + "maint-changed.snap");
    // Compares the whole file, which also shows that the other four records are untouched. The
    // shorter name is filled with blanks to its 20 places, so nothing of "Quay Street" is left
    // behind.
    EXPECT_EQ(run.dump(), withLine(2, "0001002Quay Road           SOUT    7.25N"));
    EXPECT_EQ(run.check().status, 0);
}

TEST(ChangeDelete, AChangeOfKeyAfterAForwardSearchShowsTheRecordThatFollowed) {
    // Shown 0001002, found going forward; its code becomes 5: 0002001 follows the old place.
    MaintenanceRun run("", "F4 F9 F5 F2 \"5\" F9 snap NEIGHBOUR Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("NEIGHBOUR"), Golden + "maint-key-forward.snap");
    EXPECT_EQ(run.dump(), withLine(2, "") + "0005002Quay Street         SOUT    7.25N\n");
}

TEST(ChangeDelete, AChangeOfKeyAfterABackwardSearchShowsThePreviousMatchingRecord) {
    // Group NORT: 0001001, 0002001, 0003002, then back to 0002001; its code becomes 4. Going
    // back from the old place, 0001002 (SOUT) is passed and 0001001 is shown.
    MaintenanceRun run("",
                       "F4 Enter Enter Enter \"nort\" F9 F5 F5 F6 snap BACK F2 \"4\" F9 "
                       "snap PREVIOUS F6 snap NONE Enter Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    // North Pier is the name in 0002001, so this confirms the starting place before the key is
    // changed.
    EXPECT_NE(run.scenario.snapshot("BACK").find("North Pier"), std::string::npos);
    expectGolden(run.scenario.snapshot("PREVIOUS"), Golden + "maint-key-backward.snap");
    // 0001001 is the first record of the group, so one more step back finds nothing and gives the
    // message.
    EXPECT_NE(run.scenario.snapshot("NONE").find("Start of file."), std::string::npos);
    EXPECT_EQ(run.dump(), withLine(3, "") + "0004001North Pier          NORT  100.00B\n");
}

TEST(ChangeDelete, AChangeToAKeyThatExistsIsRefusedAndTheValuesStay) {
    // Tab goes from the code to the number, and 0001001 would become 0001002, which is already
    // there.
    MaintenanceRun run("", "F4 F9 F2 Tab \"2\" F9 snap DUPLICATE Enter snap AGAIN Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_NE(run.scenario.snapshot("DUPLICATE").find("Record already exists."), std::string::npos);
    const std::string again = run.scenario.snapshot("AGAIN");
    // The typed number is still in its field after Enter has closed the message, so the user can
    // correct it; the file below is unchanged.
    EXPECT_NE(again.find("Number (001-999)       002"), std::string::npos) << again;
    EXPECT_EQ(run.dump(), FiveRecords);
}

TEST(ChangeDelete, DeletingTheLastRecordOfAForwardSearchShowsThePreviousMatchingOne) {
    // The question takes only Y or N (y in capitals); Esc and N cancel.
    MaintenanceRun run(
        "",
        "F4 \"3\" F9 F5 F3 snap QUESTION Esc snap KEPT F3 \"n\" F3 \"x\" snap ONLYYN "
        "\"y\" snap AFTER Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("QUESTION"), Golden + "maint-delete-question.snap");
    EXPECT_NE(run.scenario.snapshot("KEPT").find("Lighthouse Road"), std::string::npos);
    EXPECT_NE(run.scenario.snapshot("ONLYYN").find("Should I delete"), std::string::npos);
    expectGolden(run.scenario.snapshot("AFTER"), Golden + "maint-deleted.snap");
    EXPECT_EQ(run.dump(), withLine(5, ""));
    EXPECT_EQ(run.check().status, 0);
}

TEST(ChangeDelete, DeletingTheOnlyMatchingRecordReturnsToTheEmptyBar) {
    // Code 2 has the one record 0002001, so after the delete there is no neighbour to show in
    // either direction.
    MaintenanceRun run("", "F4 \"2\" F9 F3 \"y\" snap EMPTY Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_NE(run.scenario.snapshot("EMPTY").find("Press <Enter> to ADD"), std::string::npos);
    EXPECT_EQ(run.dump(), withLine(3, ""));
}

TEST(ChangeDelete, TheSingleRecordEditChangesTheFirstRecordAndEnds) {
    // No F4 or search is needed here: the first record is on the screen at the start, and F9 ends
    // the program, which names VELMENU as next.
    MaintenanceRun run("single", "snap SHOWN Enter Enter \"Single\" F9");
    EXPECT_EQ(run.result.out, "next: VELMENU\n") << run.result.err;
    EXPECT_NE(run.scenario.snapshot("SHOWN").find("Harbour Lane"), std::string::npos);
    EXPECT_EQ(run.dump(), withLine(1, "0001001Single              NORT   12.50B"));
}

TEST(ChangeDelete, TheSingleRecordEditOfAnEmptyFileAddsTheRecordFirst) {
    // Made without keys, so that nothing runs yet: the file has to be emptied before the program
    // starts.
    MaintenanceRun run;
    run.reload("");
    run.prepare("single");
    // The added record is blank: F9 stops at the status, which must be B or N.
    const RunResult result =
        run.start("snap BLANK \"7\" Enter \"1\" Enter \"First\" F9 snap STATUS \"b\" Enter");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_NE(run.scenario.snapshot("BLANK").find("<F9>=Completed"), std::string::npos);
    // The refused F9 rang the bell once, and the program is still running to take the "b".
    EXPECT_NE(run.scenario.snapshot("STATUS").find("bells 1"), std::string::npos);
    // The 27 blanks are the 15 places left in the name after "First", 4 of the group and 8 of the
    // amount; with the key, the name and the status the record has 40 characters.
    EXPECT_EQ(run.dump(), "0007001First" + std::string(27, ' ') + "B\n");
    EXPECT_EQ(run.check().status, 0);
}

// Station 001 runs in the background, station 002 here; both show 0001001 first.
struct TwoStations {
    MaintenanceRun first;
    // Built from first, so it must stay declared after it.
    SecondStation second{first};
    RunResult one, two;

    TwoStations(const std::string& firstKeys, const std::string& secondKeys) {
        first.prepare("");
        // std::launch::async is needed: under the default policy the call could be put off until
        // get(), and station 002 would wait for a post that station 001 had not yet been started
        // to make.
        auto background = std::async(std::launch::async, [&] { return first.start(firstKeys); });
        two = second.start(secondKeys);
        // Waits for station 001 to end, so both results are complete before a test looks at the
        // file; an exception from its thread is thrown again here.
        one = background.get();
    }
};

TEST(ChangeDelete, OfTwoStationsTheFirstChangeWinsAndTheSecondSeesIt) {
    // Each station posts before it awaits, so neither blocks the other, and both have the record
    // on screen before either changes it. The second await holds station 002 until the first
    // change is stored.
    TwoStations stations(
        "F4 F9 post ONE await TWO F2 Enter Enter \"Harbour Road\" F9 post CHANGED Esc Esc",
        "F4 F9 post TWO await ONE await CHANGED F2 Enter Enter \"Harbour Way\" F9 snap CONFLICT "
        "Enter snap STORED Esc Esc");
    EXPECT_EQ(stations.one.status, 0) << stations.one.err;
    EXPECT_EQ(stations.two.status, 0) << stations.two.err;
    const Scenario& second = stations.second.scenario;
    expectGolden(second.snapshot("CONFLICT"), Golden + "maint-stations-conflict.snap");
    expectGolden(second.snapshot("STORED"), Golden + "maint-stations-stored.snap");
    // Only the name from station 001 is in the file: the refused F9 of station 002 wrote nothing.
    EXPECT_EQ(stations.first.dump(), withLine(1, "0001001Harbour Road        NORT   12.50B"));
    EXPECT_EQ(stations.first.check().status, 0);
}

TEST(ChangeDelete, AConflictWhoseContentsAreStillAsShownIsTriedAgainAndSucceeds) {
    // Station 001 saves the record unchanged: its version moves, its bytes do not.
    TwoStations stations("F4 F9 post ONE await TWO F2 F9 post SAVED Esc Esc",
                         "F4 F9 post TWO await ONE await SAVED F2 Enter Enter \"Harbour Way\" F9 "
                         "snap CHANGED Esc Esc");
    EXPECT_EQ(stations.one.status, 0) << stations.one.err;
    EXPECT_EQ(stations.two.status, 0) << stations.two.err;
    const std::string changed = stations.second.scenario.snapshot("CHANGED");
    EXPECT_NE(changed.find("Harbour Way"), std::string::npos) << changed;
    // No bell means that the retry went through without a message to the user.
    EXPECT_NE(changed.find("bells 0"), std::string::npos) << changed;
    EXPECT_EQ(stations.first.dump(), withLine(1, "0001001Harbour Way         NORT   12.50B"));
    EXPECT_EQ(stations.first.check().status, 0);
}

TEST(ChangeDelete, ADeleteOfARecordThatTheOtherStationRemovedShowsMessageTwo) {
    TwoStations stations("F4 F9 post ONE await TWO F3 \"y\" post DELETED Esc Esc",
                         "F4 F9 post TWO await ONE await DELETED F3 \"y\" snap GONE Enter "
                         "snap BAR Esc");
    EXPECT_EQ(stations.one.status, 0) << stations.one.err;
    EXPECT_EQ(stations.two.status, 0) << stations.two.err;
    const Scenario& second = stations.second.scenario;
    expectGolden(second.snapshot("GONE"), Golden + "maint-stations-gone.snap");
    EXPECT_NE(second.snapshot("BAR").find("Press <Enter> to ADD"), std::string::npos);
    // Just one record is gone. The second delete did not fall on 0001002, which now stands first.
    EXPECT_EQ(stations.first.dump(), withLine(1, ""));
    EXPECT_EQ(stations.first.check().status, 0);
}

TEST(ChangeDelete, AChangeOfARecordThatTheOtherStationRemovedShowsMessageTwoAndWritesNothing) {
    TwoStations stations("F4 F9 post ONE await TWO F3 \"y\" post DELETED Esc Esc",
                         "F4 F9 post TWO await ONE await DELETED F2 Enter Enter \"Harbour Way\" "
                         "F9 snap GONE Enter snap BAR Esc");
    EXPECT_EQ(stations.one.status, 0) << stations.one.err;
    EXPECT_EQ(stations.two.status, 0) << stations.two.err;
    const Scenario& second = stations.second.scenario;
    EXPECT_NE(second.snapshot("GONE").find("Record changed or removed by another station."),
              std::string::npos)
        << second.snapshot("GONE");
    EXPECT_NE(second.snapshot("BAR").find("Press <Enter> to ADD"), std::string::npos);
    // The changed values were not added as a new record in place of the removed one either.
    EXPECT_EQ(stations.first.dump(), withLine(1, ""));
    EXPECT_EQ(stations.first.check().status, 0);
}

}  // namespace
}  // namespace velmo
