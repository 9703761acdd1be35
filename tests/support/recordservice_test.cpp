// The record service on one station: lookups and walks in key order, positions, changes of
// keys, slots, open and build, and input that must be refused without harm.
#include "support/records/recordservice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/files/filesystem.h"
#include "support/records/paircheck.h"
#include "support/records/recorderror.h"
#include "support/records/reindex.h"
#include "tests/support/recordfixture.h"
#include "tests/testdir.h"

namespace velmo {
namespace {

// Drives one small file pair through the record service and compares the answers with values
// worked out by hand. Tests on this fixture start from a freshly built, empty pair, and record
// numbers count from 1 in the order of adding, so expected slots and byte offsets follow from the
// add lines. Operations share the one request inside the pair: a find or a walk step sets the
// current record that a later rewrite, delete or next works from, so the order of calls matters.
// The tests further down make their own directory, because they damage the files, swap the file
// system or fill a table.
class RecordServiceTest : public ::testing::Test {
  protected:
    void SetUp() override { file.build(); }

    // The first four characters of the records met walking from `start` with `step`.
    std::vector<std::string> walk(int16_t start, int16_t step, int16_t key) {
        // The loop ends at the first status that is not 0, so the check after it matters: a walk
        // must stop because no record is left, not for some other answer such as a refusal.
        std::vector<std::string> seen;
        for (int16_t status = file.ok(start, key); status == 0; status = file.ok(step, key))
            seen.push_back(file.record().substr(0, 4));
        EXPECT_EQ(file.request.Status, status::NotFound);
        return seen;
    }

