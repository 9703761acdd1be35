// The purge of the audit trail while other stations work: all or nothing when it is killed at
// any rename or sync, the entries made meanwhile kept in their order before later ones, a
// maintenance program running meanwhile going on with the new trail, a trail that cannot be
// purged named so, and stations changing records while lists are printed and purged, in rounds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include "support/files/replacejournal.h"
#include "tests/kit/await.h"
#include "tests/programs/hxehourdata.h"
#include "tests/scenario/reportdata.h"

namespace velmo {
namespace {

const std::string Harbour = "00010001001ABCB   12.50      250.00   120.00      2400.00";
const std::string Lindqvist = "00020003002BOBN    4.00       80.00    40.00       800.00";
const std::string NewRecord = "00010002005BOBB    1.50       30.00     1.50        30.00";

// The steps of HXEHOUR's exits that change a record's current month hours.
std::vector<std::string> changeHours(const std::string& record, const std::string& hours) {
    return {"find", record.substr(0, 15), "change", "6", hours};
}

// The trail's records as they lie in its data file, one a line.
std::string slots(const std::string& data) {
    std::string lines;
    for (size_t at = 0; at + 81 <= data.size(); at += 81) lines += data.substr(at, 81) + "\n";
    return lines;
}

// The maintenance fixture with its trail, a station's hand-over and a printer folder for each
// list printed.
class PurgeScenario : public Scenario {
  public:
    PurgeScenario() {
        loadMaintenanceData(*this);
        writeHandOver(menuArea());
        setKeys("");
        EXPECT_EQ(maintain({}).out, "next: VELMENU\n");
    }
    // HXEHOUR's exits with the steps, at the clock's minute.
    RunResult maintain(const std::vector<std::string>& steps,
                       const std::string& clock = "1987-12-21T09:30:00") {
        setClock(clock);
        setEnvironment("KILLAT_CALL", "0");
        return run(std::string(VELMO_FIXTURE_DIR) + "/HXEHTST", steps);
    }
    // The verification list with its keys, printed into a folder of its own.
    RunResult list(const std::string& keys, const std::string& printer) {
        ::mkdir((folder() + "/" + printer).c_str(), 0775);
        setEnvironment("VELMO_PRINTER", folder() + "/" + printer);
        setKeys(keys);
        return run("HXPJRNL");
    }
    std::string trail() const { return slots(readFile(dataPath() + "THDAUDT.DAT")); }
    bool exists(const std::string& name) const {
        return ::access((dataPath() + name).c_str(), F_OK) == 0;
    }
};

// Another station that, once the list has begun (the file "listing"), makes a change and says
// so ("added"); it gives up when the list ended first. The change's records are then in the
// trail but not on the list.
class StationMeanwhile {
  public:
    StationMeanwhile(PurgeScenario& listing, Scenario& station)
        : thread_([&listing, &station, this] {
              const std::string started = listing.folder() + "/listing";
              eventually([&] { return ended_ || ::access(started.c_str(), F_OK) == 0; });
              if (::access(started.c_str(), F_OK) != 0) return;
              station.setKeys("");
              const RunResult made = station.run(std::string(VELMO_FIXTURE_DIR) + "/HXEHTST",
                                                 changeHours(Lindqvist, "   20.00"));
              EXPECT_EQ(made.out, "find 0\nchange 0\nnext: VELMENU\n") << made.err;
              writeFile(listing.folder() + "/added", "");
          }) {}
    ~StationMeanwhile() { finish(); }
    void finish() {
        ended_ = true;
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

// The second station's hand-over on the scenario's data folder.
void secondStation(const PurgeScenario& listing, Scenario& station) {
    HandOverArea area = station.menuArea();
    area.DataPath = listing.dataPath();
    area.ParamBlock.replace(1, 3, "002");
    station.writeHandOver(area);
}

// The list's keys: the change of the other station comes after the first entry is listed;
// then "y".
const std::string MeanwhileKeys = "post listing await added y Enter Esc";

const std::string Listed = NewRecord + "ADDED  1221870930       \n" + Harbour +
                           "CHANGED1221870930       \n" +
                           "00010001001ABCB    9.00      250.00   120.00      2400.00TO     "
                           "1221870930       \n";
const std::string Kept = Lindqvist + "CHANGED1221870930       \n" +
                         "00020003002BOBN   20.00       80.00    40.00       800.00TO     "
                         "1221870930       \n";

void makeListedEntries(PurgeScenario& scenario) {
    std::vector<std::string> steps{"add", NewRecord};
    for (const std::string& step : changeHours(Harbour, "    9.00")) steps.push_back(step);
    ASSERT_EQ(scenario.maintain(steps).out, "add 0\nfind 0\nchange 0\nnext: VELMENU\n");
    ASSERT_EQ(scenario.trail(), Listed);
}

// The entries made meanwhile stay, as the first of the new trail, and a later entry follows
// them: the next list prints them in the order they were written.
TEST(PurgeMeanwhile, TheEntriesMadeMeanwhileStayInTheirOrderBeforeLaterOnes) {
    PurgeScenario scenario;
    makeListedEntries(scenario);
    Scenario other;
    secondStation(scenario, other);
    StationMeanwhile station(scenario, other);
    const RunResult listed = scenario.list(MeanwhileKeys, "first");
    station.finish();
    EXPECT_EQ(listed.out, "next: VELMENU\n") << listed.err;
    EXPECT_EQ(scenario.trail(), Kept);
    const std::string later = NewRecord.substr(0, 14) + "N" + NewRecord.substr(15);
    ASSERT_EQ(scenario.maintain({"add", later}, "1987-12-21T10:04:00").out,
              "add 0\nnext: VELMENU\n");
    EXPECT_EQ(scenario.trail(), Kept + later + "ADDED  1221871004       \n");
    EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THDAUDT"}).status, 0);
}

// The purge killed at each of its renames and syncs, with entries made meanwhile: once what it
// left is finished (by the next program to open a file of the folder), the trail is the whole
// old one or the entries made meanwhile alone, never a part, and it opens soundly.
TEST(PurgeMeanwhile, KilledAtEachRenameAndSyncThePurgeIsAllOrNothing) {
    PurgeScenario original;
    makeListedEntries(original);
    auto killedList = [](PurgeScenario& scenario, const std::string& killAt,
                         const std::string& countFile) {
        Scenario other;
        secondStation(scenario, other);
        StationMeanwhile station(scenario, other);
        scenario.setEnvironment("LD_PRELOAD", VELMO_KILLAT_LIBRARY);
        scenario.setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
        scenario.setEnvironment("KILLAT_CALL", killAt);
        scenario.setEnvironment("KILLAT_COUNT", countFile);
        const RunResult result = scenario.list(MeanwhileKeys, "killed");
        station.finish();
        scenario.setEnvironment("LD_PRELOAD", "");
        return result;
    };
    auto copyOf = [&original](PurgeScenario& scenario) {
        for (const auto& entry : std::filesystem::directory_iterator(original.dataPath()))
            std::filesystem::copy_file(entry.path(),
                                       scenario.dataPath() + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    };
    long calls = 0;
    {
        PurgeScenario counting;
        copyOf(counting);
        const std::string countFile = counting.folder() + "/calls";
        ASSERT_EQ(killedList(counting, "0", countFile).out, "next: VELMENU\n");
        ASSERT_EQ(counting.trail(), Kept);
        calls = std::stol(readFile(countFile));
    }
    ASSERT_GT(calls, 2);
    int whole = 0, purged = 0;
    for (long call = 1; call <= calls; ++call) {
        SCOPED_TRACE("killed at call " + std::to_string(call));
        PurgeScenario scenario;
        copyOf(scenario);
        const RunResult killed = killedList(scenario, std::to_string(call), "");
        ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.err;
        ASSERT_TRUE(finishReplacement(scenario.dataPath()));
        const std::string trail = scenario.trail();
        if (trail == Kept) {
            ++purged;
        } else {
            ++whole;
            EXPECT_TRUE(trail == Listed + Kept || trail == Listed) << trail;
        }
        EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THDAUDT"}).status, 0);
        // The next entry goes after the last.
        ASSERT_EQ(scenario
                      .maintain({"add", NewRecord.substr(0, 14) + "N" + NewRecord.substr(15)},
                                "1987-12-21T10:04:00")
                      .out,
                  "add 0\nnext: VELMENU\n");
        EXPECT_EQ(scenario.trail().substr(0, trail.size()), trail);
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(purged, 0);
}

// A maintenance program that runs while the list is printed and purged, or while the list
// meets an empty trail, goes on with its next change in the trail now in place.
TEST(PurgeMeanwhile, AMaintenanceProgramRunningMeanwhileGoesOnWithTheNewTrail) {
    struct Case {
        const char* name;
        bool entries;  // the trail holds an entry when the list runs
        const char* keys;
    };
    const Case cases[] = {{"a list answered Y", true, "y Enter"},
                          {"an empty trail met by the list", false, "Esc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurgeScenario scenario;
        std::vector<std::string> steps;
        if (c.entries) steps = {"add", NewRecord};
        steps.push_back("key");
        for (const std::string& step : changeHours(Harbour, "    9.00")) steps.push_back(step);
        // The maintenance program waits, its files open, until the list has ended.
        Scenario running;
        secondStation(scenario, running);
        running.setEnvironment("VELMO_SYNC", scenario.folder());
        running.setKeys("post opened await listed x");
        auto maintained = std::async(std::launch::async, [&] {
            return running.run(std::string(VELMO_FIXTURE_DIR) + "/HXEHTST", steps);
        });
        const std::string opened = scenario.folder() + "/opened";
        ASSERT_TRUE(awaitFile(opened));
        const RunResult listed = scenario.list(c.keys, "printed");
        writeFile(scenario.folder() + "/listed", "");
        const RunResult result = maintained.get();
        EXPECT_EQ(listed.out, "next: VELMENU\n") << listed.err;
        EXPECT_EQ(result.out, std::string(c.entries ? "add 0\n" : "") +
                                  "key 0\nfind 0\nchange 0\nnext: VELMENU\n")
            << result.err;
        EXPECT_EQ(scenario.trail(), Harbour + "CHANGED1221870930       \n" +
                                        "00010001001ABCB    9.00      250.00   120.00      2400.00"
                                        "TO     1221870930       \n");
        EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THDAUDT"}).status, 0);
    }
}

// A trail that cannot be purged (its folder write-protected: the new trail cannot be made) is
// kept whole, and the operator is told so before the menu.
TEST(PurgeMeanwhile, ATrailThatCannotBePurgedIsKeptAndTheOperatorTold) {
    PurgeScenario scenario;
    makeListedEntries(scenario);
    scenario.setEnvironment("LD_PRELOAD", VELMO_FAILOPEN_LIBRARY);
    scenario.setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
    scenario.setEnvironment("FAILOPEN_NAME", "THDAUDTN.DAT");
    scenario.setEnvironment("FAILOPEN_ERRNO", std::to_string(EROFS));
    const RunResult listed = scenario.list("y Enter snap KEPT x", "printed");
    EXPECT_EQ(listed.out, "next: VELMENU\n") << listed.err;
    const std::string kept = scenario.snapshot("KEPT");
    EXPECT_NE(kept.find("The audit trail was not deleted (error 70): the next list shows it "
                        "again."),
              std::string::npos)
        << kept;
    EXPECT_NE(kept.find("Press any key to return to the menu."), std::string::npos) << kept;
    EXPECT_EQ(scenario.trail(), Listed);
    for (const char* name : {"THDAUDTN.DAT", "THDAUDTN.IDX", "REPLACE.JNL"})
        EXPECT_FALSE(scenario.exists(name)) << name;
}

// The action and the current month hours of an entry, as "CHANGED 12.50".
std::string told(const std::string& action, const std::string& hours) {
    const auto trimmed = [](const std::string& text) {
        const size_t from = text.find_first_not_of(' ');
        return from == std::string::npos ? std::string()
                                         : text.substr(from, text.find_last_not_of(' ') + 1 - from);
    };
    return trimmed(action) + " " + trimmed(hours);
}

// The entries of a printed list, in the order printed.
std::vector<std::string> printedEntries(const std::string& folder) {
    std::vector<std::string> entries;
    for (const std::string& job : printJobs(folder)) {
        std::istringstream lines(job);
        std::string line;
        while (std::getline(lines, line))
            if (line.size() > 76 && line.substr(13, 8) == "21/12/87")
                entries.push_back(told(line.substr(30, 7), line.substr(68, 8)));
    }
    return entries;
}

// A station changes one record again and again while lists are printed and purged on another,
// in rounds: the lists and the trail left after them tell every change once, in the order made,
// each "before" the "after" of the change before it, the last "after" the master's record.
TEST(PurgeMeanwhile, ListsPurgedWhileAStationChangesARecordTellEveryChangeOnce) {
    const std::vector<std::string> hours{"   21.00", "   22.00", "   23.00",
                                         "   24.00", "   25.00", "   26.00"};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PurgeScenario scenario;
        Scenario station;
        secondStation(scenario, station);
        station.setKeys("");
        std::vector<std::string> steps;
        for (const std::string& value : hours)
            for (const std::string& step : changeHours(Harbour, value)) steps.push_back(step);
        auto changing = std::async(std::launch::async, [&] {
            return station.run(std::string(VELMO_FIXTURE_DIR) + "/HXEHTST", steps);
        });
        const std::vector<std::string> lists{"list1", "list2", "list3"};
        for (const std::string& list : lists) {
            const RunResult listed = scenario.list("y Enter Esc # " + list, list);
            EXPECT_EQ(listed.out, "next: VELMENU\n") << list << listed.err;
        }
        const RunResult changed = changing.get();
        ASSERT_EQ(changed.status, 0) << changed.err;

        std::vector<std::string> entries;
        for (const std::string& list : lists)
            for (const std::string& entry : printedEntries(scenario.folder() + "/" + list))
                entries.push_back(entry);
        const std::string data = readFile(scenario.dataPath() + "THDAUDT.DAT");
        for (size_t at = 0; at + 81 <= data.size(); at += 81)
            entries.push_back(told(data.substr(at + 57, 7), data.substr(at + 15, 8)));
        ASSERT_EQ(entries.size(), 2 * hours.size());
        std::string after = "12.50";
        for (size_t n = 0; n < hours.size(); ++n) {
            EXPECT_EQ(entries[2 * n], "CHANGED " + after) << "change " << n + 1;
            after = told("", hours[n]).substr(1);
            EXPECT_EQ(entries[2 * n + 1], "TO " + after) << "change " << n + 1;
        }
    }
}

}  // namespace
}  // namespace velmo
