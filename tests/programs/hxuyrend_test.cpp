// The year-to-date zeroing run whole: confirmation, progress, completion, Esc between records,
// other stations' rewrites, failures and kills.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>

#include "support/records/filepair.h"
#include "support/records/recordservice.h"
#include "tests/kit/scenario.h"
#include "tests/support/stations.h"

namespace velmo {
namespace {

const std::string Fixture = std::string(VELMO_TEST_DIR) + "/programs/fixtures/hxuyrend/";
const std::string Golden = "programs/golden/hxuyrend/";

// A scenario with the three-record master of the fixture.
class ZeroingScenario : public Scenario {
  public:
    explicit ZeroingScenario(const std::string& masterText = readFile(Fixture + "THMASTER.txt")) {
        EXPECT_EQ(velmoData({"create", dataPath(), "THMASTER", "--length", "64", "--key",
                             "1:15,12:3+1:11"})
                      .status,
                  0);
        writeFile(folder() + "/master.txt", masterText);
        const RunResult load =
            velmoData({"load", dataPath(), "THMASTER", folder() + "/master.txt"});
        EXPECT_EQ(load.status, 0) << load.err;
        writeHandOver(menuArea());
    }
    std::string dump() const { return velmoData({"dump", dataPath(), "THMASTER"}).out; }
    std::string datFile() const { return readFile(dataPath() + "THMASTER.DAT"); }
};

TEST(YearEndZeroing, ConfirmedRunCopiesTheMonthIntoTheYearAndShowsCompletion) {
    ZeroingScenario scenario;
    scenario.setKeys("snap CONFIRM F9 snap PROGRESS idle 3 snap DONE Enter");
    const RunResult result = scenario.run("HXUYREND");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "next: VELMENU\n");
    expectGolden(scenario.snapshot("CONFIRM"), Golden + "confirm.snap");
    expectGolden(scenario.snapshot("PROGRESS"), Golden + "progress.snap");
    expectGolden(scenario.snapshot("DONE"), Golden + "done.snap");
    expectGolden(scenario.dump(), Golden + "zeroed.dump");
    EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THMASTER"}).status, 0);
}

// An empty master, and a master that the installation does not have (HistoryInstalled 0),
// both read as no records. The Esc typed ahead would stop a run that went on reading.
TEST(YearEndZeroing, NoRecordsShowTheCompletionMessage) {
    for (const bool installed : {true, false}) {
        ZeroingScenario scenario(installed ? "" : readFile(Fixture + "THMASTER.txt"));
        HandOverArea area = scenario.menuArea();
        area.HistoryInstalled = installed ? 1 : 0;
        scenario.writeHandOver(area);
        const std::string before = scenario.datFile();
        scenario.setKeys("F9 snap DONE !Esc");
        EXPECT_EQ(scenario.run("HXUYREND").out, "next: VELMENU\n") << installed;
        expectGolden(scenario.snapshot("DONE"), Golden + "done.snap");
        EXPECT_EQ(scenario.datFile(), before);
    }
}

TEST(YearEndZeroing, OtherKeysAtTheConfirmationDoNothingAndEscLeavesTheMasterAlone) {
    ZeroingScenario scenario;
    const std::string before = scenario.datFile();
    scenario.setKeys("x Enter F1 F10 Up snap STILL Esc");
    EXPECT_EQ(scenario.run("HXUYREND").out, "next: VELMENU\n");
    expectGolden(scenario.snapshot("STILL"), Golden + "confirm.snap");
    EXPECT_EQ(scenario.datFile(), before);
}

TEST(YearEndZeroing, EscBetweenRecordsStopsAfterTheCurrentOne) {
    struct Case {
        const char* keys;
        int updated;  // records carrying the new year-to-date values
    };
    const Case cases[] = {{"F9 !Esc", 1}, {"F9 idle 1 !Esc", 2}, {"F9 idle 2 !Esc", 3}};
    const std::string zeroed = readFile(std::string(VELMO_TEST_DIR) + "/" + Golden + "zeroed.dump");
    for (const Case& c : cases) {
        ZeroingScenario scenario;
        const std::string before = scenario.dump();
        scenario.setKeys(c.keys);
        const RunResult result = scenario.run("HXUYREND");
        EXPECT_EQ(result.out, "next: VELMENU\n") << c.keys << result.err;
        // No completion message after Esc, even when every record was done.
        EXPECT_EQ(scenario.snapshot("EXIT").find("file updated"), std::string::npos) << c.keys;
        const size_t lineLength = 65;
        EXPECT_EQ(scenario.dump(),
                  zeroed.substr(0, c.updated * lineLength) + before.substr(c.updated * lineLength))
            << c.keys;
    }
}

TEST(YearEndZeroing, MissingMasterGoesThroughTheErrorReportToTheMenu) {
    ZeroingScenario scenario;
    ::unlink((scenario.dataPath() + "THMASTER.DAT").c_str());
    scenario.setKeys("F9 snap REPORT Enter");
    const RunResult result = scenario.run("HXUYREND");
    EXPECT_EQ(result.out, "next: VELMENU\n");
    const std::string report = scenario.snapshot("REPORT");
    EXPECT_NE(report.find("ERROR 53"), std::string::npos) << report;
    EXPECT_NE(report.find("THMASTER"), std::string::npos) << report;
}

// A large master in the fixture's form: record n has its own key and month figures.
std::string manyRecords(int count) {
    std::string text;
    for (int n = 0; n < count; ++n) {
        char line[80];
        std::snprintf(line, sizeof line, "C%03d%04d001%03dB%8.2f%12.2f%9.2f%13.2f       ", n / 100,
                      n % 100, n % 1000, n * 0.25, n * 10.5, 100.0, 1000.0);
        text += line;
        text += '\n';
    }
    return text;
}

// A record with the month copied into the year to date.
std::string zeroedOf(const std::string& record) {
    return record.substr(0, 35) + record.substr(15, 8) + " " + record.substr(23, 12) + " " +
           record.substr(57);
}

// Each record of the data file must read as either untouched or fully zeroed, never half
// written; gives the number of zeroed ones.
int zeroedRecords(const std::string& before, const std::string& after) {
    EXPECT_EQ(after.size(), before.size()) << "records lost or added";
    int zeroed = 0;
    for (size_t at = 0; at < before.size() && at < after.size(); at += 64) {
        const std::string a = before.substr(at, 64), b = after.substr(at, 64);
        EXPECT_TRUE(b == a || b == zeroedOf(a)) << "record " << at / 64 + 1 << ":\n"
                                                << a << "\n"
                                                << b;
        zeroed += b != a;
    }
    return zeroed;
}

// The zeroing writes in groups, durable at the end of each; a kill at any moment, inside a group
// or between, leaves every record old or new, and a run after the kills completes the master.
TEST(YearEndZeroing, KilledAtAnyMomentLeavesEveryRecordOldOrNewAndARunAfterCompletesIt) {
    // Enough records for several groups, so that kills come inside and between them.
    const int count = 3 * FilePair::MaxGroupWrites;
    ZeroingScenario scenario(manyRecords(count));
    const std::string before = scenario.datFile();
    const std::string master = scenario.dataPath() + "THMASTER";
    const std::string pristineIndex = readFile(master + ".IDX");
    const std::string keys = "F9 idle " + std::to_string(count) + " Enter";
    // Each round starts from the untouched master (the pair is closed, its journal gone) and
    // the script afresh (its position is kept across runs).
    auto startAfresh = [&] {
        ::unlink((master + ".IDX-journal").c_str());
        writeFile(master + ".DAT", before);
        writeFile(master + ".IDX", pristineIndex);
        scenario.setKeys(keys);
        ::unlink((scenario.handOverPath() + ".keystate").c_str());
    };
    // The kills come just before writes numbered at random over all the writes of a whole run
    // (to the index, its journal and the data file), so that they meet every part of the work
    // however fast the machine runs it.
    scenario.setEnvironment("LD_PRELOAD", VELMO_KILLAT_LIBRARY);
    scenario.setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
    scenario.setEnvironment("KILLAT_KIND", "writes");
    const std::string countFile = scenario.folder() + "/writes";
    scenario.setEnvironment("KILLAT_COUNT", countFile);
    scenario.setKeys(keys);
    ASSERT_EQ(scenario.run("HXUYREND").out, "next: VELMENU\n");
    const int writes = std::stoi(readFile(countFile));
    ASSERT_GT(writes, 10);
    scenario.setEnvironment("KILLAT_COUNT", "");
    std::mt19937 random(7);
    int partly = 0;  // runs killed with some records zeroed and some not
    for (int round = 0; round < 100; ++round) {
        startAfresh();
        const int write = std::uniform_int_distribution<int>(1, writes)(random);
        scenario.setEnvironment("KILLAT_CALL", std::to_string(write));
        ASSERT_EQ(scenario.run("HXUYREND").status, 128 + SIGKILL) << "write " << write;
        ASSERT_EQ(velmoData({"check", scenario.dataPath(), "THMASTER"}).status, 0)
            << "write " << write;
        const int zeroed = zeroedRecords(before, scenario.datFile());
        partly += zeroed > 0 && zeroed < count;
    }
    EXPECT_GT(partly, 25);
    scenario.setKeys(keys);
    ::unlink((scenario.handOverPath() + ".keystate").c_str());
    scenario.setEnvironment("KILLAT_CALL", "0");
    const RunResult result = scenario.run("HXUYREND");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THMASTER"}).status, 0);
    std::string zeroed;
    for (size_t at = 0; at < before.size(); at += 64) zeroed += zeroedOf(before.substr(at, 64));
    EXPECT_EQ(scenario.datFile(), zeroed);
}

// Another station rewrites records while the zeroing runs. A rewrite of the zeroing that meets
// such a change (status 80) is not reported and leaves the other station's record; every record
// ends either as the other station wrote it or zeroed from what it held when it was read.
TEST(YearEndZeroing, RecordsChangedByAnotherStationKeepThatStationsFigures) {
    const int count = 600;
    ZeroingScenario scenario(manyRecords(count));
    HandOverArea area = scenario.menuArea();
    area.ParamBlock[0] = 1;  // network mode
    scenario.writeHandOver(area);
    const std::string marked = "  777.77      7777.77 OTHER  ";  // year fields and position 58 on

    Pipe stop;
    const std::string dataPath = scenario.dataPath();
    const pid_t other = startStation([&] {
        stop.closeWrite();
        RecordService& service = RecordService::get();
        FileNumberTable numbers(HighestFileNumber + 1, 0);
        const RecordContext context{dataPath, nullptr, &numbers};
        RecordRequest request;
        request.FileName = "THMASTER";
        request.NetworkMode = 1;
        request.Operation = op::Open;
        service.perform(request, context);
        if (request.ErrorNumber) return 1;
        for (int round = 0; round < 2; ++round) {
            request.Operation = op::First;
            for (service.perform(request, context); request.Status == 0;
                 service.perform(request, context)) {
                std::string& record = service.buffer(request.DataFileNumber);
                record.replace(35, marked.size(), marked);
                request.Operation = op::Rewrite;
                service.perform(request, context);
                if (request.ErrorNumber) return 2;
                request.Operation = op::Next;
            }
        }
        request.Operation = op::Close;
        service.perform(request, context);
        return 0;
    });
    stop.closeRead();

    scenario.setKeys("F9 idle " + std::to_string(count) + " snap DONE Enter");
    const RunResult result = scenario.run("HXUYREND");
    EXPECT_EQ(stationResult(other), 0);
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_NE(scenario.snapshot("DONE").find("Time history history file updated."),
              std::string::npos);
    EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THMASTER"}).status, 0);

    std::istringstream records(scenario.dump());
    std::string record;
    int lines = 0;
    while (std::getline(records, record)) {
        ++lines;
        const bool zeroed = record.substr(35, 9) == record.substr(15, 8) + " " &&
                            record.substr(44, 13) == record.substr(23, 12) + " ";
        const bool theirs = record.substr(35) == marked;
        EXPECT_TRUE(zeroed || theirs) << record;
    }
    EXPECT_EQ(lines, count);
}

}  // namespace
}  // namespace velmo
