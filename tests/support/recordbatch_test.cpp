// Batched writes under faults: a build in one transaction whose slots go to the data file in
// runs and at close, with every write and sync of the pair failing in turn.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "support/files/filesystem.h"
#include "support/records/paircheck.h"
#include "support/records/recordservice.h"
#include "tests/support/failingfilesystem.h"
#include "tests/support/recordfixture.h"
#include "tests/testdir.h"

namespace velmo {
namespace {

using Contents = std::map<std::string, std::string>;

// Builds the file batched: adds, rewrites of some records (each read again first) and deletes
// of others; the first error number met, or 0.
int16_t buildBatched(TestPair& file, const std::string& folder) {
    RecordService::get().requestBatchedWrites(folder + "/", file.request.FileName);
    if (file.run(op::OpenAndBuild); file.request.ErrorNumber) return file.request.ErrorNumber;
    for (int n = 0; n < 60; ++n) {
        file.set(std::to_string(1000 + n) + "new");
        if (file.run(op::Add); file.request.ErrorNumber) return file.request.ErrorNumber;
    }
    for (int n = 0; n < 60; n += 3) {
        file.set(std::to_string(1000 + n));
        if (file.run(op::Find); file.request.ErrorNumber) return file.request.ErrorNumber;
        file.set(std::to_string(1000 + n) + (n % 2 ? "old" : "odd"));
        file.run(n % 2 ? op::Delete : op::Rewrite);
        if (file.request.ErrorNumber) return file.request.ErrorNumber;
    }
    file.run(op::Close);
    return file.request.ErrorNumber;
}

Contents contentsOf(TestPair& file) {
    Contents contents;
    for (int16_t status = file.ok(op::First); status == 0; status = file.ok(op::Next))
        contents[file.record().substr(0, 4)] = file.record();
    return contents;
}

TEST(BatchedFaults, EveryFailingWriteOrSyncIsReportedAndLeavesAnEmptyOrWholeSoundFile) {
    Contents whole;
    int clean = 0;
    {
        TestDirectory dir;
        TestPair file(dir.path(), "BATCH");
        FailingFileSystem counting(0);
        setFileSystem(&counting);
        const int16_t error = buildBatched(file, dir.path());
        setFileSystem(nullptr);
        ASSERT_EQ(error, 0);
        clean = counting.calls();
        file.open();
        whole = contentsOf(file);
        EXPECT_EQ(whole.size(), 50u);
        EXPECT_EQ(whole["1000"].substr(0, 7), "1000odd");
        EXPECT_EQ(whole.count("1003"), 0u);
    }
    ASSERT_GT(clean, 3);
    for (int n = 1; n <= clean; ++n) {
        TestDirectory dir;
        TestPair file(dir.path(), "BATCH");
        FailingFileSystem failing(n);
        setFileSystem(&failing);
        const int16_t error = buildBatched(file, dir.path());
        setFileSystem(nullptr);
        RecordService::get().closeAll();
        EXPECT_EQ(error, 72) << "write or sync " << n << ": "
                             << RecordService::get().lastErrorText();
        // A failure while the new index is made leaves no pair at all: nothing to check.
        if (fileBytes(file.base() + ".IDX").empty()) continue;

        const std::vector<std::string> problems = checkFilePair(file.base());
        ASSERT_TRUE(problems.empty()) << "write or sync " << n << ": " << problems.front();
        TestPair again(dir.path(), "BATCH");
        again.open();
        const Contents now = contentsOf(again);
        EXPECT_TRUE(now.empty() || now == whole) << "write or sync " << n;
    }
}

}  // namespace
}  // namespace velmo
