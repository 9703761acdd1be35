// Read passes beside another station: its writes get in between passes, and a pass that begins
// after a write sees it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/records/filepair.h"
#include "support/records/paircheck.h"
#include "support/records/recordservice.h"
#include "support/records/reindex.h"
#include "tests/support/recordfixture.h"
#include "tests/support/stations.h"
#include "tests/testdir.h"

namespace velmo {
namespace {

class ReadPasses : public SharedFileTest {
  protected:
    TestPair passingStation() {
        RecordService::get().requestReadPasses(dir.path() + "/", "SHARED");
        return station();
    }

    // Another station that, once `started` says so, rewrites record `record` with `text` after
    // its key and says on `done` when its write has gone through. It says on `found` when it
    // has opened the file ('o') and when its find has gone through, before it rewrites ('f').
    pid_t startRewriter(int record, Pipe& started, Pipe& found, Pipe& done,
                        const std::string& text) {
        const pid_t other = startStation([&] {
            done.closeRead();
            TestPair file = station();
            file.open();
            found.send('o');
            if (started.receive() != 's') return 10;
            if (file.find(numberedKey(record)) != 0) return 11;
            found.send('f');
            file.set(numberedKey(record) + text);
            if (file.ok(op::Rewrite) != 0) return 12;
            done.send('d');
            return 0;
        });
        done.closeWrite();
        return other;
    }
};

// The other station rewrites a record while a scan runs: its find goes through while the
// scan's pass holds the lock, and its write, seen waiting for the lock, gets in at the end of
// that pass, not of the scan: the first read of the next pass finds the record as that station
// left it.
TEST_F(ReadPasses, AnotherStationsWriteGetsInAtTheEndOfThePass) {
    constexpr int Records = 9 * FilePair::MaxPassReads;
    constexpr int Rewritten = FilePair::MaxPassReads;  // read first in the second pass at latest
    fill(Records);
    Pipe started, found, done;
    const pid_t other = startRewriter(Rewritten, started, found, done, " other");
    ASSERT_EQ(found.receive(), 'o');
    TestPair file = passingStation();
    file.open();
    int read = 0;
    std::string rewritten;
    for (int16_t status = file.ok(op::First); status == 0; status = file.ok(op::Next)) {
        if (++read == 1) {
            // The pass holds the lock from here until it is full at the latest.
            started.send('s');
            ASSERT_EQ(found.receive(), 'f');
            ASSERT_TRUE(eventually([&] { return aStationWaitsForTheLock(); }))
                << "the other station's rewrite never came to wait for the lock";
        }
        if (read == Rewritten + 1) rewritten = file.record();
    }
    file.run(op::Close);
    ASSERT_EQ(stationResult(other), 0);
    EXPECT_EQ(done.receive(), 'd');
    EXPECT_EQ(read, Records);
    EXPECT_EQ(rewritten.substr(0, 10), numberedKey(Rewritten) + " other")
        << "the other station's write waited beyond the pass";
    EXPECT_TRUE(checkFilePair(file.base()).empty());
}

// A record read in one pass and changed by another station before the next: the next pass reads
// the new record (not the block of the file kept from the last pass), and a rewrite based on
// the old one answers 80.
TEST_F(ReadPasses, PassAfterAnotherStationsWriteSeesIt) {
    fill(FilePair::MaxPassReads + 2);
    Pipe go, done;
    const pid_t other = startStation([&] {
        if (go.receive() != 'g') return 10;
        TestPair file = station();
        file.open();
        if (file.find(numberedKey(1)) != 0) return 11;
        file.set(numberedKey(1) + " other");
        if (file.ok(op::Rewrite) != 0) return 12;
        done.send('d');
        return 0;
    });
    TestPair file = passingStation();
    file.open();
    // The pass is full after its last read, record 1: the other station's write gets in at once.
    ASSERT_EQ(file.ok(op::First), 0);
    for (int n = 1; n < FilePair::MaxPassReads - 1; ++n) ASSERT_EQ(file.ok(op::Next), 0);
    ASSERT_EQ(file.find(numberedKey(1)), 0);
    go.send('g');
    ASSERT_TRUE(arrives(done)) << "a full pass still holds the lock";
    EXPECT_EQ(done.receive(), 'd');
    ASSERT_EQ(stationResult(other), 0);

    file.set(numberedKey(1) + " mine");
    EXPECT_EQ(file.ok(op::Rewrite), status::Changed);
    ASSERT_EQ(file.find(numberedKey(1)), 0);
    EXPECT_EQ(file.record().substr(0, 10), numberedKey(1) + " other");
    ASSERT_EQ(file.ok(op::Next), 0);
    EXPECT_EQ(file.record().substr(0, 4), numberedKey(2));
}

// endGroups ends an open pass at once, and a write of the file in a pass ends the pass first.
TEST_F(ReadPasses, EndGroupsAndOwnWritesEndThePass) {
    fill(4);
    Pipe go, done;
    const pid_t other = startStation([&] {
        for (int round = 0; round < 2; ++round) {
            if (go.receive() != 'g') return 10;
            TestPair file = station();
            file.open();
            if (file.find(numberedKey(3)) != 0) return 11;
            file.set(numberedKey(3) + " round " + std::to_string(round));
            if (file.ok(op::Rewrite) != 0) return 12;
            done.send('d');
        }
        return 0;
    });
    auto otherWrites = [&] {
        go.send('g');
        return arrives(done) && done.receive() == 'd';
    };
    TestPair file = passingStation();
    file.open();
    ASSERT_EQ(file.find(numberedKey(0)), 0);
    EXPECT_EQ(RecordService::get().endGroups(), 0);
    ASSERT_TRUE(otherWrites()) << "endGroups left the pass's lock held";
    ASSERT_EQ(file.find(numberedKey(1)), 0);
    file.set(numberedKey(1) + " own");
    ASSERT_EQ(file.ok(op::Rewrite), 0);
    ASSERT_TRUE(otherWrites()) << "a write of the file left the pass's lock held";
    ASSERT_EQ(stationResult(other), 0);
    ASSERT_EQ(file.find(numberedKey(3)), 0);
    EXPECT_EQ(file.record().substr(0, 12), numberedKey(3) + " round 1");
    file.run(op::Close);
    EXPECT_TRUE(checkFilePair(file.base()).empty());
}

// Another station rewrites a record that this station read in its last pass, once with the
// index as it was and once after rebuilding it: the next pass (still on the index this station
// opened) reads the record from the data file as it is now, not from the block of the file it
// kept from the last pass.
TEST_F(ReadPasses, PassAfterAnotherStationsWriteReadsTheFileAgain) {
    fill(4);
    TestPair file = passingStation();
    file.open();
    for (const bool rebuilt : {false, true}) {
        SCOPED_TRACE(rebuilt ? "after a rebuild of the index" : "the same index");
        const std::string text = rebuilt ? " rebuilt" : " same";
        ASSERT_EQ(file.find(numberedKey(2)), 0);
        EXPECT_EQ(RecordService::get().endGroups(), 0);
        const pid_t other = startStation([&] {
            if (rebuilt) rebuildIndex(file.base(), testDefinition());
            TestPair writer = station();
            writer.open();
            if (writer.find(numberedKey(2)) != 0) return 11;
            writer.set(numberedKey(2) + text);
            return writer.ok(op::Rewrite) == 0 ? 0 : 12;
        });
        ASSERT_EQ(stationResult(other), 0);
        ASSERT_EQ(file.find(numberedKey(2)), 0);
        EXPECT_EQ(file.record().substr(0, 4 + text.size()), numberedKey(2) + text);
        EXPECT_EQ(RecordService::get().endGroups(), 0);
    }
    file.run(op::Close);
}

// Overwrites a leaf page of the index's key 0 from the middle of its key order with bytes that
// are no page (the file must be closed).
void damageMiddleOfKey0(const std::string& indexPath) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(indexPath.c_str(), &db), SQLITE_OK);
    std::vector<int64_t> leaves;
    int64_t pageSize = 0;
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT pageno, pgsize FROM dbstat WHERE name = 'key0' AND "
                                 "pagetype = 'leaf' ORDER BY path",
                                 -1, &query, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    while (sqlite3_step(query) == SQLITE_ROW) {
        leaves.push_back(sqlite3_column_int64(query, 0));
        pageSize = sqlite3_column_int64(query, 1);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    ASSERT_GE(leaves.size(), 3u);
    const int64_t page = leaves[leaves.size() / 2];
    std::fstream file(indexPath, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * pageSize);
    file << std::string(static_cast<size_t>(pageSize), '\xFF');
    ASSERT_TRUE(file.good());
}

// Reads from one end of the key order on (forwards from the first record of `count`, or
// backwards from the last) up to the first failure: the records read and the failure's error
// number.
std::pair<int, int16_t> readUntilFailure(TestPair& file, bool forwards, int count) {
    int read = 0;
    for (int16_t status = file.run(forwards ? op::First : op::Last);
         status == 0 && file.request.ErrorNumber == 0;
         status = file.run(forwards ? op::Next : op::Previous)) {
        EXPECT_EQ(file.record().substr(0, 4), numberedKey(forwards ? read : count - 1 - read));
        ++read;
    }
    return {read, file.request.ErrorNumber};
}

// A damaged part of the index met by a walk in a read pass, which reads rows ahead: the walk
// gives every record before it, as reads outside a pass do, and then the same error; going
// forwards and going backwards.
TEST_F(ReadPasses, DamagedIndexMetByAWalkComesAfterEveryRecordBeforeIt) {
    constexpr int Records = 4000;
    fill(Records);
    damageMiddleOfKey0(dir.path() + "/SHARED.IDX");
    for (const bool forwards : {true, false}) {
        TestPair single = station();
        single.open();
        const auto [readSingly, singleError] = readUntilFailure(single, forwards, Records);
        single.run(op::Close);
        TestPair passing = passingStation();
        passing.open();
        const auto [readInPass, passError] = readUntilFailure(passing, forwards, Records);
        passing.run(op::Close);
        EXPECT_GT(readSingly, 0) << forwards;
        EXPECT_LT(readSingly, Records) << forwards;
        EXPECT_NE(singleError, 0) << forwards;
        EXPECT_EQ(readInPass, readSingly) << forwards;
        EXPECT_EQ(passError, singleError) << forwards;
    }
}

// The records of a file in the order of a key, read forwards from the first (Next) or backwards
// from the last (Previous).
std::vector<std::string> walked(TestPair& file, int16_t key, bool forwards) {
    std::vector<std::string> records;
    for (int16_t status = file.ok(forwards ? op::First : op::Last, key); status == 0;
         status = file.ok(forwards ? op::Next : op::Previous, key))
        records.push_back(file.record());
    return records;
}

// In read passes a walk backwards steps on as a walk forwards does: it gives the records of
// the walk forwards in reverse order, along the unique key and along the key that records share
// (their order there is the record's), across the ends of the passes; and a walk that turns
// round gives the record it came from again.
TEST_F(ReadPasses, AWalkBackwardsGivesTheRecordsOfTheWalkForwardsInReverse) {
    constexpr int Records = 2 * FilePair::MaxPassReads + 300;
    {
        TestPair file(dir.path(), "SHARED");
        RecordService::get().requestBatchedWrites(dir.path() + "/", "SHARED");
        file.build();
        for (int n = 0; n < Records; ++n) {
            char shared[8];
            std::snprintf(shared, sizeof shared, "%03d", (n * 5) % 7);
            ASSERT_EQ(file.add(numberedKey(n) + shared), 0);
        }
    }
    TestPair file = passingStation();
    file.open();
    for (const int16_t key : {0, 1}) {
        const std::vector<std::string> forwards = walked(file, key, true);
        std::vector<std::string> backwards = walked(file, key, false);
        ASSERT_EQ(forwards.size(), static_cast<size_t>(Records)) << key;
        std::reverse(backwards.begin(), backwards.end());
        EXPECT_EQ(backwards, forwards) << key;

        ASSERT_EQ(file.ok(op::First, key), 0);
        for (int n = 1; n <= 500; ++n) ASSERT_EQ(file.ok(op::Next, key), 0);
        ASSERT_EQ(file.ok(op::Previous, key), 0);
        EXPECT_EQ(file.record(), forwards[499]) << key;
        ASSERT_EQ(file.ok(op::Previous, key), 0);
        EXPECT_EQ(file.record(), forwards[498]) << key;
        ASSERT_EQ(file.ok(op::Next, key), 0);
        EXPECT_EQ(file.record(), forwards[499]) << key;
    }
}

}  // namespace
}  // namespace velmo