    // The directory is declared before the pair because the pair's initializer uses its path.
    // Members are destroyed in reverse order, so the directory also outlives the pair.
    TestDirectory dir;
    TestPair file{dir.path(), "TESTFILE"};
};

TEST_F(RecordServiceTest, WalksBothKeysAcrossDeletesAndReAdds) {
    for (const char* text : {"CCCCb  1", "AAAAb  2", "DDDDa  3", "BBBBb  4", "EEEEa  5"})
        ASSERT_EQ(file.add(text), 0);
    using Names = std::vector<std::string>;
    // The adds give CCCC number 1, AAAA 2, DDDD 3, BBBB 4 and EEEE 5. Key 1 is the three
    // characters after key 0, so the digit at the end of each text is in neither key. Under key 1
    // the "a" records come first, as 3 and 5, then the "b" records as 1, 2 and 4.
    EXPECT_EQ(walk(op::First, op::Next, 0), (Names{"AAAA", "BBBB", "CCCC", "DDDD", "EEEE"}));
    EXPECT_EQ(walk(op::Last, op::Previous, 0), (Names{"EEEE", "DDDD", "CCCC", "BBBB", "AAAA"}));
    // Equal keys of key 1 come in the order of their record numbers.
    EXPECT_EQ(walk(op::First, op::Next, 1), (Names{"DDDD", "EEEE", "CCCC", "AAAA", "BBBB"}));
    EXPECT_EQ(walk(op::Last, op::Previous, 1), (Names{"BBBB", "AAAA", "CCCC", "EEEE", "DDDD"}));

    // Delete the middle record; next and previous go on from where it stood.
    ASSERT_EQ(file.find("CCCC"), 0);
    // The deleted record leaves its place in the key order behind as the position. Next from the
    // gap at CCCC gives DDDD, and further down previous from the gap at BBBB gives AAAA.
    ASSERT_EQ(file.ok(op::Delete), 0);
    ASSERT_EQ(file.ok(op::Next), 0);
    EXPECT_EQ(file.record().substr(0, 4), "DDDD");
    ASSERT_EQ(file.find("CCCC"), status::NotFound);
    ASSERT_EQ(file.find("BBBB"), 0);
    ASSERT_EQ(file.ok(op::Delete), 0);
    ASSERT_EQ(file.ok(op::Previous), 0);
    EXPECT_EQ(file.record().substr(0, 4), "AAAA");

    // A re-added record takes the lowest free slot and its place in both orders.
    ASSERT_EQ(file.add("BBBBb  6"), 0);
    // Slots 1 (CCCC) and 4 (BBBB) are free here. The new BBBB takes slot 1, not the slot it had
    // before, and so moves ahead of AAAA, number 2, among the equal "b" keys of key 1.
    ASSERT_EQ(file.ok(op::GetPosition), 0);
    EXPECT_EQ(file.request.RecordNumber, 1);
    EXPECT_EQ(walk(op::First, op::Next, 1), (Names{"DDDD", "EEEE", "BBBB", "AAAA"}));
    EXPECT_EQ(walk(op::First, op::Next, 0), (Names{"AAAA", "BBBB", "DDDD", "EEEE"}));

    // Find from: the first key equal to or after the given one.
    EXPECT_EQ(file.find("C", op::FindFrom), 0);
    EXPECT_EQ(file.record().substr(0, 4), "DDDD");
    EXPECT_EQ(file.find("BBBB", op::FindFrom), 0);
    EXPECT_EQ(file.record().substr(0, 4), "BBBB");
    EXPECT_EQ(file.find("F", op::FindFrom), status::NotFound);
    // A search by key 1 carries its value at that key's place in the record, hence the four blanks
    // where key 0 stands. BBBB, now number 1, comes before AAAA, number 2.
    EXPECT_EQ(file.find("    b", op::FindFrom, 1), 0);
    EXPECT_EQ(file.record().substr(0, 4), "BBBB");
    EXPECT_EQ(file.find("    a", op::Find, 1), 0);  // the lowest record number of equal keys
    EXPECT_EQ(file.record().substr(0, 4), "DDDD");
    EXPECT_TRUE(checkFilePair(file.base()).empty());
}

TEST_F(RecordServiceTest, DeletedSlotIsZeroFilledAndReusedLowestFirst) {
    for (const char* text : {"AAAA", "BBBB", "CCCC", "DDDD"}) ASSERT_EQ(file.add(text), 0);
    // The higher slot is freed first, so reuse in the order of deletion would hand out slot 3
    // before slot 2. The adds below tell the two rules apart.
    for (const char* text : {"CCCC", "BBBB"}) {
        ASSERT_EQ(file.find(text), 0);
        ASSERT_EQ(file.ok(op::Delete), 0);
    }
    const std::string data = fileBytes(file.base() + ".DAT");
    ASSERT_EQ(data.size(), 64u);
    // With 16-byte records, slot n starts at byte (n - 1) * 16. Slots 2 and 3 are therefore bytes
    // 16 to 47, and the file keeps its four slots, 64 bytes, after the deletes.
    EXPECT_EQ(data.substr(16, 32), std::string(32, '\0'));
    EXPECT_EQ(data.substr(0, 4), "AAAA");
    ASSERT_EQ(file.add("EEEE"), 0);
    ASSERT_EQ(file.add("FFFF"), 0);
    ASSERT_EQ(file.add("GGGG"), 0);
    const std::string after = fileBytes(file.base() + ".DAT");
    EXPECT_EQ(after.substr(16, 4), "EEEE");
    EXPECT_EQ(after.substr(32, 4), "FFFF");
    // Both free slots are taken by now, so the third add extends the file with slot 5 at byte 64.
    EXPECT_EQ(after.substr(64, 4), "GGGG");
    // A refused add must leave no trace: the data file is compared byte for byte with its state
    // before the attempt.
    EXPECT_EQ(file.add("EEEE"), status::Duplicate);
    EXPECT_EQ(fileBytes(file.base() + ".DAT"), after);
}

TEST_F(RecordServiceTest, PositionIsTakenAndReturnedTo) {
    for (const char* text : {"AAAAx", "BBBBy", "CCCCz"}) ASSERT_EQ(file.add(text), 0);
    ASSERT_EQ(file.find("BBBB"), 0);
    // Taking the position under key 1 answers with the record number and that key's value,
    // blank-filled to its three characters. The two together are what a program keeps in order to
    // come back.
    ASSERT_EQ(file.ok(op::GetPosition, 1), 0);
    const int16_t number = file.request.RecordNumber;
    EXPECT_EQ(number, 2);
    EXPECT_EQ(file.request.RecordKey, "y  ");
    ASSERT_EQ(file.ok(op::First), 0);
    // First has moved to another record, so both halves of the position are put into the request
    // again before the return. The next step along key 1 then shows that the walk resumes from
    // BBBB.
    file.request.RecordNumber = number;
    file.request.RecordKey = "y  ";
    ASSERT_EQ(file.ok(op::ReturnToPosition, 1), 0);
    EXPECT_EQ(file.record().substr(0, 5), "BBBBy");
    ASSERT_EQ(file.ok(op::Next, 1), 0);
    EXPECT_EQ(file.record().substr(0, 4), "CCCC");
    ASSERT_EQ(file.ok(op::CurrentKey), 0);
    EXPECT_EQ(file.request.RecordKey, "CCCC");
    // The current key is the key of the record in the buffer, as the program has edited it.
    file.buffer().replace(0, 4, "CCDD");
    ASSERT_EQ(file.ok(op::CurrentKey), 0);
    EXPECT_EQ(file.request.RecordKey, "CCDD");

    // A position whose record has gone, or now holds another key, is not found.
    struct Case {
        int16_t number;
        const char* key;
    };
    ASSERT_EQ(file.find("AAAA"), 0);
    ASSERT_EQ(file.ok(op::Delete), 0);
    // In turn: slot 1 was just deleted, slot 2 holds BBBB and not CCCC, 9 lies past the three
    // slots of the file, and 0 lies below the first record number. A number alone is not enough,
    // since a freed slot may since hold another record.
    for (const Case& stale : {Case{1, "AAAA"}, Case{2, "CCCC"}, Case{9, "BBBB"}, Case{0, ""}}) {
        file.request.RecordNumber = stale.number;
        file.request.RecordKey = stale.key;
        EXPECT_EQ(file.ok(op::ReturnToPosition), status::NotFound) << stale.number;
    }
}

TEST_F(RecordServiceTest, RewriteMovesTheKeysUnlessKeyZeroIsHeld) {
    for (const char* text : {"AAAAx01", "BBBBy02"}) ASSERT_EQ(file.add(text), 0);
    ASSERT_EQ(file.find("AAAA"), 0);
    // Both keys change at once, from AAAA and x01 to ZZZZ and w01. The finds after the rewrite
    // check that the old entry of key 0 is gone and that key 1 leads to the new text.
    file.set("ZZZZw01");
    ASSERT_EQ(file.ok(op::Rewrite), 0);
    EXPECT_EQ(file.find("AAAA"), status::NotFound);
    ASSERT_EQ(file.find("    w01", op::Find, 1), 0);
    EXPECT_EQ(file.record().substr(0, 7), "ZZZZw01");

    const std::string before = fileBytes(file.base() + ".DAT");
    ASSERT_EQ(file.find("ZZZZ"), 0);
    // Key 0 collides with the other record while key 1 is new. The whole rewrite is refused, and
    // the data file stays as it was.
    file.set("BBBBq01");
    EXPECT_EQ(file.ok(op::Rewrite), status::KeyHeld);
    EXPECT_EQ(fileBytes(file.base() + ".DAT"), before);
    // Held by itself is no obstacle: a rewrite that keeps key 0.
    ASSERT_EQ(file.find("BBBB"), 0);
    file.set("BBBBy99");
    EXPECT_EQ(file.ok(op::Rewrite), 0);
    EXPECT_TRUE(checkFilePair(file.base()).empty());
}

TEST_F(RecordServiceTest, OpenCountsRecordsAndCloseTwiceIsQuiet) {
    for (const char* text : {"AAAA", "BBBB", "CCCC"}) ASSERT_EQ(file.add(text), 0);
    ASSERT_EQ(file.find("BBBB"), 0);
    ASSERT_EQ(file.ok(op::Delete), 0);
    ASSERT_EQ(file.ok(op::Close), 0);
    // Closing clears the handle in the request, so the second close runs with handle 0 and still
    // answers 0.
    EXPECT_EQ(file.request.OpenHandle, 0);
    EXPECT_EQ(file.ok(op::Close), 0);
    file.open();
    EXPECT_GT(file.request.OpenHandle, 0);
    // After an open the record number field holds the count of live records, not of slots: three
    // were added and one deleted, which gives 2 although CCCC still stands in slot 3.
    EXPECT_EQ(file.request.RecordNumber, 2);
    EXPECT_EQ(file.request.RecordLength, 16);
    EXPECT_GT(file.request.DataFileNumber, 0);
    EXPECT_EQ(file.find("CCCC"), 0);
    // Reset closes every file: the handle no longer works.
    file.ok(op::Reset);
    // The status stays 0 even though the operation failed; only the error number tells. Code that
    // reads the status alone would take this for a record found.
    EXPECT_EQ(file.run(op::First), 0);
    EXPECT_NE(file.request.ErrorNumber, 0);
}

TEST_F(RecordServiceTest, BuildReplacesTheOldPairWholly) {
    for (const char* text : {"AAAA", "BBBB"}) ASSERT_EQ(file.add(text), 0);
    ASSERT_EQ(file.ok(op::Close), 0);
    file.build();
    EXPECT_EQ(file.request.RecordNumber, 0);
    // Nothing of the old pair may show through: the count is 0, the walk finds no record and the
    // data file is empty. The next add then starts again at byte 0.
    EXPECT_EQ(file.ok(op::First), status::NotFound);
    EXPECT_EQ(fileBytes(file.base() + ".DAT"), "");
    ASSERT_EQ(file.add("CCCC"), 0);
    EXPECT_EQ(fileBytes(file.base() + ".DAT").substr(0, 4), "CCCC");
}

TEST_F(RecordServiceTest, StartSearchTakesTheKeySegmentsUpToTheFirstBlankOneWithoutTrailingBlanks) {
    KeyDefinition three;
    three.recordLength = 16;
    // Three segments of two characters each, at positions counted from 1, together cover the six
    // characters of the buffers below.
    three.keys = {{{1, 2}, {3, 2}, {5, 2}}};
    TestPair search(dir.path(), "SEARCH", *writeIndexDefinition(three));
    search.build();
    struct Case {
        const char* buffer;
        const char* prefix;
    };
    // "AA  CC" stops at its blank second segment, so the CC after it is left out. In "AAB CC" the
    // second segment is "B ", which is not blank, so all three count and the blank inside stays.
    // "AAB   " stops at the third segment and then loses the blank after the B.
    for (const Case& c : {Case{"AABBCC", "AABBCC"}, Case{"AA  CC", "AA"}, Case{"AAB CC", "AAB CC"},
                          Case{"AA    ", "AA"}, Case{"AAB   ", "AAB"}, Case{"      ", ""}}) {
        search.set(c.buffer);
        EXPECT_EQ(search.ok(op::StartSearch), 0);
        EXPECT_EQ(search.request.SearchKey, c.prefix) << c.buffer;
    }
    // One segment over several codes, only the first typed.
    KeyDefinition one;
    one.recordLength = 16;
    // With a single segment there is no blank segment to stop at, so the result comes from cutting
    // the trailing blanks alone.
    one.keys = {{{1, 6}}};
    TestPair codes(dir.path(), "CODES", *writeIndexDefinition(one));
    codes.build();
    codes.set("AA    ");
    EXPECT_EQ(codes.ok(op::StartSearch), 0);
    EXPECT_EQ(codes.request.SearchKey, "AA");
}

TEST_F(RecordServiceTest, BatchedBuildWritesOnceAtClose) {
    // The fixture has already opened the pair, and the request applies to a later open, so the
    // pair is closed first and built again after the request.
    file.ok(op::Close);
    RecordService::get().requestBatchedWrites(dir.path() + "/", "TESTFILE");
    file.build();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(file.add(std::to_string(1000 + i)), 0);
    // The batch is still open here: a key added earlier in it must already count as held, and one
    // of its records must be found before the close.
    EXPECT_EQ(file.add("1000"), status::Duplicate);
    ASSERT_EQ(file.find("1100"), 0);
    ASSERT_EQ(file.ok(op::Close), 0);
    file.open();
    // 200 and not 201: the refused duplicate left nothing behind in the batch.
    EXPECT_EQ(file.request.RecordNumber, 200);
    EXPECT_TRUE(checkFilePair(file.base()).empty());
    // The request held for one open only.
    file.ok(op::Close);
    file.build();
    ASSERT_EQ(file.add("AAAA"), 0);
    // The file is read before any close, so the record can only be there if this add wrote it at
    // once.
    EXPECT_EQ(fileBytes(file.base() + ".DAT").substr(0, 4), "AAAA");
}

// A first key that records may share (VEIDX's flag "Y"): alike records are all added, a walk
// gives equal keys in the order of their slots, plain and batched, and the index rebuilt keeps
// the rule.
TEST_F(RecordServiceTest, AFirstKeyThatRecordsMayShareRefusesNoAddOrRewrite) {
    KeyDefinition shared;
    shared.recordLength = 16;
    shared.flag = 0;
    shared.keys = {{{1, 4}}, {{5, 3}}};
    const IndexDefinition definition = *writeIndexDefinition(shared);
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "plain");
        if (batched) RecordService::get().requestBatchedWrites(dir.path() + "/", "SHARED");
        TestPair trail(dir.path(), "SHARED", definition);
        trail.build();
        for (const char* text : {"BBBBx 1", "AAAAy 2", "BBBBx 1", "AAAAx 3", "BBBBx 1"})
            ASSERT_EQ(trail.add(text), 0) << text;
        using Names = std::vector<std::string>;
        auto walk = [&](int16_t start, int16_t step) {
            Names seen;
            for (int16_t s = trail.ok(start); s == 0; s = trail.ok(step))
                seen.push_back(trail.record().substr(0, 7));
            return seen;
        };
        EXPECT_EQ(walk(op::First, op::Next),
                  (Names{"AAAAy 2", "AAAAx 3", "BBBBx 1", "BBBBx 1", "BBBBx 1"}));
        EXPECT_EQ(walk(op::Last, op::Previous),
                  (Names{"BBBBx 1", "BBBBx 1", "BBBBx 1", "AAAAx 3", "AAAAy 2"}));
        // An exact find gives the first of the equal keys; a rewrite onto a key that another
        // record holds is no obstacle.
        ASSERT_EQ(trail.find("BBBB"), 0);
        ASSERT_EQ(trail.ok(op::GetPosition), 0);
        EXPECT_EQ(trail.request.RecordNumber, 1);
        trail.set("AAAAz 4");
        EXPECT_EQ(trail.ok(op::Rewrite), 0);
        ASSERT_EQ(trail.ok(op::Close), 0);
        EXPECT_TRUE(checkFilePair(trail.base()).empty());
    }
    ASSERT_EQ(rebuildIndex(dir.path() + "/SHARED", definition), 5);
    TestPair rebuilt(dir.path(), "SHARED", definition);
    rebuilt.open();
    EXPECT_EQ(rebuilt.add("AAAAy 2"), 0);
    // The same records under a first key held by one record at most are refused.
    EXPECT_THROW(rebuildIndex(dir.path() + "/SHARED", testDefinition()), RecordError);
}

