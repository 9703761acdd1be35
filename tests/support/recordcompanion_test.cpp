// Writes with the records of a companion file (a change and the records that tell of it): both
// files are written or neither, whatever status the write answers, wherever the writer dies,
// and whatever replaced the companion meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/files/filesystem.h"
#include "support/files/replacejournal.h"
#include "support/records/paircheck.h"
#include "support/records/recorderror.h"
#include "support/records/recordservice.h"
#include "tests/support/recordfixture.h"
#include "tests/testdir.h"

namespace velmo {
namespace {

// The companion's definition: records may share its first key, as an audit trail's do.
IndexDefinition companionDefinition() {
    KeyDefinition definition;
    definition.recordLength = 16;
    definition.flag = 0;
    definition.keys = {{{1, 4}}};
    return *writeIndexDefinition(definition);
}

// Every record of a pair in the order of its slots (its data file as it lies).
std::vector<std::string> slotsOf(const std::string& base) {
    const std::string bytes = fileBytes(base + ".DAT");
    std::vector<std::string> records;
    for (size_t at = 0; at + 16 <= bytes.size(); at += 16) records.push_back(bytes.substr(at, 16));
    return records;
}

std::string padded(std::string text) {
    text.resize(16, ' ');
    return text;
}

// A master and its companion, both open: made anew (a master of two records and an empty
// companion), or as they lie.
struct Files {
    Files(const std::string& folder, bool made)
        : master(folder, "MASTER"), trail(folder, "TRAIL", companionDefinition()) {
        if (!made) {
            master.open();
            trail.open();
            return;
        }
        master.build();
        EXPECT_EQ(master.add("AAAAa 1"), 0);
        EXPECT_EQ(master.add("BBBBb 2"), 0);
        trail.build();
    }
    // The master's operation with the companion's records.
    int16_t perform(int16_t operation, const std::vector<std::string>& records) {
        master.request.Operation = operation;
        RecordService::get().performWith(master.request, trail.request, records);
        return master.request.Status;
    }
    TestPair master, trail;
};

TEST(CompanionWrites, TheCompanionsRecordsGoInWithTheWriteOrNotAtAll) {
    const std::vector<std::string> told{padded("AAAAtold 1"), padded("AAAAtold 2")};
    struct Case {
        const char* name;
        int16_t operation;
        const char* found;    // the master's record found first ("" for none)
        const char* written;  // the buffer as the operation takes it
        bool changedElsewhere;
        int16_t status;
    };
    const Case cases[] = {
        {"an add", op::Add, "", "CCCCc 3", false, 0},
        {"a rewrite", op::Rewrite, "AAAA", "AAAAz 9", false, 0},
        {"a delete", op::Delete, "BBBB", "BBBB", false, 0},
        {"an add of a key held", op::Add, "", "BBBBx 5", false, status::Duplicate},
        {"a rewrite onto a key held", op::Rewrite, "AAAA", "BBBBz 9", false, status::KeyHeld},
        {"a rewrite after another station's", op::Rewrite, "AAAA", "AAAAz 9", true,
         status::Changed},
        {"a delete after another station's", op::Delete, "AAAA", "AAAA", true, status::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDirectory dir;
        Files files(dir.path(), true);
        const std::vector<std::string> before = slotsOf(files.master.base());
        if (*c.found) {
            ASSERT_EQ(files.master.find(c.found), 0);
        }
        if (c.changedElsewhere) {
            TestPair other(dir.path(), "MASTER");
            other.open();
            ASSERT_EQ(other.find(c.found), 0);
            other.set(std::string(c.found) + "other");
            ASSERT_EQ(other.ok(op::Rewrite), 0);
        }
        const std::vector<std::string> master = slotsOf(files.master.base());
        files.master.set(c.written);
        EXPECT_EQ(files.perform(c.operation, told), c.status);
        EXPECT_EQ(files.master.request.ErrorNumber, 0) << RecordService::get().lastErrorText();
        if (c.status == 0) {
            EXPECT_NE(slotsOf(files.master.base()), before);
            EXPECT_EQ(slotsOf(files.trail.base()), told);
        } else {
            EXPECT_EQ(slotsOf(files.master.base()), master);
            EXPECT_TRUE(slotsOf(files.trail.base()).empty());
        }
        for (const char* name : {"MASTER", "TRAIL"})
            EXPECT_TRUE(checkFilePair(dir.path() + "/" + name).empty()) << name;
    }
}

// A companion whose first key is held by one record at most refuses a record it holds: the write
// is not made either.
TEST(CompanionWrites, ACompanionThatRefusesARecordKeepsTheWriteFromBeingMade) {
    TestDirectory dir;
    TestPair master(dir.path(), "MASTER"), trail(dir.path(), "TRAIL");
    master.build();
    ASSERT_EQ(master.add("AAAAa 1"), 0);
    trail.build();
    ASSERT_EQ(trail.add("TOLD"), 0);
    const std::vector<std::string> before = slotsOf(master.base());
    ASSERT_EQ(master.find("AAAA"), 0);
    master.set("AAAAz 9");
    master.request.Operation = op::Rewrite;
    RecordService::get().performWith(master.request, trail.request,
                                     {padded("NEWS"), padded("TOLD")});
    EXPECT_EQ(master.request.Status, status::Duplicate);
    EXPECT_EQ(slotsOf(master.base()), before);
    EXPECT_EQ(slotsOf(trail.base()), std::vector<std::string>{padded("TOLD")});
}

// Another station puts a new companion in place while the writer has the old one open: the
// records go to the new one. A companion deleted meanwhile is the companion's failure (53), and
// the write is not made.
TEST(CompanionWrites, ACompanionReplacedMeanwhileTakesTheRecordsAndOneDeletedIsItsFailure) {
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        TestDirectory dir;
        Files files(dir.path(), true);
        {
            TestPair fresh(dir.path(), "FRESH", companionDefinition());
            fresh.build();
            ASSERT_EQ(fresh.add("FRSHkept"), 0);
        }
        const std::vector<ReplaceStep> steps{
            replaced ? ReplaceStep{ReplaceStep::Kind::MovePair, "FRESH", "TRAIL"}
                     : ReplaceStep{ReplaceStep::Kind::DeletePair, "TRAIL", {}}};
        ASSERT_EQ(replaceFiles(dir.path() + "/", steps), 0);
        const std::vector<std::string> before = slotsOf(files.master.base());
        ASSERT_EQ(files.master.find("AAAA"), 0);
        files.master.set("AAAAz 9");
        const std::vector<std::string> told{padded("AAAAtold")};
        files.perform(op::Rewrite, told);
        if (replaced) {
            EXPECT_EQ(files.master.request.ErrorNumber, 0) << RecordService::get().lastErrorText();
            EXPECT_EQ(slotsOf(files.trail.base()),
                      (std::vector<std::string>{padded("FRSHkept"), padded("AAAAtold")}));
        } else {
            EXPECT_EQ(files.master.request.ErrorNumber, 53);
            EXPECT_EQ(files.trail.request.ErrorNumber, 53);
            EXPECT_EQ(slotsOf(files.master.base()), before);
        }
    }
}

// A file system under which the process dies at the n-th write or sync of either file of either
// pair (NAME.DAT directly, NAME.IDX and its journals through the index's admission hooks).
class DyingFileSystem : public FileSystem {
  public:
    explicit DyingFileSystem(int dieAt) : dieAt_(dieAt) {}
    ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) override {
        dieHere();
        return FileSystem::pwrite(fd, buffer, count, offset);
    }
    int fdatasync(int fd) override {
        dieHere();
        return FileSystem::fdatasync(fd);
    }
    int fsync(int fd) override {
        dieHere();
        return FileSystem::fsync(fd);
    }
    int admitIndexWrite(const std::string&) override {
        dieHere();
        return 0;
    }
    int admitIndexSync(const std::string&) override {
        dieHere();
        return 0;
    }

