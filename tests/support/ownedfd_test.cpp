// An owned descriptor is closed exactly once, through the file-system seam, however the scope of
// its owner ends, and never when it was given up; its close leaves errno as the failure before.
#include "support/files/ownedfd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "support/files/filesystem.h"

namespace velmo {
namespace {

// Counts the closes of the seam, and makes them fail with `error` when it is not 0.
class CountingFileSystem : public FileSystem {
  public:
    int close(int fd) override {
        closed.push_back(fd);
        const int result = FileSystem::close(fd);
        if (error == 0) return result;
        errno = error;
        return -1;
    }
    std::vector<int> closed;
    int error = 0;
};

int openNull() {
    return fileSystem().open("/dev/null", O_RDONLY);
}

TEST(OwnedFd, IsClosedOnceThroughTheSeamHoweverItsScopeEnds) {
    const struct {
        const char* how;
        // Takes the descriptor and ends; gives it back when it stays open, else -1.
        std::function<int(int)> owner;
    } cases[] = {
        {"the scope ends",
         [](int fd) {
             const OwnedFd owned(fd);
             return -1;
         }},
        {"an exception leaves the scope",
         [](int fd) {
             try {
                 const OwnedFd owned(fd);
                 throw std::runtime_error("a failure");
             } catch (const std::runtime_error&) {
             }
             return -1;
         }},
        {"it is moved to another owner, which ends",
         [](int fd) {
             OwnedFd first(fd);
             { const OwnedFd second(std::move(first)); }
             return -1;
         }},
        {"another descriptor is moved over it",
         [](int fd) {
             OwnedFd owned(fd);
             owned = OwnedFd();
             return -1;
         }},
        {"it is closed first",
         [](int fd) {
             OwnedFd(fd).close();
             return -1;
         }},
        {"it is given up", [](int fd) { return OwnedFd(fd).release(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        CountingFileSystem counting;
        setFileSystem(&counting);
        const int fd = openNull();
        ASSERT_GE(fd, 0);
        const int kept = c.owner(fd);
        setFileSystem(nullptr);
        if (kept >= 0) {
            EXPECT_TRUE(counting.closed.empty());
            EXPECT_EQ(fileSystem().close(kept), 0);
        } else {
            EXPECT_EQ(counting.closed, std::vector<int>{fd});
        }
    }
}

TEST(OwnedFd, ACloseThatFailsIsReportedByCloseAndHidesNoEarlierFailure) {
    CountingFileSystem failing;
    failing.error = EIO;
    setFileSystem(&failing);
    const int reported = OwnedFd(openNull()).close();
    const int reportedErrno = errno;
    {
        const OwnedFd owned(openNull());
        errno = ENOSPC;
    }
    const int keptErrno = errno;
    setFileSystem(nullptr);
    EXPECT_EQ(reported, -1);
    EXPECT_EQ(reportedErrno, EIO);
    EXPECT_EQ(keptErrno, ENOSPC);
    EXPECT_EQ(failing.closed.size(), 2u);
}

}  // namespace
}  // namespace velmo