TEST(RecordServiceFileNumbers, FullTableIsError246) {
    TestDirectory dir;
    TestPair file(dir.path(), "TESTFILE");
    file.build();
    file.ok(op::Close);
    RecordRequest request;
    request.FileName = "TESTFILE";
    // Each entry is marked as taken, and the size of HighestFileNumber + 1 gives the highest
    // number an entry too. The table reaches the service through the context, so the request goes
    // to perform directly and not through the pair.
    FileNumberTable full(HighestFileNumber + 1, 1);
    const IndexDefinition definition = testDefinition();
    RecordContext context{dir.path() + "/", &definition, &full};
    RecordService::get().perform(request, context);
    EXPECT_EQ(request.ErrorNumber, 246);
    EXPECT_EQ(request.OpenHandle, 0);
}

// A data file that cannot be written opens for reading; every write answers 70.
class WriteProtectedFileSystem : public FileSystem {
  public:
    int open(const std::string& path, int flags, mode_t mode) override {
        // The access mode is a field of several bits, not a flag, so it is masked out before
        // comparing. Opens for writing and for reading and writing both fail, with errno set as a
        // failing open sets it.
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = EROFS;
            return -1;
        }
        return FileSystem::open(path, flags, mode);
    }
};

TEST(RecordServiceWriteProtected, ReadsWorkAndWritesAnswer70) {
    TestDirectory dir;
    {
        TestPair file(dir.path(), "TESTFILE");
        file.build();
        ASSERT_EQ(file.add("AAAA"), 0);
    }
    // The pair was built and filled before this point, because building needs to write. From here
    // on, files opened through the seam can only be read.
    WriteProtectedFileSystem protectedDisk;
    setFileSystem(&protectedDisk);
    TestPair file(dir.path(), "TESTFILE");
    file.open();
    EXPECT_EQ(file.find("AAAA"), 0);
    file.set("BBBB");
    file.run(op::Add);
    EXPECT_EQ(file.request.ErrorNumber, 70);
    // The delete needs a current record, and the find also shows that reading goes on after the
    // refused add.
    ASSERT_EQ(file.find("AAAA"), 0);
    file.run(op::Delete);
    EXPECT_EQ(file.request.ErrorNumber, 70);
    file.run(op::Close);
    setFileSystem(nullptr);
    EXPECT_TRUE(checkFilePair(file.base()).empty());
}

