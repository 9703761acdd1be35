// Several stations on one file pair: a record changed by another station, counters raised by
// many writers at once, racing adds of one key, and writers killed at any moment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/records/paircheck.h"
#include "support/records/recordservice.h"
#include "tests/support/recordfixture.h"
#include "tests/support/stations.h"
#include "tests/testdir.h"

namespace velmo {
namespace {

class RecordStations : public ::testing::Test {
  protected:
    void SetUp() override {
        TestPair file(dir.path(), "SHARED");
        file.build();
        ASSERT_EQ(file.add("CNT 0000000"), 0);
    }
    TestPair station() { return TestPair(dir.path(), "SHARED"); }

    TestDirectory dir;
};

TEST_F(RecordStations, RewriteAfterAnotherStationsChangeAnswers80) {
    Pipe toParent, toChild;
    const pid_t child = startStation([&] {
        TestPair file = station();
        file.open();
        if (file.find("CNT ") != 0) return 10;
        toParent.send('r');
        if (toChild.receive() != 'g') return 11;
        file.set("CNT child");
        if (file.ok(op::Rewrite) != status::Changed) return 12;
        if (file.ok(op::Delete) != status::Changed) return 13;
        // Read again, and the change goes through.
        if (file.find("CNT ") != 0 || file.record().substr(4, 6) != "parent") return 14;
        file.set("CNT child");
        return file.ok(op::Rewrite) == 0 ? 0 : 15;
    });
    ASSERT_EQ(toParent.receive(), 'r');
    {
        TestPair file = station();
        file.open();
        ASSERT_EQ(file.find("CNT "), 0);
        file.set("CNT parent");
        ASSERT_EQ(file.ok(op::Rewrite), 0);
    }
    toChild.send('g');
    EXPECT_EQ(stationResult(child), 0);
    TestPair file = station();
    file.open();
    ASSERT_EQ(file.find("CNT "), 0);
    EXPECT_EQ(file.record().substr(0, 9), "CNT child");
}

// A station whose pair was reindexed by another while it had the pair open writes into the new
// index, not into the one that the rebuild replaced.
TEST_F(RecordStations, WritesAfterAReindexByAnotherStationGoToTheNewIndex) {
    Pipe toParent, toChild;
    const pid_t child = startStation([&] {
        TestPair file = station();
        file.open();
        if (file.find("CNT ") != 0) return 10;
        toParent.send('r');
        if (toChild.receive() != 'g') return 11;
        file.set("CNT changed");
        if (file.ok(op::Rewrite) != 0) return 12;
        return file.add("NEW 1") == 0 ? 0 : 13;
    });
    ASSERT_EQ(toParent.receive(), 'r');
    const std::string command = std::string(VELMO_BIN_DIR) + "/velmo-data reindex " + dir.path() +
                                " SHARED --length 16 --key 1:4,5:3 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    toChild.send('g');
    EXPECT_EQ(stationResult(child), 0);
    EXPECT_TRUE(checkFilePair(dir.path() + "/SHARED").empty());
    TestPair file = station();
    file.open();
    EXPECT_EQ(file.request.RecordNumber, 2);
    ASSERT_EQ(file.find("CNT "), 0);
    EXPECT_EQ(file.record().substr(0, 11), "CNT changed");
}

TEST_F(RecordStations, ProgramWritingTheDataFileDirectlyIsSeen) {
    TestPair file = station();
    file.open();
    ASSERT_EQ(file.find("CNT "), 0);
    {
        FILE* data = std::fopen((file.base() + ".DAT").c_str(), "r+b");
        ASSERT_NE(data, nullptr);
        std::fseek(data, 4, SEEK_SET);
        std::fputs("9", data);
        std::fclose(data);
    }
    file.set("CNT 1");
    EXPECT_EQ(file.ok(op::Rewrite), status::Changed);
}

TEST_F(RecordStations, CountersRaisedByManyWritersLoseNoIncrement) {
    constexpr int Writers = 4, Increments = 25;
    std::vector<pid_t> writers;
    for (int w = 0; w < Writers; ++w)
        writers.push_back(startStation([&] {
            TestPair file = station();
            file.open();
            int done = 0;
            while (done < Increments) {
                if (file.find("CNT ") != 0) return 100;
                const int value = std::stoi(file.record().substr(4, 7));
                char text[16];
                std::snprintf(text, sizeof text, "CNT %07d", value + 1);
                file.set(text);
                const int16_t status = file.ok(op::Rewrite);
                if (status == 0)
                    ++done;
                else if (status != status::Changed)
                    return 101;
            }
            return done;
        }));
    int total = 0;
    for (pid_t writer : writers) total += stationResult(writer);
    EXPECT_EQ(total, Writers * Increments);
    TestPair file = station();
    file.open();
    ASSERT_EQ(file.find("CNT "), 0);
    EXPECT_EQ(std::stoi(file.record().substr(4, 7)), total);
}

TEST_F(RecordStations, OfRacingAddsOfOneKeyExactlyOneSucceeds) {
    constexpr int Racers = 6;
    Pipe start;
    std::vector<pid_t> racers;
    for (int r = 0; r < Racers; ++r)
        racers.push_back(startStation([&, r] {
            TestPair file = station();
            file.open();
            start.closeWrite();
            start.receive();  // all go when the parent closes its end
            const int16_t status = file.add("SAME" + std::to_string(r));
            return status == 0 ? 0 : status == status::Duplicate ? 1 : 2;
        }));
    start.closeWrite();
    std::map<int, int> results;
    for (pid_t racer : racers) ++results[stationResult(racer)];
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], Racers - 1);
    TestPair file = station();
    file.open();
    EXPECT_EQ(file.request.RecordNumber, 2);
    EXPECT_TRUE(checkFilePair(file.base()).empty());
}

