// HXEHOUR killed at each rename and sync of a change: at once, and whatever follows (the
// zeroing, the next start, a list and purge of the trail), the master is as before with no
// record of the change in the trail, or changed with both records of the change, once.
#include <gtest/gtest.h>
#include <sys/stat.h>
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
        ::mkdir((folder() + "/printer").c_str(), 0775);
    }
    // HXEHOUR's exits with the steps, killed at the numbered rename or sync (0: never).
    RunResult maintain(const std::vector<std::string>& steps, const std::string& killAt,
                       const std::string& countFile = "") {
        setKeys("");
        setEnvironment("LD_PRELOAD", VELMO_KILLAT_LIBRARY);
        setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
        setEnvironment("KILLAT_CALL", killAt);
        setEnvironment("KILLAT_COUNT", countFile);
        return Scenario::run(std::string(VELMO_FIXTURE_DIR) + "/HXEHTST", steps);
    }
    // Another program of the system, run whole with its keys.
    RunResult program(const std::string& name, const std::string& keys) {
        setEnvironment("KILLAT_CALL", "0");
        setKeys(keys);
        return Scenario::run(name);
    }
    std::string master() const { return dumpOf(*this, "THMASTER"); }
    // A trail whose build a kill cut short (before the change) holds nothing yet.
    std::string trail() const {
        if (::access((dataPath() + "THDAUDT.IDX").c_str(), F_OK) != 0) {
            EXPECT_EQ(readFile(dataPath() + "THDAUDT.DAT"), "");
            return "";
        }
        return dumpOf(*this, "THDAUDT");
    }
};

TEST(KilledChange, AtEachRenameAndSyncTheMasterAndTheTrailAgreeAtOnceAndAfterwards) {
    Scenario original;
    loadMaintenanceData(original);
    const std::string before = dumpOf(original, "THMASTER");

    long calls = 0;
    {
        KillScenario counting(original);
        const std::string countFile = counting.folder() + "/calls";
        const RunResult whole = counting.maintain(Change, "0", countFile);
        ASSERT_EQ(whole.out, "find 0\nchange 0\nnext: VELMENU\n") << whole.err;
        calls = std::stol(readFile(countFile));
    }
    ASSERT_GT(calls, 0);

    const std::string trailOfTheChange =
        Harbour + "CHANGED1221870930       \n" + Changed + "TO     1221870930       \n";
    int unchanged = 0, changed = 0;
    for (long call = 1; call <= calls; ++call) {
        SCOPED_TRACE("killed at call " + std::to_string(call));
        KillScenario scenario(original);
        const RunResult killed = scenario.maintain(Change, std::to_string(call));
        ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.err;

        // The next program to look, before any start of HXEHOUR.
        const bool done = scenario.master() != before;
        EXPECT_EQ(scenario.trail(), done ? trailOfTheChange : "");
        if (done) {
            ++changed;
            EXPECT_NE(scenario.master().find(Changed), std::string::npos);
        } else {
            ++unchanged;
        }
        // The zeroing changes the record the trail tells of; the next start adds nothing.
        const RunResult zeroed = scenario.program("HXUYREND", "F9 idle 9 Enter");
        ASSERT_EQ(zeroed.out, "next: VELMENU\n") << zeroed.err;
        ASSERT_EQ(scenario.maintain({}, "0").out, "next: VELMENU\n");
        EXPECT_EQ(scenario.trail(), done ? trailOfTheChange : "");
        EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THDAUDT"}).status, 0);

        // Listed and purged, the change is on no later list.
        if (done) {
            const RunResult listed = scenario.program("HXPJRNL", "y Enter");
            ASSERT_EQ(listed.out, "next: VELMENU\n") << listed.err;
        }
        ASSERT_EQ(scenario.maintain({}, "0").out, "next: VELMENU\n");
        EXPECT_EQ(scenario.trail(), "");
    }
    // Kills fell before the master's change and after it.
    EXPECT_GT(unchanged, 0);
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace velmo