// A pair of the test definition in the folder holding the records, closed.
void buildPair(const std::string& folder, std::initializer_list<const char*> records) {
    TestPair file(folder, "TESTFILE");
    file.build();
    for (const char* text : records) ASSERT_EQ(file.add(text), 0);
}

// Runs SQL on the index, as a damaged or foreign file may have been changed.
void changeIndex(const std::string& base, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((base + ".IDX").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// An index without one of its tables, as a damaged or foreign file may be.
void dropTable(const std::string& base, const char* table) {
    changeIndex(base, std::string("DROP TABLE ") + table);
}

// A redo row of a write that a process left, with its record image.
void leaveRedoRow(const std::string& base, long slot, const std::string& image) {
    changeIndex(base, "INSERT INTO redo VALUES(" + std::to_string(slot) + ", CAST('" + image +
                          "' AS BLOB), 7)");
}

// An index whose table cannot be read: its first page holds no table.
void spoilTable(const std::string& base, const char* table) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((base + ".IDX").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    const std::string sql = std::string(
                                "SELECT rootpage, (SELECT page_size FROM pragma_page_size)"
                                " FROM sqlite_master WHERE name = '") +
                            table + "'";
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    const long page = sqlite3_column_int(query, 0), size = sqlite3_column_int(query, 1);
    sqlite3_finalize(query);
    sqlite3_close(db);
    std::fstream index(base + ".IDX", std::ios::in | std::ios::out | std::ios::binary);
    index.seekp((page - 1) * size);
    index << std::string(16, '\xFF');
}

// Each damaged pair is refused at its open with its error number, and neither file is changed.
TEST(RecordServiceBadInput, DamagedPairsAreRefusedUntouched) {
    struct Case {
        const char* what;
        void (*damage)(const std::string& base);
        int16_t error;
    };
    const Case cases[] = {
        {"data length not a multiple of the record length",
         [](const std::string& base) { std::ofstream(base + ".DAT", std::ios::app) << "xyz"; },
         230},
        {"data file of another record length",
         [](const std::string& base) {
             std::ofstream(base + ".DAT", std::ios::trunc) << std::string(8 * 12, 'Q');
         },
         230},
        {"index missing", [](const std::string& base) { std::remove((base + ".IDX").c_str()); },
         53},
        {"data missing", [](const std::string& base) { std::remove((base + ".DAT").c_str()); }, 53},
        {"index damaged",
         [](const std::string& base) {
             std::fstream(base + ".IDX", std::ios::in | std::ios::out | std::ios::binary)
                 << "this is not an index file at all";
         },
         230},
        {"index of another file",
         [](const std::string& base) {
             std::ofstream(base + ".IDX", std::ios::trunc) << "plain text";
         },
         230},
        {"index without its first key", [](const std::string& base) { dropTable(base, "key0"); },
         230},
        {"index without its second key", [](const std::string& base) { dropTable(base, "key1"); },
         230},
        {"index without its versions", [](const std::string& base) { dropTable(base, "records"); },
         230},
        {"index without its free slots", [](const std::string& base) { dropTable(base, "free"); },
         230},
        {"index without its redo log", [](const std::string& base) { dropTable(base, "redo"); },
         230},
        {"unfinished build whose index knows more records than the data file holds",
         [](const std::string& base) {
             changeIndex(base,
                         "UPDATE meta SET value = 1 WHERE name = 'building';"
                         " INSERT INTO free VALUES(100, 1)");
         },
         230},
        {"index with a record numbered below 1",
         [](const std::string& base) { changeIndex(base, "INSERT INTO records VALUES(-1, 1)"); },
         230},
        {"index with a free slot numbered 0",
         [](const std::string& base) { changeIndex(base, "INSERT INTO free VALUES(0, 1)"); }, 230},
        // A redo log that no write of a sound index leaves: none of it reaches the data file.
        {"redo image shorter than a record",
         [](const std::string& base) { leaveRedoRow(base, 2, "XXXX"); }, 230},
        {"redo image longer than a record",
         [](const std::string& base) { leaveRedoRow(base, 2, std::string(20, 'X')); }, 230},
        {"redo row of a record past those the index knows",
         [](const std::string& base) { leaveRedoRow(base, 9, std::string(16, 'X')); }, 230},
        {"redo row in an index that knows more records than the data file holds",
         [](const std::string& base) {
             changeIndex(base, "INSERT INTO free VALUES(100, 1)");
             leaveRedoRow(base, 2, "BBBB  replayed  ");
         },
         230},
        {"redo row of record 0",
         [](const std::string& base) { leaveRedoRow(base, 0, std::string(16, 'X')); }, 230},
        {"redo row in an index whose records cannot be counted",
         [](const std::string& base) {
             leaveRedoRow(base, 2, "BBBB  replayed  ");
             spoilTable(base, "records");
         },
         230},
        {"redo row of record 0 in an unfinished build, which would cut the data file",
         [](const std::string& base) {
             changeIndex(base, "UPDATE meta SET value = 1 WHERE name = 'building'");
             leaveRedoRow(base, 0, std::string(16, 'X'));
             std::ofstream(base + ".DAT", std::ios::app) << "DDDD  added     ";
         },
         230},
    };
    for (const Case& c : cases) {
        TestDirectory dir;
        buildPair(dir.path(), {"AAAA", "BBBB", "CCCC"});
        TestPair file(dir.path(), "TESTFILE");
        c.damage(file.base());
        const std::string data = fileBytes(file.base() + ".DAT");
        const std::string index = fileBytes(file.base() + ".IDX");
        file.run(op::Open);
        EXPECT_EQ(file.request.ErrorNumber, c.error) << c.what;
        EXPECT_EQ(file.request.OpenHandle, 0) << c.what;
        EXPECT_FALSE(RecordService::get().lastErrorText().empty());
        EXPECT_EQ(fileBytes(file.base() + ".DAT"), data) << c.what;
        EXPECT_EQ(fileBytes(file.base() + ".IDX"), index) << c.what;
    }
}

// Walks along the key from `start` with `step` to the end or a failure, ten records at most;
// gives the records read.
int walkedRecords(TestPair& file, int16_t start, int16_t step, int16_t key = 0) {
    int read = 0;
    for (int16_t status = file.run(start, key);
         status == 0 && file.request.ErrorNumber == 0 && read < 10; status = file.run(step, key))
        ++read;
    return read;
}

// A slot whose bytes no longer carry the key that the index gives it stops a walk with 230
// naming the file and the record, in place of a walk that goes round for ever or skips records.
TEST(RecordServiceBadInput, WalksOverASlotThatDoesNotCarryItsKeyAnswer230) {
    struct Case {
        const char* what;
        void (*damage)(std::string& data);
    };
    const Case cases[] = {
        {"a key byte changed", [](std::string& data) { data[16] = 'A'; }},
        {"a live slot zeroed", [](std::string& data) { data.replace(16, 16, 16, '\0'); }},
        {"two records swapped",
         [](std::string& data) {
             const std::string first = data.substr(0, 16);
             data.replace(0, 16, data.substr(16, 16));
             data.replace(16, 16, first);
         }},
    };
    for (const Case& c : cases) {
        TestDirectory dir;
        buildPair(dir.path(), {"BBBB", "CCCC", "DDDD"});
        TestPair file(dir.path(), "TESTFILE");
        std::string data = fileBytes(file.base() + ".DAT");
        c.damage(data);
        std::ofstream(file.base() + ".DAT", std::ios::binary | std::ios::trunc) << data;
        file.open();
        EXPECT_LT(walkedRecords(file, op::First, op::Next), 3) << c.what;
        EXPECT_EQ(file.request.ErrorNumber, DamagedIndexError) << c.what;
        EXPECT_NE(RecordService::get().lastErrorText().find("TESTFILE.IDX does not match"),
                  std::string::npos)
            << c.what << ": " << RecordService::get().lastErrorText();
    }
}

// An index whose entries of a key are out of order (here one key stored as text, which sorts
// before every key stored as bytes) stops a walk along it that comes back to a record with
// 230, in place of a walk that goes round for ever.
TEST(RecordServiceBadInput, WalksThatComeBackAlongKeysOutOfOrderAnswer230) {
    struct Case {
        const char* what;
        const char* damage;
        int16_t key;
    };
    const Case cases[] = {
        {"key 0", "UPDATE key0 SET key = CAST(key AS TEXT) WHERE record = 3", 0},
        {"key 1", "UPDATE key1 SET key = CAST(key AS TEXT) WHERE record = 3", 1},
    };
    for (const Case& c : cases) {
        TestDirectory dir;
        buildPair(dir.path(), {"AAAAabc", "BBBBabc", "CCCCabc"});
        TestPair file(dir.path(), "TESTFILE");
        changeIndex(file.base(), c.damage);
        file.open();
        EXPECT_LE(walkedRecords(file, op::Last, op::Previous, c.key), 3) << c.what;
        EXPECT_EQ(file.request.ErrorNumber, DamagedIndexError) << c.what;
        EXPECT_NE(RecordService::get().lastErrorText().find("does not hold its keys in order"),
                  std::string::npos)
            << c.what << ": " << RecordService::get().lastErrorText();
    }
}

// An index that gives a record number no data file holds (0, below it, or one so far past the
// end that its place cannot be reckoned), lists a record as free that is in use, or holds a key
// entry of a record that is not there, answers 230 naming what is wrong, for a lookup as for an
// add, and writes nothing.
TEST(RecordServiceBadInput, IndexEntriesThatTheDataFileDoesNotHoldAnswer230) {
    // Opened as most programs open a file, as a report opens what it reads through, or as the
    // posting opens its new master.
    enum class Opened { Plain, InReadPasses, InABatch };
    struct Case {
        const char* what;
        const char* damage;
        int16_t operation;
        int16_t key;
        const char* says;
        Opened opened = Opened::Plain;
    };
    const Case cases[] = {
        {"key 0 gives record 0", "UPDATE key0 SET record = 0 WHERE key = CAST('BBBB' AS BLOB)",
         op::Find, 0, "record 0 lies outside the file"},
        {"key 1 gives record 0 to a walk in read passes",
         "UPDATE key1 SET record = 0 WHERE record = 1", op::First, 1,
         "record 0 lies outside the file", Opened::InReadPasses},
        {"key 0 gives record 0 to a batch",
         "UPDATE key0 SET record = 0 WHERE key = CAST('BBBB' AS BLOB)", op::Find, 0,
         "record 0 lies outside the file", Opened::InABatch},
        {"key 1 gives record -1", "UPDATE key1 SET record = -1 WHERE record = 2", op::Find, 1,
         "record -1 lies outside the file"},
        {"key 0 gives the highest record number",
         "UPDATE key0 SET record = 9223372036854775807 WHERE key = CAST('BBBB' AS BLOB)", op::Find,
         0, "record 9223372036854775807 lies outside the file"},
        {"a free slot of a live record", "INSERT INTO free VALUES(2, 1)", op::Add, 0,
         "record 2 is both free and in use"},
        {"a free slot without a number taken by an add in a batch",
         "PRAGMA writable_schema = ON;"
         " UPDATE sqlite_master SET sql = 'CREATE TABLE free(record, version INTEGER NOT NULL)'"
         " WHERE name = 'free'; PRAGMA schema_version = 100;"
         " INSERT INTO free VALUES(NULL, 1)",
         op::Add, 0, "record 0 lies outside the file", Opened::InABatch},
        {"key 1 holds the key of the record an add makes",
         "INSERT INTO key1 VALUES(CAST('444' AS BLOB), 4)", op::Add, 1, "UNIQUE constraint failed"},
    };
    for (const Case& c : cases) {
        TestDirectory dir;
        buildPair(dir.path(), {"AAAA111", "BBBB222", "CCCC333"});
        TestPair file(dir.path(), "TESTFILE");
        changeIndex(file.base(), c.damage);
        const std::string data = fileBytes(file.base() + ".DAT");
        if (c.opened == Opened::InReadPasses)
            RecordService::get().requestReadPasses(dir.path() + "/", "TESTFILE");
        if (c.opened == Opened::InABatch)
            RecordService::get().requestBatchedWrites(dir.path() + "/", "TESTFILE");
        file.open();
        file.set(c.operation == op::Add ? "DDDD444" : "BBBB222");
        file.run(c.operation, c.key);
        EXPECT_EQ(file.request.ErrorNumber, DamagedIndexError) << c.what;
        EXPECT_NE(RecordService::get().lastErrorText().find(c.says), std::string::npos)
            << c.what << ": " << RecordService::get().lastErrorText();
        EXPECT_EQ(fileBytes(file.base() + ".DAT"), data) << c.what;
    }
}

// Record numbers are 16-bit: the add past 32767 records is refused and loses nothing; a freed
// slot takes an add again.
TEST(RecordServiceLimits, AnAddPastTheMostRecordsIsRefusedWith247) {
    TestDirectory dir;
    {
        TestPair file(dir.path(), "TESTFILE");
        // The request has to come before the build that it applies to. It spares the many adds
        // below a write of their own.
        RecordService::get().requestBatchedWrites(dir.path() + "/", "TESTFILE");
        file.build();
        char key[8];
        for (int n = 1; n <= 32767; ++n) {
            // Key 0 has four characters, too few for 32767 in decimal. In hexadecimal the numbers
            // run from 0001 to 7FFF, so each record gets a distinct key.
            std::snprintf(key, sizeof key, "%04X", n);
            ASSERT_EQ(file.add(key), 0);
        }
    }
    TestPair file(dir.path(), "TESTFILE");
    file.open();
    EXPECT_EQ(file.request.RecordNumber, 32767);
    // ZZZZ is no hexadecimal number, so no record holds it: the refusal below comes from the full
    // file and not from a duplicate key.
    file.set("ZZZZ");
    file.run(op::Add);
    EXPECT_EQ(file.request.ErrorNumber, FileFullError);
    EXPECT_NE(RecordService::get().lastErrorText().find("32767"), std::string::npos);
    // Record 0001 stands in slot 1. Deleting it leaves one free slot, and the same add that was
    // refused now goes through without a record number past 32767.
    ASSERT_EQ(file.find("0001"), 0);
    ASSERT_EQ(file.ok(op::Delete), 0);
    EXPECT_EQ(file.add("ZZZZ"), 0);
    file.ok(op::Close);
    EXPECT_TRUE(checkFilePair(file.base()).empty());
}

}  // namespace
}  // namespace velmo
