// HXEHOUR killed at each rename and sync of a change: the master change and its trail records
// are parted only until the next start, which leaves the master as before with no record, or
// changed with both records of the change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/programs/hxehourdata.h"

namespace velmo {
namespace {

const std::string Harbour = "00010001001ABCB   12.50      250.00   120.00      2400.00";
const std::string Changed = "00010001001ABCN   12.50      250.00   120.00      2400.00";
const std::vector<std::string> Change{"find", Harbour.substr(0, 15), "change", "5", "N"};

// The folder of one run: the fixture's files copied in, the menu's hand-over on them.
struct KillScenario : Scenario {
    explicit KillScenario(const Scenario& original) {
        for (const auto& entry : std::filesystem::directory_iterator(original.dataPath()))
            std::filesystem::copy_file(entry.path(), dataPath() + entry.path().filename().string());
        writeHandOver(menuArea());
        setKeys("");
    }
    RunResult run(const std::vector<std::string>& steps, const std::string& killAt,
                  const std::string& countFile = "") {
        setEnvironment("LD_PRELOAD", VELMO_KILLAT_LIBRARY);
        setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
        setEnvironment("KILLAT_CALL", killAt);
        setEnvironment("KILLAT_COUNT", countFile);
        return Scenario::run(std::string(VELMO_FIXTURE_DIR) + "/HXEHTST", steps);
    }
};

TEST(KilledChange, AtEachRenameAndSyncTheNextStartLeavesTheMasterAndTheTrailAgreeing) {
    Scenario original;
    loadMaintenanceData(original);
    const std::string before = dumpOf(original, "THMASTER");

    long calls = 0;
    {
        KillScenario counting(original);
        const std::string countFile = counting.folder() + "/calls";
        const RunResult whole = counting.run(Change, "0", countFile);
        ASSERT_EQ(whole.out, "find 0\nchange 0\nnext: VELMENU\n") << whole.err;
        calls = std::stol(readFile(countFile));
    }
    ASSERT_GT(calls, 0);

    const std::string trailOfTheChange =
        Harbour + "CHANGED1221870930       \n" + Changed + "TO     1221870930       \n";
    int unchanged = 0, changed = 0;
    for (long call = 1; call <= calls; ++call) {
        KillScenario scenario(original);
        const RunResult killed = scenario.run(Change, std::to_string(call));
        ASSERT_EQ(killed.status, 128 + SIGKILL) << "call " << call << ": " << killed.err;
        const RunResult next = scenario.run({}, "0");
        ASSERT_EQ(next.out, "next: VELMENU\n")
            << "call " << call << ": " << next.err << scenario.snapshot("END OF KEYS");

        const std::string master = dumpOf(scenario, "THMASTER");
        const std::string trail = dumpOf(scenario, "THDAUDT");
        if (master == before) {
            ++unchanged;
            EXPECT_EQ(trail, "") << "call " << call;
        } else {
            ++changed;
            EXPECT_NE(master.find(Changed), std::string::npos) << "call " << call;
            EXPECT_EQ(trail, trailOfTheChange) << "call " << call;
        }
        EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THDAUDT"}).status, 0) << call;
        EXPECT_NE(::access((scenario.dataPath() + "THDNOTE1.001").c_str(), F_OK), 0)
            << "call " << call << ": the note is left";
    }
    // Kills fell before the master's change and after it.
    EXPECT_GT(unchanged, 0);
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace velmo
