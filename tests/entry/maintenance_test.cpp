// The data-entry engine as a whole program: MAINTST on a small file of five records, driven by
// key scripts: the command bars, Add, Search by key prefix and by a contained value, browsing
// to both ends, change with and without a change of key, delete, and the end of the program.
// The screens at the snap points and the file's dump against golden files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/entry/maintenancerun.h"

namespace velmo {
namespace {

TEST(Maintenance, AddsARecordAndRefusesADuplicateKey) {
    MaintenanceRun run("",
                       "snap BAR F1 snap ADD \"4\" Enter \"7\" Enter \"New Road\" Enter \"west\" "
                       "Enter snap PAGE1 \"3.5\" Enter Enter snap NEXT \"1\" Enter \"1\" F9 "
                       "snap DUPLICATE Esc snap AGAIN Esc Esc");
    EXPECT_EQ(run.result.out, "next: VELMENU\n") << run.result.err;
    expectGolden(run.scenario.snapshot("BAR"), Golden + "maint-bar.snap");
    expectGolden(run.scenario.snapshot("ADD"), Golden + "maint-add.snap");
    expectGolden(run.scenario.snapshot("PAGE1"), Golden + "maint-add-page1.snap");
    expectGolden(run.scenario.snapshot("NEXT"), Golden + "maint-add-next.snap");
    expectGolden(run.scenario.snapshot("DUPLICATE"), Golden + "maint-duplicate.snap");
    expectGolden(run.scenario.snapshot("EXIT"), Golden + "maint-exit.snap");
    EXPECT_EQ(run.dump(), withRecord(FiveRecords, 6, "0004007New Road            WEST    3.50B"));
    EXPECT_EQ(run.check().status, 0);
}

TEST(Maintenance, SearchesByKeyPrefixAndByAContainedValue) {
    // Code 3 limits the records to the prefix 0003, and group "nort" is looked for in each: only
    // 0003002. A name containing "r" alone walks the whole file past Dockside.
    MaintenanceRun run("",
                       "F4 snap SEARCH \"3\" Enter Enter Enter \"nort\" F9 snap FOUND F5 "
                       "snap END Enter snap KEPT Esc "
                       "s Enter Enter \"r\" F9 snap R1 F5 snap R2 F5 snap R3 F5 snap R4 F5 "
                       "snap NONE Enter Esc F4 \"9\" F9 snap NOTFOUND Enter Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("SEARCH"), Golden + "maint-search-entry.snap");
    expectGolden(run.scenario.snapshot("FOUND"), Golden + "maint-search-found.snap");
    expectGolden(run.scenario.snapshot("END"), Golden + "maint-search-end.snap");
    EXPECT_EQ(rowsOf(run.scenario.snapshot("KEPT")), rowsOf(run.scenario.snapshot("FOUND")));
    const char* names[] = {"Harbour Lane", "Quay Street", "North Pier", "Lighthouse Road"};
    for (int i = 0; i < 4; ++i) {
        const std::string screen = run.scenario.snapshot("R" + std::to_string(i + 1));
        EXPECT_NE(screen.find(names[i]), std::string::npos) << screen;
    }
    EXPECT_NE(run.scenario.snapshot("NONE").find("End of file."), std::string::npos);
    expectGolden(run.scenario.snapshot("NOTFOUND"), Golden + "maint-not-found.snap");
    EXPECT_EQ(run.dump(), FiveRecords);
}

TEST(Maintenance, BrowsesToBothEndsAndKeepsTheEndRecord) {
    // All fields blank: the first record in key order; F8 there and F7 at the last record show
    // the end messages and keep the record; F6 goes back by the same (empty) search.
    MaintenanceRun run("",
                       "F4 F9 snap FIRST F8 snap START Enter snap STILLFIRST F7 F7 F7 F7 "
                       "snap LAST F7 snap END Enter snap STILLLAST F6 snap PREVIOUS Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("FIRST"), Golden + "maint-browse-first.snap");
    expectGolden(run.scenario.snapshot("START"), Golden + "maint-browse-start.snap");
    EXPECT_EQ(rowsOf(run.scenario.snapshot("STILLFIRST")), rowsOf(run.scenario.snapshot("FIRST")));
    expectGolden(run.scenario.snapshot("END"), Golden + "maint-browse-end.snap");
    EXPECT_EQ(rowsOf(run.scenario.snapshot("STILLLAST")), rowsOf(run.scenario.snapshot("LAST")));
    EXPECT_NE(run.scenario.snapshot("LAST").find("Lighthouse Road"), std::string::npos);
    EXPECT_NE(run.scenario.snapshot("PREVIOUS").find("Dockside"), std::string::npos);
}

TEST(Maintenance, EscStopsASearchQuietly) {
    // A search that tests every one of 200 records; Esc typed ahead stops it, back at bar 1.
    MaintenanceRun run;
    std::string records;
    for (int i = 1; i <= 200; ++i) {
        char record[64];
        std::snprintf(record, sizeof record, "%04d001Record %-13dSOUT    1.00B\n", i, i);
        records += record;
    }
    run.reload(records);
    run.prepare("");
    const RunResult result = run.start("F4 Enter Enter \"nowhere\" F9 !Esc snap STOPPED Esc");
    EXPECT_EQ(result.status, 0) << result.err;
    expectGolden(run.scenario.snapshot("STOPPED"), Golden + "maint-search-stopped.snap");
}

// A search tests each record where it lies in the program's record buffer and lays only the
// one it stops at over the fields; a program that gives no buffer ("unbuffered") has every
// record read into the fields and tested there. Both show the same screens and leave the same
// file: searches by key prefix and by contained values, forwards and backwards to both ends,
// browsing, nothing found, and a change of key and a delete that go on to the neighbour.
TEST(Maintenance, ASearchInTheRecordBufferShowsWhatASearchInTheFieldsShows) {
    const char* scripts[] = {
        "F4 \"1\" F9 snap A F5 snap B F5 snap C Enter snap D Esc Esc",
        "F4 Enter Enter \"r\" F9 snap A F5 snap B F5 snap C F6 snap D F6 snap E F6 snap F "
        "Enter snap G F5 snap H Esc Esc",
        "F4 Enter Enter Enter \"nort\" F9 F5 F5 snap A F6 snap B F2 \"4\" F9 snap C F6 snap D "
        "Enter snap E Esc Esc",
        "F4 Enter Enter Enter \"nort\" F9 F5 snap A F3 \"y\" snap B F6 snap C F7 snap D Esc Esc",
        "F4 F9 F7 F7 snap A F8 snap B F6 snap C F5 snap D Esc Esc",
        "F4 \"9\" F9 snap A Enter snap B Esc",
        "F4 Enter Enter \"quay\" F9 snap A F6 snap B Enter snap C F5 snap D Enter Esc Esc",
    };
    for (const char* keys : scripts) {
        MaintenanceRun buffered("", keys);
        MaintenanceRun unbuffered("unbuffered", keys);
        ASSERT_EQ(buffered.result.status, 0) << keys << buffered.result.err;
        ASSERT_EQ(unbuffered.result.status, 0) << keys << unbuffered.result.err;
        const std::vector<std::string> names = buffered.scenario.snapshotNames();
        ASSERT_EQ(unbuffered.scenario.snapshotNames(), names) << keys;
        for (const std::string& name : names)
            EXPECT_EQ(buffered.scenario.snapshot(name), unbuffered.scenario.snapshot(name))
                << keys << " at " << name;
        EXPECT_EQ(buffered.dump(), unbuffered.dump()) << keys;
    }
}

// A candidate that the program rejects (MAINTST's code 0002) is passed over as a record that
// does not match: the program sees the candidate in the fields, whether the search tests the
// record buffer or the fields.
TEST(Maintenance, ACandidateThatTheProgramRejectsIsPassedOver) {
    for (const char* options : {"skip=0002", "skip=0002 unbuffered"}) {
        MaintenanceRun run(options,
                           "F4 Enter Enter Enter \"nort\" F9 snap FIRST F5 snap NEXT F6 "
                           "snap BACK Esc Esc");
        ASSERT_EQ(run.result.status, 0) << options << run.result.err;
        EXPECT_NE(run.scenario.snapshot("FIRST").find("Harbour Lane"), std::string::npos)
            << options;
        EXPECT_NE(run.scenario.snapshot("NEXT").find("Lighthouse Road"), std::string::npos)
            << options;
        EXPECT_NE(run.scenario.snapshot("BACK").find("Harbour Lane"), std::string::npos) << options;
    }
}

TEST(Maintenance, TheBarCursorAndThePageKeys) {
    // Tab moves the highlight only; Enter runs the highlighted command; a letter at once. PgDn
    // and PgUp turn the pages of the empty screen round; at the record bar the page keys are
    // the program's, which leaves them handled. Any other key rings the bell.
    MaintenanceRun run("",
                       "Tab snap TAB Enter snap ENTERED Esc PgDn snap PAGE1 PgDn snap PAGE0 PgUp "
                       "snap BACK PgUp x snap BELL s F9 PgDn snap RECORDPAGE Esc Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("TAB"), Golden + "maint-bar-tab.snap");
    EXPECT_NE(run.scenario.snapshot("ENTERED").find("Enter search info"), std::string::npos);
    expectGolden(run.scenario.snapshot("PAGE1"), Golden + "maint-page1.snap");
    EXPECT_EQ(run.scenario.snapshot("PAGE0"), run.scenario.snapshot("TAB"));
    EXPECT_EQ(run.scenario.snapshot("BACK"), run.scenario.snapshot("PAGE1"));
    EXPECT_NE(run.scenario.snapshot("BELL").find("bells 1"), std::string::npos);
    EXPECT_NE(run.scenario.snapshot("RECORDPAGE").find("Harbour Lane"), std::string::npos);
}

TEST(Maintenance, TheHintBlinksEverySevenSecondsUnlessSwitchedOff) {
    MaintenanceRun blinking("", "idle snap HINT idle snap PROMPT Esc");
    EXPECT_EQ(blinking.result.status, 0) << blinking.result.err;
    expectGolden(blinking.scenario.snapshot("HINT"), Golden + "maint-hint.snap");
    EXPECT_NE(blinking.scenario.snapshot("PROMPT").find("Press <Enter> to ADD"), std::string::npos);

    MaintenanceRun steady("", "idle snap STEADY Esc", 'X');
    EXPECT_NE(steady.scenario.snapshot("STEADY").find("Press <Enter> to ADD"), std::string::npos);
}

TEST(Maintenance, AProgramWithoutANextProgramEndsWithoutStartingOne) {
    MaintenanceRun run("next=none", "Esc");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.result.out, "");
}

}  // namespace
}  // namespace velmo
