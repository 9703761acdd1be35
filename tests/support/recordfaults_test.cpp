// Faults through the file-system seam: for every n, the n-th write or sync of a small workload
// fails as a full disk or a failing device would. The caller gets the error number; reopened,
// the pair is sound and holds every write that returned.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "support/files/filesystem.h"
#include "support/records/datafile.h"
#include "support/records/paircheck.h"
#include "support/records/recordservice.h"
#include "support/records/reindex.h"
#include "tests/support/failingfilesystem.h"
#include "tests/support/recordfixture.h"
#include "tests/testdir.h"

namespace velmo {
namespace {

// The contents the file should hold: key -> record text, or nothing when deleted.
using Model = std::map<std::string, std::optional<std::string>>;

struct Step {
    int16_t operation;
    const char* record;
};

const Step Workload[] = {
    {op::Add, "AAAA first"},   {op::Add, "BBBB second"},    {op::Add, "CCCC third"},
    {op::Find, "BBBB"},        {op::Rewrite, "BBBB again"}, {op::Find, "AAAA"},
    {op::Delete, "AAAA"},      {op::Add, "DDDD fourth"},    {op::Find, "CCCC"},
    {op::Rewrite, "CCCC new"},
};

// What the write that failed would have left: it may or may not have happened.
struct Uncertain {
    std::string key;
    std::optional<std::string> attempted;
};

// Runs the workload until an operation fails; the model records what returned.
int16_t runWorkload(TestPair& file, Model& model, Uncertain& uncertain) {
    file.run(op::Open);
    if (file.request.ErrorNumber != 0) return file.request.ErrorNumber;
    for (const Step& step : Workload) {
        file.set(step.record);
        const int16_t status = file.run(step.operation);
        const std::string key = std::string(step.record).substr(0, 4);
        if (file.request.ErrorNumber != 0) {
            if (step.operation != op::Find)
                uncertain = {key, step.operation == op::Delete
                                      ? std::nullopt
                                      : std::optional<std::string>(file.record())};
            return file.request.ErrorNumber;
        }
        EXPECT_EQ(status, 0) << step.record;
        if (step.operation == op::Delete)
            model[key] = std::nullopt;
        else if (step.operation != op::Find)
            model[key] = file.record();
    }
    file.run(op::Close);
    return file.request.ErrorNumber;
}

TEST(RecordFaults, EveryFailingWriteOrSyncIsReportedAndLosesNothingReturned) {
    int clean = 0;
    {
        TestDirectory dir;
        TestPair file(dir.path(), "FAULTS");
        file.build();
        file.run(op::Close);
        FailingFileSystem counting(0, 0);
        setFileSystem(&counting);
        Model model;
        Uncertain uncertain;
        EXPECT_EQ(runWorkload(file, model, uncertain), 0);
        setFileSystem(nullptr);
        clean = counting.calls();
    }
    ASSERT_GT(clean, 20);
    for (const auto& [error, number] : {std::pair{ENOSPC, 61}, std::pair{EIO, 72}}) {
        for (int n = 1; n <= clean; ++n) {
            TestDirectory dir;
            TestPair file(dir.path(), "FAULTS");
            file.build();
            file.run(op::Close);
            FailingFileSystem failing(n, error);
            setFileSystem(&failing);
            Model model;
            Uncertain uncertain;
            const int16_t reported = runWorkload(file, model, uncertain);
            setFileSystem(nullptr);
            EXPECT_EQ(reported, number) << "write or sync " << n;
            RecordService::get().closeAll();

            const std::vector<std::string> problems = checkFilePair(file.base());
            ASSERT_TRUE(problems.empty()) << "write or sync " << n << ": " << problems.front();
            TestPair again(dir.path(), "FAULTS");
            again.open();
            if (!uncertain.key.empty()) {
                const int16_t status = again.find(uncertain.key);
                const std::optional<std::string> found =
                    status == 0 ? std::optional<std::string>(again.record()) : std::nullopt;
                EXPECT_TRUE(found == uncertain.attempted || found == model[uncertain.key])
                    << "write or sync " << n << ": " << uncertain.key;
            }
            for (const auto& [key, text] : model) {
                if (key == uncertain.key) continue;
                const int16_t status = again.find(key);
                if (text) {
                    EXPECT_EQ(status, 0) << "write or sync " << n << ": " << key;
                    EXPECT_EQ(again.record(), *text) << "write or sync " << n;
                } else {
                    EXPECT_EQ(status, status::NotFound) << "write or sync " << n << ": " << key;
                }
            }
        }
    }
}

// Whether another station could take the pair's lock and its hold at once: a second open of
// NAME.DAT is an open file description of its own, whose locks meet this process's as another
// station's would.
bool lockAndHoldFree(const std::string& base) {
    const int fd = ::open((base + ".DAT").c_str(), O_RDWR);
    bool free = fd >= 0;
    for (const off_t offset : {DataFile::LockOffset, DataFile::HoldOffset}) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = offset;
        lock.l_len = 1;
        free = free && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    }
    if (fd >= 0) ::close(fd);  // and with it what it took
    return free;
}

// Whatever write or sync of either file fails, a step gives up the lock and the hold it took,
// while the program still has the pair open: no other station waits on a program that reports
// an error. A batch holds both until its close, which gives them up however it ends.
TEST(RecordFaults, AStepThatFailsAtAnyWriteOrSyncLeavesThePairsLockAndHoldFree) {
    // The master holds AAAA, the trail nothing; `before` opens them as the step needs, and the
    // step gives the first error number it met.
    struct Case {
        const char* what;
        std::function<void(TestPair& master, TestPair& trail, const std::string& folder)> before;
        std::function<int16_t(TestPair& master, TestPair& trail)> step;
    };
    const auto rewrite = [](TestPair& master, TestPair&) {
        master.set("AAAA again");
        master.run(op::Rewrite);
        return master.request.ErrorNumber;
    };
    const auto reopen = [](TestPair& master, TestPair&, const std::string&) {
        master.open();
        ASSERT_EQ(master.find("AAAA"), 0);
    };
    const Case cases[] = {
        {"a durable write", reopen, rewrite},
        {"a group of writes",
         [&](TestPair& master, TestPair& trail, const std::string& folder) {
             RecordService::get().requestGroupedWrites(folder + "/", "MASTER");
             reopen(master, trail, folder);
         },
         [&](TestPair& master, TestPair& trail) {
             if (const int16_t error = rewrite(master, trail)) return error;
             return RecordService::get().endGroups();
         }},
        {"a write with a companion's records",
         [&](TestPair& master, TestPair& trail, const std::string& folder) {
             trail.open();
             reopen(master, trail, folder);
         },
         [](TestPair& master, TestPair& trail) {
             master.set("AAAA again");
             master.request.Operation = op::Rewrite;
             std::string told = "TOLD";
             told.resize(16, ' ');
             RecordService::get().performWith(master.request, trail.request, {told});
             return master.request.ErrorNumber;
         }},
        {"a batch of adds, from its open to its close",
         [](TestPair&, TestPair&, const std::string& folder) {
             RecordService::get().requestBatchedWrites(folder + "/", "MASTER");
         },
         [](TestPair& master, TestPair&) {
             if (master.run(op::Open); master.request.ErrorNumber)
                 return master.request.ErrorNumber;
             master.set("BBBB added");
             master.run(op::Add);
             const int16_t added = master.request.ErrorNumber;
             master.run(op::Close);
             return added ? added : master.request.ErrorNumber;
         }},
    };
    for (const Case& c : cases) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(c.what) + ", write or sync " + std::to_string(n));
            ASSERT_LT(n, 100) << "the step never went through";
            TestDirectory dir;
            TestPair master(dir.path(), "MASTER"), trail(dir.path(), "TRAIL");
            master.build();
            ASSERT_EQ(master.add("AAAA first"), 0);
            master.run(op::Close);
            trail.build();
            trail.run(op::Close);
            c.before(master, trail, dir.path());
            FailingFileSystem failing(n);
            setFileSystem(&failing);
            const int16_t error = c.step(master, trail);
            setFileSystem(nullptr);
            EXPECT_TRUE(lockAndHoldFree(master.base()));
            EXPECT_TRUE(lockAndHoldFree(trail.base()));
            RecordService::get().closeAll();
            if (error == 0) break;
        }
    }
}