  private:
    void dieHere() {
        if (++calls_ == dieAt_) ::_exit(Died);
    }
    int calls_ = 0;
    int dieAt_;

  public:
    static constexpr int Died = 9;
};

TEST(CompanionWrites, AWriterDyingAtAnyWriteOrSyncLeavesBothFilesWrittenOrNeither) {
    const std::vector<std::string> told{padded("AAAAtold 1"), padded("AAAAtold 2")};
    int both = 0, neither = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("died at write or sync " + std::to_string(n));
        TestDirectory dir;
        { Files made(dir.path(), true); }
        const pid_t writer = startStation([&] {
            Files files(dir.path(), false);
            if (files.master.find("AAAA") != 0) return 2;
            DyingFileSystem dying(n);
            setFileSystem(&dying);
            files.master.set("AAAAz 9");
            const int16_t status = files.perform(op::Rewrite, told);
            setFileSystem(nullptr);
            return status == 0 && files.master.request.ErrorNumber == 0 ? 0 : 3;
        });
        const int result = stationResult(writer);
        ASSERT_TRUE(result == 0 || result == DyingFileSystem::Died) << result;

        // Whichever file is opened first, the next to open them finds both written or neither.
        const bool trailFirst = n % 2 == 0;
        std::optional<TestPair> trail;
        const auto openTrail = [&] {
            trail.emplace(dir.path(), "TRAIL", companionDefinition());
            trail->open();
        };
        if (trailFirst) openTrail();
        TestPair master(dir.path(), "MASTER");
        master.open();
        if (!trailFirst) openTrail();
        ASSERT_EQ(master.find("AAAA"), 0);
        if (master.record() == padded("AAAAz 9")) {
            ++both;
            EXPECT_EQ(slotsOf(trail->base()), told);
        } else {
            ++neither;
            EXPECT_EQ(master.record(), padded("AAAAa 1"));
            EXPECT_TRUE(slotsOf(trail->base()).empty());
        }
        for (const char* name : {"MASTER", "TRAIL"})
            EXPECT_TRUE(checkFilePair(dir.path() + "/" + name).empty()) << name;
        if (result == 0) break;
    }
    EXPECT_GT(both, 1);
    EXPECT_GT(neither, 1);
}

}  // namespace
}  // namespace velmo
