// Grouped writes: a whole-file pass in groups beside another station, and faults through the
// file-system seam at every write and sync of a grouped workload.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/files/filesystem.h"
#include "support/records/filepair.h"
#include "support/records/paircheck.h"
#include "support/records/recordservice.h"
#include "tests/support/failingfilesystem.h"
#include "tests/support/recordfixture.h"
#include "tests/support/stations.h"
#include "tests/testdir.h"

namespace velmo {
namespace {

class GroupedPass : public SharedFileTest {
  protected:
    TestPair groupedStation() {
        RecordService::get().requestGroupedWrites(dir.path() + "/", "SHARED");
        return station();
    }

    // A pass of grouped rewrites over the whole file ("pass" after each key). At its first
    // write, while its group holds the lock, it tells another station `started` and waits
    // until that station waits for the lock.
    void passMeetingAnotherStation(Pipe& started) {
        TestPair file = groupedStation();
        file.open();
        int written = 0;
        for (int16_t status = file.ok(op::First); status == 0; status = file.ok(op::Next)) {
            file.buffer().replace(4, 4, "pass");
            ASSERT_EQ(file.ok(op::Rewrite), 0);
            if (++written == 1) {
                started.send('s');
                ASSERT_TRUE(eventually([&] { return aStationWaitsForTheLock(); }))
                    << "the other station never came to wait for the lock";
            }
        }
        file.run(op::Close);
    }
};

TEST_F(GroupedPass, RewriteOfARecordAnotherStationChangedSinceItWasReadAnswers80) {
    fill(3);
    Pipe toParent, toChild;
    const pid_t other = startStation([&] {
        if (toChild.receive() != 'g') return 10;
        TestPair file = station();
        file.open();
        if (file.find("0001") != 0) return 11;
        file.set("0001 other");
        return file.ok(op::Rewrite) == 0 ? 0 : 12;
    });
    TestPair file = groupedStation();
    file.open();
    ASSERT_EQ(file.find("0000"), 0);
    file.set("0000 grouped");
    ASSERT_EQ(file.ok(op::Rewrite), 0);
    ASSERT_EQ(file.find("0001"), 0);
    EXPECT_EQ(RecordService::get().endGroups(), 0);
    toChild.send('g');
    ASSERT_EQ(stationResult(other), 0);
    file.set("0001 grouped");
    EXPECT_EQ(file.ok(op::Rewrite), status::Changed);
    EXPECT_EQ(file.ok(op::Delete), status::Changed);
    // Read again, the rewrite goes through; in the group, a second rewrite of the same record
    // reads back the group's own image.
    ASSERT_EQ(file.find("0001"), 0);
    EXPECT_EQ(file.record().substr(0, 10), "0001 other");
    file.set("0001 grouped");
    ASSERT_EQ(file.ok(op::Rewrite), 0);
    ASSERT_EQ(file.find("0001"), 0);
    EXPECT_EQ(file.record().substr(0, 12), "0001 grouped");
    file.set("0001 twice");
    EXPECT_EQ(file.ok(op::Rewrite), 0);
    file.run(op::Close);
    EXPECT_TRUE(checkFilePair(file.base()).empty());
    TestPair again = station();
    again.open();
    ASSERT_EQ(again.find("0000"), 0);
    EXPECT_EQ(again.record().substr(0, 12), "0000 grouped");
    ASSERT_EQ(again.find("0001"), 0);
    EXPECT_EQ(again.record().substr(0, 12), "0001 twice  ");
}

// A record rewritten twice in one group carries one new version after it: the program's next
// rewrite, after the group, goes through, and a station that read the record before the group
// is told 80.
TEST_F(GroupedPass, RecordRewrittenTwiceInAGroupIsCurrentAfterIt) {
    fill(2);
    Pipe toParent, toChild;
    const pid_t other = startStation([&] {
        TestPair file = station();
        file.open();
        if (file.find("0000") != 0) return 11;
        toParent.send('r');
        if (toChild.receive() != 'g') return 10;
        file.set("0000 other");
        return file.run(op::Rewrite) == status::Changed ? 0 : 12;
    });
    ASSERT_EQ(toParent.receive(), 'r');
    TestPair file = groupedStation();
    file.open();
    ASSERT_EQ(file.find("0000"), 0);
    for (const char* text : {"0000 once", "0000 twice"}) {
        file.set(text);
        ASSERT_EQ(file.ok(op::Rewrite), 0);
    }
    EXPECT_EQ(RecordService::get().endGroups(), 0);
    toChild.send('g');
    ASSERT_EQ(stationResult(other), 0);
    file.set("0000 thrice");
    EXPECT_EQ(file.ok(op::Rewrite), 0);
    file.run(op::Close);
    EXPECT_TRUE(checkFilePair(file.base()).empty());
    TestPair again = station();
    again.open();
    ASSERT_EQ(again.find("0000"), 0);
    EXPECT_EQ(again.record().substr(0, 11), "0000 thrice");
}

// A group that rewrites many records, none beside another, gives each a new version, even where
// the contents stay the same: a station that read one before the group is told 80, and one that
// read a record the group left alone writes it.
TEST_F(GroupedPass, EveryRecordOfALargeGroupHasANewVersionAfterIt) {
    constexpr int Records = 300;
    fill(Records);
    // Record n is slot n + 1: the group rewrites every even record, so no two slots are
    // neighbours; the probes lie in the first and second hundred and among the last.
    struct Probe {
        int record;
        int16_t expected;
        std::unique_ptr<Pipe> read, go;
        pid_t pid;
    };
    std::vector<Probe> probes;
    for (const auto& [record, expected] :
         std::vector<std::pair<int, int16_t>>{{2, status::Changed},
                                              {200, status::Changed},
                                              {298, status::Changed},
                                              {101, int16_t{0}}})
        probes.push_back({record, expected, std::make_unique<Pipe>(), std::make_unique<Pipe>(), 0});
    for (Probe& probe : probes) {
        probe.pid = startStation([&] {
            TestPair file = station();
            file.open();
            if (file.find(numberedKey(probe.record)) != 0) return 11;
            probe.read->send('r');
            if (probe.go->receive() != 'g') return 10;
            file.set(numberedKey(probe.record) + " other");
            return file.run(op::Rewrite) == probe.expected ? 0 : 12;
        });
        ASSERT_EQ(probe.read->receive(), 'r');
    }
    TestPair file = groupedStation();
    file.open();
    for (int record = 0; record < Records; record += 2) {
        ASSERT_EQ(file.find(numberedKey(record)), 0);
        ASSERT_EQ(file.ok(op::Rewrite), 0);
    }
    EXPECT_EQ(RecordService::get().endGroups(), 0);
    for (Probe& probe : probes) {
        probe.go->send('g');
        EXPECT_EQ(stationResult(probe.pid), 0) << "record " << probe.record;
    }
    file.run(op::Close);
    EXPECT_TRUE(checkFilePair(file.base()).empty());
}

// A group reads its records without their versions. The record current when it ends, rewritten
// there or only read, gets its version all the same: the program's next rewrite or delete of
// it, in the next group, goes through, whether the group ended when asked or when it was full.
TEST_F(GroupedPass, TheRecordCurrentAtAGroupsEndCanBeWrittenAfterIt) {
    constexpr int Records = FilePair::MaxGroupWrites + 2;
    fill(Records);
    struct Case {
        const char* what;
        int rewrites;  // the records rewritten from the first on, each read in the group
        bool endAsked;
        bool rewriteLast;  // the current record was rewritten in the group, or only read
    };
    for (const Case& c :
         {Case{"asked, rewritten", 3, true, true}, Case{"asked, read only", 3, true, false},
          Case{"full", FilePair::MaxGroupWrites, false, true}}) {
        TestPair file = groupedStation();
        file.open();
        for (int record = 0; record < c.rewrites; ++record) {
            ASSERT_EQ(file.find(numberedKey(record)), 0) << c.what;
            file.set(numberedKey(record) + " once");
            ASSERT_EQ(file.ok(op::Rewrite), 0) << c.what;
        }
        const int last = c.rewriteLast ? c.rewrites - 1 : c.rewrites;
        if (!c.rewriteLast) {
            ASSERT_EQ(file.find(numberedKey(last)), 0) << c.what;
        }
        if (c.endAsked) {
            EXPECT_EQ(RecordService::get().endGroups(), 0) << c.what;
        }
        file.set(numberedKey(last) + " after");
        EXPECT_EQ(file.ok(op::Rewrite), 0) << c.what;
        EXPECT_EQ(file.ok(op::Delete), 0) << c.what;
        file.run(op::Close);
        EXPECT_TRUE(checkFilePair(file.base()).empty()) << c.what;
        TestPair again = station();
        again.open();
        EXPECT_EQ(again.find(numberedKey(last)), status::NotFound) << c.what;
        EXPECT_EQ(again.add(numberedKey(last) + " back"), 0) << c.what;
    }
}

// A group whose time is up ends at the program's next operation, whatever it is: another
// station then reads the group's records, while the program does nothing more.
TEST_F(GroupedPass, GroupEndsAtTheFirstOperationAfterItsTime) {
    fill(2);
    Pipe go, seen;
    const pid_t other = startStation([&] {
        if (go.receive() != 'g') return 10;
        TestPair file = station();
        file.open();
        if (file.find("0000") != 0) return 11;
        seen.send(file.record().substr(5, 5) == "early" ? 'y' : 'n');
        return 0;
    });
    TestPair file = groupedStation();
    file.open();
    ASSERT_EQ(file.find("0000"), 0);
    file.set("0000 early");
    ASSERT_EQ(file.ok(op::Rewrite), 0);
    ::usleep(std::chrono::microseconds(FilePair::MaxGroupTime).count() + 10000);
    ASSERT_EQ(file.find("0001"), 0);
    go.send('g');
    ASSERT_TRUE(arrives(seen)) << "the group still holds the lock";
    EXPECT_EQ(seen.receive(), 'y');
    EXPECT_EQ(stationResult(other), 0);
}

// The other station rewrites a record while a pass of grouped rewrites runs: its rewrite, seen
// waiting for the lock, gets in at the end of that group, not of the pass, and the pass then
// rewrites that record on top of it. (Its find came before the pass: a find that waits for a
// group is the next test's.)
TEST_F(GroupedPass, AnotherStationsWriteGetsInAtTheEndOfTheGroup) {
    constexpr int Records = 6 * FilePair::MaxGroupWrites;
    // Read after the second group's first write at the latest. (The record that the first
    // group's end leaves next is read outside any group, possibly before the other station
    // takes the lock.)
    constexpr int Rewritten = FilePair::MaxGroupWrites + 1;
    fill(Records);
    Pipe started, found, done;
    const pid_t other = startStation([&] {
        done.closeRead();
        TestPair file = station();
        file.open();
        if (file.find(numberedKey(Rewritten)) != 0) return 11;
        found.send('f');
        if (started.receive() != 's') return 10;
        file.set(numberedKey(Rewritten) + "    other");
        if (file.ok(op::Rewrite) != 0) return 12;
        done.send('d');
        return 0;
    });
    done.closeWrite();
    ASSERT_EQ(found.receive(), 'f');
    passMeetingAnotherStation(started);
    // 12: its rewrite answered 80, the pass having rewritten the record before it got in.
    ASSERT_EQ(stationResult(other), 0) << "the other station's write waited beyond the group";
    EXPECT_EQ(done.receive(), 'd');
    TestPair again = station();
    again.open();
    ASSERT_EQ(again.find(numberedKey(Rewritten)), 0);
    EXPECT_EQ(again.record().substr(0, 13), numberedKey(Rewritten) + "passother")
        << "the other station's write waited beyond the group";
    EXPECT_TRUE(checkFilePair(again.base()).empty());
}

// A find of another station that meets a group of grouped rewrites waits for that group's end
// only: the pass's next group begins after the find, so the find reads a record that the first
// group cannot have reached as it was before the pass.
TEST_F(GroupedPass, AnotherStationsFindWaitsForTheEndOfTheGroup) {
    constexpr int Records = 4 * FilePair::MaxGroupWrites;
    constexpr int Found = FilePair::MaxGroupWrites;  // beyond the first group's reach
    fill(Records);
    Pipe opened, started, found;
    const pid_t other = startStation([&] {
        TestPair file = station();
        file.open();
        opened.send('o');
        if (started.receive() != 's') return 10;
        if (file.find(numberedKey(Found)) != 0) return 11;
        found.send(file.record().substr(4, 4) == "pass" ? 'p' : 'b');
        return 0;
    });
    ASSERT_EQ(opened.receive(), 'o');
    passMeetingAnotherStation(started);
    EXPECT_EQ(found.receive(), 'b') << "the other station's find waited beyond the group";
    ASSERT_EQ(stationResult(other), 0);
}

// The file's contents: key -> record text.
using Contents = std::map<std::string, std::string>;

constexpr int16_t EndGroup = -100;  // a step of the workload: the program ends the group
struct Step {
    int16_t operation;
    const char* record;
};
const Step Workload[] = {
    {op::Add, "AAAA first"},
    {op::Add, "BBBB second"},
    {EndGroup, ""},
    {op::Find, "BBBB"},
    {op::Rewrite, "BBBB again"},
    {op::Find, "AAAA"},
    {op::Delete, "AAAA"},
    {EndGroup, ""},
    {op::Add, "DDDD fourth"},
    {op::Find, "CCCC"},
    {op::Rewrite, "CCCC new"},
    {op::Add, "AAAA back"},
};

// The contents after each prefix of the workload; [0] is the file before it.
std::vector<Contents> contentsAfterEachStep(const Contents& before) {
    std::vector<Contents> states{before};
    Contents now = before;
    for (const Step& step : Workload) {
        const std::string key = std::string(step.record).substr(0, 4);
        std::string record = step.record;
        record.resize(16, ' ');
        if (step.operation == op::Add || step.operation == op::Rewrite) now[key] = record;
        if (step.operation == op::Delete) now.erase(key);
        states.push_back(now);
    }
    return states;
}

struct Outcome {
    int16_t error = 0;
    size_t durable = 0;   // steps surely on disk: those before the last group that ended
    size_t returned = 0;  // steps that returned
};

Outcome runGroupedWorkload(TestPair& file, const std::string& folder) {
    Outcome outcome;
    RecordService::get().requestGroupedWrites(folder + "/", file.request.FileName);
    if (file.run(op::Open); file.request.ErrorNumber != 0) return {file.request.ErrorNumber};
    for (const Step& step : Workload) {
        if (step.operation == EndGroup) {
            outcome.error = RecordService::get().endGroups();
            if (outcome.error != 0) return outcome;
            outcome.durable = ++outcome.returned;
            continue;
        }
        file.set(step.record);
        file.run(step.operation);
        if (file.request.ErrorNumber != 0)
            return {file.request.ErrorNumber, outcome.durable, outcome.returned};
        EXPECT_EQ(file.request.Status, 0) << step.record;
        ++outcome.returned;
    }
    file.run(op::Close);
    outcome.error = file.request.ErrorNumber;
    if (outcome.error == 0) outcome.durable = outcome.returned;
    return outcome;
}

Contents contentsOf(TestPair& file) {
    Contents contents;
    for (int16_t status = file.ok(op::First); status == 0; status = file.ok(op::Next))
        contents[file.record().substr(0, 4)] = file.record();
    return contents;
}

TEST(GroupedFaults, EveryFailingWriteOrSyncIsReportedAndLeavesTheFileAsAfterSomeGroup) {
    auto prepare = [](TestDirectory& dir) {
        TestPair file(dir.path(), "FAULTS");
        file.build();
        file.add("CCCC third");
    };
    Contents before;
    int clean = 0;
    {
        TestDirectory dir;
        prepare(dir);
        TestPair file(dir.path(), "FAULTS");
        file.open();
        before = contentsOf(file);
        file.run(op::Close);
        FailingFileSystem counting(0, 0);
        setFileSystem(&counting);
        const Outcome outcome = runGroupedWorkload(file, dir.path());
        setFileSystem(nullptr);
        EXPECT_EQ(outcome.error, 0);
        clean = counting.calls();
    }
    ASSERT_GT(clean, 10);
    const std::vector<Contents> states = contentsAfterEachStep(before);
    for (const auto& [error, number] : {std::pair{ENOSPC, 61}, std::pair{EIO, 72}}) {
        for (int n = 1; n <= clean; ++n) {
            TestDirectory dir;
            prepare(dir);
            TestPair file(dir.path(), "FAULTS");
            FailingFileSystem failing(n, error);
            setFileSystem(&failing);
            const Outcome outcome = runGroupedWorkload(file, dir.path());
            setFileSystem(nullptr);
            EXPECT_EQ(outcome.error, number) << "write or sync " << n;
            RecordService::get().closeAll();

            const std::vector<std::string> problems = checkFilePair(file.base());
            ASSERT_TRUE(problems.empty()) << "write or sync " << n << ": " << problems.front();
            TestPair again(dir.path(), "FAULTS");
            again.open();
            // Every step of an ended group is there; of the group the failure met, all, some
            // leading steps or none (the failing one included).
            const Contents now = contentsOf(again);
            bool matches = false;
            for (size_t steps = outcome.durable; steps <= outcome.returned + 1; ++steps)
                matches = matches || (steps < states.size() && now == states[steps]);
            EXPECT_TRUE(matches) << "write or sync " << n << ": durable " << outcome.durable
                                 << ", returned " << outcome.returned;
        }
    }
}

}  // namespace
}  // namespace velmo
