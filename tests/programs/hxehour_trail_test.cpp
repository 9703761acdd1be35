// The audit trail of HXEHOUR: the records of an add, a change and a delete byte for byte, the
// start date with the time of writing, refused changes that leave no record, a trail deleted
// before a run, a missing VEIDX entry, and a failure of the trail's part of a change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "tests/programs/hxehourdata.h"
#include "tests/programs/maintenance.h"

namespace velmo {
namespace {

const std::string Golden = "programs/golden/hxehour/";

// A record of the fixture's master and a new one, as the nine fields stand on the screen.
const std::string Harbour = "00010001001ABCB   12.50      250.00   120.00      2400.00";
const std::string NewRecord = "00010002005BOBB    1.50       30.00     1.50        30.00";
const std::string Key(const std::string& record) {
    return record.substr(0, 15);
}

struct TrailScenario : Scenario {
    explicit TrailScenario(bool trailFlag = true) { loadMaintenanceData(*this, true, trailFlag); }
    std::string trail() const { return dumpOf(*this, "THDAUDT"); }
};

// HXEHOUR's exits in a program of their own, started from the menu's hand-over on the folder.
RunResult runSteps(Scenario& scenario, const std::vector<std::string>& steps) {
    scenario.writeHandOver(scenario.menuArea());
    return scenario.run(std::string(VELMO_FIXTURE_DIR) + "/HXEHTST", steps);
}

// Each record written a minute after the one before (the script's ticks move the clock).
TEST(AuditTrail, AddChangeAndDeleteWriteTheirRecordsWithTheStartDateAndTheTimeOfWriting) {
    TrailScenario scenario;
    scenario.setKeys("tick 60 Enter tick 60 Enter");
    const std::string changedKey = Key(NewRecord).substr(0, 14) + "N";
    const RunResult result =
        runSteps(scenario, {"add", NewRecord, "key", "find", Key(NewRecord), "change", "5", "N",
                            "key", "find", changedKey, "delete"});
    EXPECT_EQ(result.out,
              "add 0\nkey 0\nfind 0\nchange 0\nkey 0\nfind 0\ndelete 0\nnext: VELMENU\n")
        << result.err;
    expectGolden(scenario.trail(), Golden + "add_change_delete.dump");
    EXPECT_EQ(dumpOf(scenario, "THMASTER"), dumpOf(TrailScenario(), "THMASTER"));
}

// A run that started before midnight writes the start date with the new time.
TEST(AuditTrail, AnEntryAfterMidnightCarriesTheStartDateWithTheNewTime) {
    TrailScenario scenario;
    scenario.setClock("1987-12-21T23:59:30");
    scenario.setKeys("tick 60 Enter");
    EXPECT_EQ(runSteps(scenario, {"key", "add", NewRecord}).out, "key 0\nadd 0\nnext: VELMENU\n");
    EXPECT_EQ(scenario.trail(), NewRecord + "ADDED  1221870000       \n");
}

// A change of the billing status only: the pair differs at position 15 alone.
TEST(AuditTrail, AChangeOfTheBillingStatusGivesAPairThatDiffersOnlyThere) {
    TrailScenario scenario;
    {
        Maintenance station(scenario);
        ASSERT_EQ(station.find(Key(Harbour)), 0);
        ASSERT_EQ(station.change(5, "N"), 0);
    }
    const std::string trail = scenario.trail();
    const std::string changed = trail.substr(0, trail.find('\n'));
    const std::string to =
        trail.substr(changed.size() + 1, trail.find('\n', changed.size() + 1) - changed.size() - 1);
    ASSERT_EQ(changed.substr(57, 7), "CHANGED");
    ASSERT_EQ(to.substr(57, 7), "TO     ");
    std::vector<int> differing;
    for (std::size_t i = 0; i < 57; ++i)
        if (changed[i] != to[i]) differing.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(differing, std::vector<int>{15});
}

TEST(AuditTrail, AFailedOrRefusedChangeWritesNothing) {
    TrailScenario scenario;
    {
        Maintenance station(scenario);
        EXPECT_NE(station.add(Harbour), 0) << "the key is held";

        // Another station's write since the record was read (here straight into the data).
        ASSERT_EQ(station.find(Key(Harbour)), 0);
        const std::string other = "00010001001ABCB   99.00";
        const int fd = ::open((scenario.dataPath() + "THMASTER.DAT").c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
        ::close(fd);
        EXPECT_EQ(station.change(6, "   13.00"), status::Changed);

        // A change to the key of another record.
        ASSERT_EQ(station.find("00020003002BOBN"), 0);
        station.exits.BeforeChange(station.engine);
        station.show(Harbour);
        EXPECT_EQ(station.exits.AccessRecordFile(station.engine, op::Rewrite), status::KeyHeld);
    }
    EXPECT_EQ(scenario.trail(), "");
}

TEST(AuditTrail, ATrailDeletedBeforeARunIsBuiltAnewAndEmptyBeforeTheFirstEntry) {
    TrailScenario scenario;
    { Maintenance(scenario).add(NewRecord); }
    ASSERT_NE(scenario.trail(), "");
    ASSERT_EQ(::unlink((scenario.dataPath() + "THDAUDT.DAT").c_str()), 0);
    ASSERT_EQ(::unlink((scenario.dataPath() + "THDAUDT.IDX").c_str()), 0);

    Maintenance station(scenario);
    EXPECT_EQ(::access((scenario.dataPath() + "THDAUDT.DAT").c_str(), F_OK), 0);
    EXPECT_EQ(scenario.trail(), "");
    ASSERT_EQ(station.find(Key(NewRecord)), 0);
    ASSERT_EQ(station.remove(), 0);
    station.close();
    const std::string trail = scenario.trail();
    EXPECT_EQ(trail.substr(0, 70), NewRecord + "DELETED122187");
    EXPECT_EQ(trail.size(), 82u);
}

// A build of the trail that a kill cut short leaves THDAUDT.DAT empty and no THDAUDT.IDX.
TEST(AuditTrail, ATrailWhoseBuildWasCutShortIsBuiltAgain) {
    TrailScenario scenario;
    writeFile(scenario.dataPath() + "THDAUDT.DAT", "");
    {
        Maintenance station(scenario);
        ASSERT_EQ(station.add(NewRecord), 0);
    }
    EXPECT_EQ(scenario.trail().substr(0, 64), NewRecord + "ADDED  ");
}

TEST(AuditTrail, AMissingTrailWithoutItsIndexEntryIsError244) {
    Scenario scenario;
    loadMaintenanceData(scenario, false);
    Maintenance station(scenario, false);
    try {
        station.open();
        ADD_FAILURE() << "the trail was opened";
    } catch (const ProgramError& failure) {
        EXPECT_EQ(failure.number(), 244);
    }
    station.close();
    EXPECT_NE(::access((scenario.dataPath() + "THDAUDT.DAT").c_str(), F_OK), 0);
}

// The trail's record of an entry made at the fixed clock (21 December 1987, 09:30).
std::string audited(const std::string& record, const std::string& action) {
    std::string text = record;
    text.resize(57, ' ');
    std::string word = action;
    word.resize(7, ' ');
    return text + word + "1221870930" + std::string(7, ' ');
}

// Entries alike within one minute are all written, in the order they were made: 12.50 -> 9,
// 9 -> 12.50, 12.50 -> 9 gives three pairs, whose net is the master's change; an add, a delete
// and an add again of one key give ADDED, DELETED, ADDED. So also when the trail's VEIDX entry
// does not let records share its first key.
TEST(AuditTrail, EntriesAlikeWithinOneMinuteAreAllWrittenInTheirOrder) {
    const std::string Nine = "00010001001ABCB    9.00      250.00   120.00      2400.00";
    const std::vector<std::string> change{"find", Key(Harbour), "change", "6", "    9.00"},
        back{"find", Key(Harbour), "change", "6", "   12.50"};
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> steps;
        const char* out;
        std::vector<std::string> trail;
    };
    const Case cases[] = {
        {"a change made, taken back and made again",
         {change, back, change},
         "find 0\nchange 0\nfind 0\nchange 0\nfind 0\nchange 0\n",
         {audited(Harbour, "CHANGED"), audited(Nine, "TO"), audited(Nine, "CHANGED"),
          audited(Harbour, "TO"), audited(Harbour, "CHANGED"), audited(Nine, "TO")}},
        {"a record added, deleted and added again",
         {{"add", NewRecord}, {"find", Key(NewRecord), "delete"}, {"add", NewRecord}},
         "add 0\nfind 0\ndelete 0\nadd 0\n",
         {audited(NewRecord, "ADDED"), audited(NewRecord, "DELETED"), audited(NewRecord, "ADDED")}},
    };
    for (const auto& [c, flag] : {std::pair{cases[0], true}, std::pair{cases[1], true},
                                  std::pair{cases[0], false}, std::pair{cases[1], false}}) {
        SCOPED_TRACE(std::string(c.name) + (flag ? "" : ", the flag N"));
        TrailScenario scenario(flag);
        scenario.setKeys("");
        std::vector<std::string> steps;
        for (const auto& part : c.steps) steps.insert(steps.end(), part.begin(), part.end());
        const RunResult result = runSteps(scenario, steps);
        EXPECT_EQ(result.out, std::string(c.out) + "next: VELMENU\n") << result.err;
        std::string expected;
        for (const std::string& record : c.trail) expected += record + "\n";
        EXPECT_EQ(scenario.trail(), expected);
        // In the data file, as the verification list reads it, the same order.
        std::string slots;
        const std::string data = readFile(scenario.dataPath() + "THDAUDT.DAT");
        for (size_t at = 0; at < data.size(); at += 81) slots += data.substr(at, 81) + "\n";
        EXPECT_EQ(slots, expected);
    }
}

// A trail written with the key of earlier versions (the moment and the whole image, held by one
// record at most) has its index rebuilt at the next start: every entry stays in its place, and
// an entry alike another of its minute is taken.
TEST(AuditTrail, ATrailWithTheOldKeyIsRebuiltWithoutLosingAnEntry) {
    TrailScenario scenario;
    ASSERT_EQ(velmoData({"create", scenario.dataPath(), "THDAUDT", "--length", "81", "--key",
                         "65:10+1:64"})
                  .status,
              0);
    const std::string earlier =
        NewRecord + "ADDED  1221870915       \n" + Harbour + "DELETED1220871700       \n";
    writeFile(scenario.folder() + "/old.txt", earlier);
    ASSERT_EQ(
        velmoData({"load", scenario.dataPath(), "THDAUDT", scenario.folder() + "/old.txt"}).status,
        0);
    const std::string before = readFile(scenario.dataPath() + "THDAUDT.DAT");
    scenario.setKeys("");
    const std::vector<std::string> addAndDelete{"add", NewRecord, "find", Key(NewRecord), "delete"};
    std::vector<std::string> steps = addAndDelete;
    steps.insert(steps.end(), addAndDelete.begin(), addAndDelete.end());
    const RunResult result = runSteps(scenario, steps);
    EXPECT_EQ(result.out, "add 0\nfind 0\ndelete 0\nadd 0\nfind 0\ndelete 0\nnext: VELMENU\n")
        << result.err;
    const std::string data = readFile(scenario.dataPath() + "THDAUDT.DAT");
    EXPECT_EQ(data.substr(0, before.size()), before);
    const std::string pair = audited(NewRecord, "ADDED") + audited(NewRecord, "DELETED");
    EXPECT_EQ(data.substr(before.size()), pair + pair);
    EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THDAUDT"}).status, 0);
}

// A failure of the trail's part of a change is the add to THDAUDT that failed, as the error
// report says, and the master is left as it was: a full disk under the trail's journal, and a
// trail deleted by hand while the program runs.
TEST(AuditTrail, AFailureOfTheTrailIsReportedAsItsAddAndLeavesTheMasterUnchanged) {
    struct Case {
        const char* name;
        bool deleted;
        const char* error;
    };
    const Case cases[] = {{"a full disk", false, "ERROR 61"},
                          {"a trail deleted meanwhile", true, "ERROR 53"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrailScenario scenario;
        Maintenance(scenario).close();
        const std::string master = dumpOf(scenario, "THMASTER");
        std::vector<std::string> steps{"find", Key(Harbour), "change", "5", "N"};
        std::thread station;
        if (c.deleted) {
            steps.insert(steps.begin() + 2, "key");
            scenario.setKeys("post opened await deleted x snap ERROR Enter");
            station = std::thread([&] {
                const std::string opened = scenario.folder() + "/opened";
                for (int i = 0; i < 600 && ::access(opened.c_str(), F_OK) != 0; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                for (const char* name : {"THDAUDT.DAT", "THDAUDT.IDX"})
                    ::unlink((scenario.dataPath() + name).c_str());
                writeFile(scenario.folder() + "/deleted", "");
            });
        } else {
            scenario.setEnvironment("LD_PRELOAD", VELMO_FAILOPEN_LIBRARY);
            scenario.setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
            scenario.setEnvironment("FAILOPEN_NAME", "THDAUDT.IDX-journal");
            scenario.setEnvironment("FAILOPEN_ERRNO", std::to_string(ENOSPC));
            scenario.setKeys("snap ERROR Enter");
        }
        const RunResult result = runSteps(scenario, steps);
        if (station.joinable()) station.join();
        EXPECT_EQ(result.out,
                  std::string(c.deleted ? "find 0\nkey 0\n" : "find 0\n") + "next: VELMENU\n")
            << result.err;
        const std::string report = scenario.snapshot("ERROR");
        for (const char* shown : {c.error, "File:       THDAUDT ", "Operation:  2 (add) "})
            EXPECT_NE(report.find(shown), std::string::npos) << shown << "\n" << report;
        EXPECT_EQ(dumpOf(scenario, "THMASTER"), master);
    }
}

}  // namespace
}  // namespace velmo