// A writer that dies after its commit leaves its record only in the redo rows of the index: a
// rebuild of the index from the data file puts it there first, so the rebuilt pair holds what
// any open of the pair would have held.
TEST(RecordFaults, AReindexAfterAWriterDiedKeepsWhatItsWriteCommitted) {
    for (int n = 1;; ++n) {
        SCOPED_TRACE("write or sync " + std::to_string(n));
        TestDirectory dir, copy;
        {
            TestPair file(dir.path(), "FAULTS");
            file.build();
            ASSERT_EQ(file.add("AAAA first"), 0);
        }
        // The writer fails at the n-th write or sync and dies there, without closing the pair.
        const pid_t writer = startStation([&] {
            TestPair file(dir.path(), "FAULTS");
            file.open();
            if (file.find("AAAA") != 0) return 2;
            FailingFileSystem failing(n, EIO);
            setFileSystem(&failing);
            file.set("AAAA again");
            file.run(op::Rewrite);
            ::_exit(file.request.ErrorNumber == 0 ? 0 : 1);
        });
        const int died = stationResult(writer);
        ASSERT_NE(died, 2);
        if (died == 0) break;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::copy(entry.path(),
                                  copy.path() + "/" + entry.path().filename().string());
        std::string opened;
        {
            TestPair plain(copy.path(), "FAULTS");
            plain.open();
            ASSERT_EQ(plain.find("AAAA"), 0);
            opened = plain.record();
        }
        ASSERT_EQ(rebuildIndex(dir.path() + "/FAULTS", testDefinition()), 1);
        TestPair rebuilt(dir.path(), "FAULTS");
        rebuilt.open();
        ASSERT_EQ(rebuilt.find("AAAA"), 0);
        EXPECT_EQ(rebuilt.record(), opened);
    }
}

}  // namespace
}  // namespace velmo