TEST_F(RecordStations, BuildThatDiesBeforeItsCloseLeavesAnEmptySoundFile) {
    const pid_t builder = startStation([&] {
        TestPair file = station();
        RecordService::get().requestBatchedWrites(dir.path() + "/", "SHARED");
        file.build();
        for (int i = 0; i < 500; ++i)
            if (file.add(std::to_string(1000 + i)) != 0) return 1;
        ::_exit(0);  // dies without closing: the batch never ends
    });
    ASSERT_EQ(stationResult(builder), 0);
    EXPECT_TRUE(checkFilePair(dir.path() + "/SHARED").empty());
    TestPair file = station();
    file.open();
    EXPECT_EQ(file.request.RecordNumber, 0);
    EXPECT_EQ(fileBytes(file.base() + ".DAT"), "");
    EXPECT_EQ(file.add("AAAA"), 0);
}

// The killed writer's work: operation v goes to key v % Keys; a key that is there is deleted
// when v is a multiple of 4 and rewritten with v otherwise; a key that is not there is added.
constexpr int Keys = 30;
using KeyState = std::map<int, std::optional<int>>;  // key -> value, or nothing when absent

std::string keyText(int key) {
    char text[16];
    std::snprintf(text, sizeof text, "K%03d", key);
    return text;
}

std::string recordText(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "K%03d%09d", value % Keys, value);
    return text;
}

// What operation `value` leaves for its key, given what the key holds before it.
std::optional<int> afterOperation(const std::optional<int>& before, int value) {
    if (before && value % 4 == 0) return std::nullopt;
    return value;
}

int runWriter(TestPair& file, int first, int reports) {
    for (int value = first;; ++value) {
        const int16_t found = file.find(keyText(value % Keys));
        if (file.request.ErrorNumber != 0) return 1;
        const std::optional<int> before = found == 0 ? std::optional<int>(value) : std::nullopt;
        if (before && !afterOperation(before, value)) {
            if (file.ok(op::Delete) != 0) return 2;
        } else {
            file.set(recordText(value));
            if (file.ok(before ? op::Rewrite : op::Add) != 0) return 3;
        }
        if (::write(reports, &value, sizeof value) != sizeof value) return 4;
    }
}

TEST_F(RecordStations, WriterKilledAtAnyMomentLeavesASoundPairAndLosesNoReturnedWrite) {
    constexpr int Kills = 300;
    std::mt19937 random(20261222);
    KeyState model;
    int next = 1;  // the value of the writer's next operation
    int returnedWrites = 0, awaitedWrites = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        Pipe reports;
        const pid_t writer = startStation([&] {
            reports.closeRead();
            TestPair file = station();
            file.open();
            return runWriter(file, next, reports.writeEnd());
        });
        reports.closeWrite();
        // The kill comes a random time after a random number (0-3) of returned writes, so that
        // it meets the open, the writes and the moments between them, however fast the disk.
        auto receive = [&](int& value) {
            return ::read(reports.readEnd(), &value, sizeof value) == sizeof value;
        };
        auto take = [&](int value) {
            EXPECT_EQ(value, next);
            model[value % Keys] = afterOperation(model[value % Keys], value);
            ++next;
            ++returnedWrites;
        };
        int value;
        const int awaited = static_cast<int>(random() % 4);
        for (int i = 0; i < awaited && receive(value); ++i) take(value);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(writer, SIGKILL);
        ASSERT_EQ(stationResult(writer), -1) << "the writer stopped by itself";
        while (receive(value)) take(value);
        awaitedWrites += awaited;

        const std::vector<std::string> problems = checkFilePair(dir.path() + "/SHARED");
        ASSERT_TRUE(problems.empty()) << "after kill " << kill << ": " << problems.front();
        // Every key holds what the returned operations left, except that the one operation
        // under way when the writer died may have happened or not.
        TestPair file = station();
        file.open();
        const int pendingKey = next % Keys;
        for (int key = 0; key < Keys; ++key) {
            std::optional<int> actual;
            if (file.find(keyText(key)) == 0) actual = std::stoi(file.record().substr(4, 9));
            if (key == pendingKey && actual == afterOperation(model[key], next)) {
                model[key] = actual;
                ++next;
            }
            ASSERT_EQ(actual, model[key]) << "after kill " << kill << ": key " << key;
        }
    }
    EXPECT_GE(returnedWrites, awaitedWrites);
    EXPECT_GT(awaitedWrites, 0);
}

}  // namespace
}  // namespace velmo
