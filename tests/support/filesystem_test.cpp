// The file-system seam takes every name as it stands: a link at the end of a name is refused by
// every call that would read, write, move or set up a file through it, and its target stays as
// it was. Only the administrator's own names (a printer) are opened through a link.
#include "support/files/filesystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "support/files/wholefile.h"
#include "support/services/frameservices.h"
#include "tests/kit/scenario.h"

namespace velmo {
namespace {

const std::string TargetText = "a file of another user\n";

class LinkedName : public ::testing::Test {
  protected:
    void SetUp() override {
        target = dir.path() + "/elsewhere";
        link = dir.path() + "/THNMAST.DAT";
        writeFile(target, TargetText);
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    }
    unsigned targetMode() const {
        struct stat info {};
        EXPECT_EQ(::stat(target.c_str(), &info), 0);
        return info.st_mode & 07777;
    }
    TestDirectory dir;
    std::string target, link;
};

// Gives the errno of the failure, 0 when the call succeeded.
int failureOf(int result) {
    return result < 0 ? errno : 0;
}
int openedThen(int fd) {
    if (fd < 0) return errno;
    fileSystem().close(fd);
    return 0;
}

TEST_F(LinkedName, EveryCallOnItIsRefusedAndTheTargetStaysAsItWas) {
    const std::string other = dir.path() + "/THMASTER.DAT";
    const struct {
        const char* call;
        std::function<int()> make;
    } cases[] = {
        {"open to read", [&] { return openedThen(fileSystem().open(link, O_RDONLY)); }},
        {"open to write", [&] { return openedThen(fileSystem().open(link, O_RDWR)); }},
        {"open to create",
         [&] { return openedThen(fileSystem().open(link, O_WRONLY | O_CREAT, 0666)); }},
        {"open to truncate",
         [&] { return openedThen(fileSystem().open(link, O_WRONLY | O_TRUNC)); }},
        {"rename into place", [&] { return failureOf(fileSystem().rename(link, other)); }},
        {"chmod", [&] { return failureOf(fileSystem().chmod(link, 0660)); }},
        {"write whole", [&] { return writeWholeFile(link, "THMASTER\r\n", true); }},
        {"read whole",
         [&] {
             std::string text;
             return readWholeFile(link, text);
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.make(), ELOOP) << c.call;
        EXPECT_EQ(readFile(target), TargetText) << c.call;
        EXPECT_EQ(targetMode(), 0600u) << c.call;
        EXPECT_FALSE(fileSystem().exists(other)) << c.call;
        EXPECT_TRUE(fileSystem().exists(link)) << c.call;
    }
}

TEST_F(LinkedName, IsAPathFileAccessErrorThatSaysWhatStandsThere) {
    EXPECT_EQ(dosErrorFromErrno(ELOOP), 75);
    EXPECT_EQ(errorMeaning(75), "Path/File access error (a link stands where the file belongs)");
    EXPECT_EQ(failureText(ELOOP), "a link stands where the file belongs");
}

// A link whose target is gone still stands where the file belongs.
TEST_F(LinkedName, WithoutItsTargetStillCountsAsThere) {
    ASSERT_EQ(::unlink(target.c_str()), 0);
    EXPECT_TRUE(fileSystem().exists(link));
    EXPECT_EQ(openedThen(fileSystem().open(link, O_WRONLY | O_CREAT, 0666)), ELOOP);
    EXPECT_FALSE(fileSystem().exists(target));
}

// The name a copy is made under before it takes the destination's place is its own: a link
// there is removed, and the copy made.
TEST_F(LinkedName, AtACopysTemporaryNameIsRemovedAndTheCopyMade) {
    const std::string source = dir.path() + "/THMASTER.DAT";
    writeFile(source, "the master\n");
    ASSERT_EQ(::rename(link.c_str(), (dir.path() + "/THMSTNEW.DAT.tmp").c_str()), 0);
    EXPECT_EQ(copyFileSafely(source, dir.path() + "/THMSTNEW.DAT"), 0);
    EXPECT_EQ(readFile(dir.path() + "/THMSTNEW.DAT"), "the master\n");
    EXPECT_FALSE(fileSystem().exists(dir.path() + "/THMSTNEW.DAT.tmp"));
    EXPECT_EQ(readFile(target), TargetText);
}

// The administrator's printer may be a link to the device or folder.
TEST_F(LinkedName, IsFollowedOnlyWhenAskedFor) {
    const int fd = fileSystem().openFollowing(link, O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fileSystem().write(fd, "printed\n", 8), 8);
    fileSystem().close(fd);
    EXPECT_EQ(readFile(target), TargetText + "printed\n");
}

}  // namespace
}  // namespace velmo
