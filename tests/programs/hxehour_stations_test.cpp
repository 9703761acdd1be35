// Two stations change one master record at once, one of them killed at a rename or sync of its
// run or at a moment of it, chosen at random, in rounds: in every round the trail tells each change
// that reached the master once, with the record it replaced, in the order they were made, so that
// its net is the master's change.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <random>

#include "tests/programs/hxehourdata.h"

namespace velmo {
namespace {

const std::string Harbour = "00010001001ABCB   12.50      250.00   120.00      2400.00       ";

// One station's run of HXEHOUR's exits on the shared folder: finds and changes of Harbour
// Foods' current month hours to the given values, killed at its numbered rename or sync.
struct Station : Scenario {
    Station(const Scenario& shared, const std::string& number) {
        HandOverArea area = menuArea();
        area.DataPath = shared.dataPath();
        area.ParamBlock.replace(1, 3, number);
        writeHandOver(area);
        setKeys("");
        setEnvironment("LD_PRELOAD", VELMO_KILLAT_LIBRARY);
        setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
    }
    RunResult change(const std::vector<std::string>& hours, long killAt,
                     const std::string& countFile = "") {
        setEnvironment("KILLAT_CALL", std::to_string(killAt));
        setEnvironment("KILLAT_COUNT", countFile);
        return run(std::string(VELMO_FIXTURE_DIR) + "/HXEHTST", steps(hours));
    }
    // The same killed after `seconds`, wherever it is then.
    RunResult changeFor(const std::vector<std::string>& hours, double seconds) {
        setEnvironment("KILLAT_CALL", "0");
        std::vector<std::string> arguments{"-s", "KILL", std::to_string(seconds),
                                           std::string(VELMO_FIXTURE_DIR) + "/HXEHTST"};
        for (const std::string& step : steps(hours)) arguments.push_back(step);
        return run("/usr/bin/timeout", arguments);
    }
    static std::vector<std::string> steps(const std::vector<std::string>& hours) {
        std::vector<std::string> list;
        for (const std::string& value : hours)
            list.insert(list.end(), {"find", Harbour.substr(0, 15), "change", "6", value});
        return list;
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> list;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        list.push_back(text.substr(at, end - at));
    return list;
}

// The trail in the order it was written (its data file as it lies), checked as a chain of pairs
// from the first record to the last: each "CHANGED" followed by its "TO", each "before" the
// "after" of the pair before it. Gives the record after the last pair.
std::string chainOf(const std::string& data) {
    std::string record = Harbour.substr(0, 57);
    EXPECT_EQ(data.size() % 162, 0u) << "not a whole number of pairs";
    for (size_t at = 0; at + 162 <= data.size(); at += 162) {
        const std::string changed = data.substr(at, 81), to = data.substr(at + 81, 81);
        EXPECT_EQ(changed.substr(57, 7), "CHANGED") << "record " << at / 81 + 1;
        EXPECT_EQ(to.substr(57, 7), "TO     ") << "record " << at / 81 + 2;
        EXPECT_EQ(changed.substr(0, 57), record) << "the before of record " << at / 81 + 1;
        record = to.substr(0, 57);
    }
    return record;
}

TEST(StationsOnOneRecord, WithKillsOfOneTheTrailTellsEveryChangeOnceInItsOrder) {
    Scenario original;
    loadMaintenanceData(original);
    ASSERT_EQ(Station(original, "001").change({}, 0).out, "next: VELMENU\n");
    const std::vector<std::string> first{"   21.00", "   22.00", "   23.00", "   24.00"};
    const std::vector<std::string> second{"   31.00", "   32.00", "   33.00", "   34.00"};

    long calls = 0;
    double whole = 0;
    {
        Scenario counting;
        std::filesystem::copy(original.dataPath(), counting.dataPath());
        Station station(counting, "002");
        const std::string countFile = station.folder() + "/calls";
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(station.change(second, 0, countFile).status, 0);
        whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        calls = std::stol(readFile(countFile));
    }
    ASSERT_GT(calls, 4);

    // Rounds in turn: the second station killed at a rename or sync of its run, or at a moment
    // of it, each chosen at random.
    std::mt19937 random(20261225);
    std::uniform_real_distribution<double> moment(0.001, whole);
    int killed = 0;
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Scenario shared;
        std::filesystem::copy(original.dataPath(), shared.dataPath());
        Station one(shared, "001"), two(shared, "002");
        const long killAt = 1 + static_cast<long>(random() % static_cast<unsigned long>(calls));
        const double seconds = moment(random);
        auto running = std::async(std::launch::async, [&] { return one.change(first, 0); });
        const RunResult b =
            round % 2 == 0 ? two.change(second, killAt) : two.changeFor(second, seconds);
        const RunResult a = running.get();
        ASSERT_EQ(a.status, 0) << a.err;
        if (b.status == 128 + SIGKILL) ++killed;
        // The killed station starts again; nothing is left for it to do.
        ASSERT_EQ(two.change({}, 0).out, "next: VELMENU\n");

        const std::string last = chainOf(readFile(shared.dataPath() + "THDAUDT.DAT"));
        const std::vector<std::string> master = lines(dumpOf(shared, "THMASTER"));
        ASSERT_FALSE(master.empty());
        EXPECT_EQ(master.front().substr(0, 57), last) << "the master's record";
        EXPECT_EQ(velmoData({"check", shared.dataPath(), "THDAUDT"}).status, 0);
    }
    EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace velmo
