// Record maintenance and the verification list together, as a book-keeper runs them: records
// added and changed through HXEHOUR are printed by HXPJRNL, and its purge empties the trail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/programs/hxehourdata.h"
#include "tests/scenario/reportdata.h"

namespace velmo {
namespace {

TEST(MaintenanceAndList, TheListPrintsWhatRecordMaintenanceDidAndThePurgeEmptiesTheTrail) {
    Scenario scenario;
    loadMaintenanceData(scenario);
    scenario.writeHandOver(scenario.menuArea());
    ::mkdir((scenario.folder() + "/printer").c_str(), 0775);

    // An add of 0003 0007 002 ABC and a change of its current month hours to 20.
    scenario.setKeys(
        "Enter \"3\" Enter \"7\" Enter \"2\" Enter \"abc\" Enter \"b\" Enter \"1.5\" Enter \"30\" "
        "Enter \"1.5\" Enter \"30\" F9 Esc F4 \"3\" F9 "
        "F2 Enter Enter Enter Enter Enter \"20\" F9 Esc Esc");
    ASSERT_EQ(scenario.run("HXEHOUR").out, "next: VELMENU\n");
    ASSERT_EQ(dumpOf(scenario, "THDAUDT").size(), 3u * 82u);

    // The list, then Y at the purge question.
    scenario.setKeys("idle 6 y Enter");
    const RunResult listed = scenario.run("HXPJRNL");
    EXPECT_EQ(listed.out, "next: VELMENU\n") << listed.err;
    const std::vector<std::string> jobs = printJobs(scenario.folder() + "/printer");
    ASSERT_EQ(jobs.size(), 1u);
    for (const char* line : {"ADDED    0003  0007  002   ABC   B        1.50          30.00",
                             "CHANGED  0003  0007  002   ABC   B        1.50          30.00",
                             "TO       0003  0007  002   ABC   B       20.00          30.00",
                             "NET DATA ENTRY TOTALS ****                                20.00"})
        EXPECT_NE(jobs[0].find(line), std::string::npos) << line << "\n" << jobs[0];
    // An empty trail stays in place for the next entries.
    EXPECT_EQ(dumpOf(scenario, "THDAUDT"), "");
    EXPECT_EQ(std::filesystem::file_size(scenario.dataPath() + "THDAUDT.DAT"), 0u);
}

}  // namespace
}  // namespace velmo
