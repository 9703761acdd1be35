// Field entry end to end: the test program ENTRYTST on the headless terminal, driven by key
// scripts, on the two definitions of the system and on the test screen of two pages; the
// screens at the snap points and the stored values against golden files.
#include <gtest/gtest.h>

#include "tests/kit/scenario.h"

namespace velmo {
namespace {

const std::string Golden = "entry/golden/";

struct EntryRun {
    Scenario scenario;
    RunResult result;

    EntryRun(const std::string& options, const std::string& keys, unsigned char dateOrder = 0) {
        HandOverArea area = scenario.menuArea();
        area.ReportOptions = options;
        area.ParamBlock[105] = static_cast<char>(dateOrder);
        scenario.writeHandOver(area);
        scenario.setKeys(keys);
        result = scenario.run(std::string(VELMO_FIXTURE_DIR) + "/ENTRYTST");
    }
};

TEST(EntryScreens, TimeHistoryRecordTypedInFull) {
    EntryRun run("screen=HXEHOUR",
                 "snap EMPTY \"abc\" Enter \"12\" Enter \"5\" Enter \"e1\" Enter Enter "
                 "\"12.5\" Enter \"-100\" Enter \"1000000\" Enter \"999999.99\" Enter "
                 "snap LAST \"1\" F9");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("EMPTY"), Golden + "hxehour-empty.snap");
    expectGolden(run.scenario.snapshot("LAST"), Golden + "hxehour-last.snap");
    expectGolden(run.result.out, Golden + "hxehour-values.txt");
}

TEST(EntryScreens, TimeHistoryLimitsAndAllowedValues) {
    // Job 0 and a status of 7 are refused with the bell; 9999 and N go in.
    EntryRun run("screen=HXEHOUR",
                 "\"A\" Enter \"0\" Enter \"9999\" Enter \"999\" Enter \"1\" Enter \"7\" Enter "
                 "\"n\" Enter \"99999.99\" Enter \"-99999999.99\" Enter \"-99999.99\" Enter "
                 "\"9999999999.99\" Enter snap DONE");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.result.out, Golden + "hxehour-limits.txt");
    const std::string done = run.scenario.snapshot("EXIT");
    EXPECT_NE(done.find("bells 2"), std::string::npos) << done;
}

TEST(EntryScreens, RunControlEditedToItsEnd) {
    EntryRun run("screen=HXESETP", "snap EMPTY \"ab\" Enter \"13\" Enter snap REFUSED \"4\" Enter");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("EMPTY"), Golden + "hxesetp-empty.snap");
    expectGolden(run.scenario.snapshot("REFUSED"), Golden + "hxesetp-refused.snap");
    expectGolden(run.result.out, Golden + "hxesetp-values.txt");
}

TEST(EntryScreens, TestScreenOfTwoPagesWithTheDayFirst) {
    // Day first: the entry starts at the day, shown left of the month; F9 stops at the code;
    // the amount takes at most two decimals. The second record is the first one again by F10.
    EntryRun run("screen=TEST records=2",
                 "snap PAGE0 \"3\" Enter \"1\" Enter Enter F9 snap CODE \"x\" Enter \"42\" Enter "
                 "\"secret\" Enter snap PAGE1 \"7.125\" Enter \"7.5\" Enter \"n\" Enter "
                 "F10 F10 F10 F10 F10 F10 F10 snap DUPLICATE F10");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("PAGE0"), Golden + "test-page0.snap");
    expectGolden(run.scenario.snapshot("CODE"), Golden + "test-code.snap");
    expectGolden(run.scenario.snapshot("PAGE1"), Golden + "test-page1.snap");
    expectGolden(run.scenario.snapshot("DUPLICATE"), Golden + "test-duplicate.snap");
    expectGolden(run.result.out, Golden + "test-values.txt");
}

TEST(EntryScreens, SearchValuesEndAtOnceWithF9) {
    EntryRun run("screen=HXEHOUR mode=search", "\"ab\" Enter Enter Enter \"e\" snap SEARCH F9");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectGolden(run.scenario.snapshot("SEARCH"), Golden + "hxehour-search.snap");
    expectGolden(run.result.out, Golden + "hxehour-search.txt");
}

}  // namespace
}  // namespace velmo
