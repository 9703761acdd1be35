// Print jobs to a folder, a file and a command, the report file, and how failures come back.
#include "support/printer/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/files/filesystem.h"
#include "tests/testdir.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Prints one job and answers the first error of open, write and close (0 when none).
int printJob(const std::string& destination, std::string_view bytes) {
    PrintJob job;
    if (const int status = job.open(destination)) return status;
    const int written = job.write(bytes);
    const int closed = job.close();
    return written ? written : closed;
}

TEST(PrintJob, FolderGetsOneNewFilePerJobInTimeOrder) {
    TestDirectory dir;
    std::vector<std::string> paths;
    for (const char* text : {"first\r\n", "second\r\n", "third\f"}) {
        PrintJob job;
        ASSERT_EQ(job.open(dir.path()), 0);
        ASSERT_EQ(job.write(text), 0);
        // Until the job is closed it is only a part.
        EXPECT_FALSE(fs::exists(job.jobPath()));
        ASSERT_EQ(job.close(), 0);
        paths.push_back(job.jobPath());
    }
    const std::vector<std::string> names = filesIn(dir.path());
    ASSERT_EQ(names.size(), 3u);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(dir.path() + "/" + names[i], paths[i]);  // sorted by name = printed order
        EXPECT_EQ(names[i].rfind("job-", 0), 0u) << names[i];
        EXPECT_EQ(fs::path(names[i]).extension(), ".prn");
    }
    EXPECT_EQ(contents(paths[0]), "first\r\n");
    EXPECT_EQ(contents(paths[2]), "third\f");
}

TEST(PrintJob, FileGetsEachJobAppended) {
    TestDirectory dir;
    const std::string path = dir.path() + "/printer.out";
    std::ofstream(path) << "earlier\n";
    EXPECT_EQ(printJob(path, "job one\n"), 0);
    EXPECT_EQ(printJob(path, "job two\n"), 0);
    EXPECT_EQ(contents(path), "earlier\njob one\njob two\n");
}

TEST(PrintJob, CommandGetsTheJobOnItsInputWithoutAShell) {
    TestDirectory dir;
    const std::string path = dir.path() + "/piped";
    const std::string text(100000, 'x');  // more than a pipe holds at once
    EXPECT_EQ(printJob("|tee " + path, text + "\f"), 0);
    EXPECT_EQ(contents(path), text + "\f");

    // Shell characters are plain text of the arguments.
    const std::string odd = dir.path() + "/a$HOME;b";
    EXPECT_EQ(printJob("|tee  " + odd + "  ", "z"), 0);
    EXPECT_EQ(contents(odd), "z");
    EXPECT_EQ(filesIn(dir.path()).size(), 2u);
}

TEST(PrintJob, FailuresAreDeviceFaults) {
    TestDirectory dir;
    const struct {
        std::string destination;
        int error;
    } cases[] = {
        {"|false", DeviceFault},                  // ends with a failure
        {"|velmo-no-such-command", DeviceFault},  // cannot be started
        {"|", DeviceFault},                       // no command at all
        {"|   ", DeviceFault},
        {"", DeviceFault},                                   // no printer installed
        {dir.path() + "/missing/folder/file", DeviceFault},  // cannot be written
        {"|sh -c 'exit 3'", DeviceFault},                    // "'exit" is not a shell word
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printJob(c.destination, "text\r\n"), c.error) << c.destination;
    }
}

TEST(PrintJob, CommandThatStopsReadingIsAFaultNotTheEndOfTheProgram) {
    PrintJob job;
    ASSERT_EQ(job.open("|head -c 10"), 0);
    const std::string block(65536, 'p');
    int error = 0;
    for (int i = 0; i < 64 && error == 0; ++i) error = job.write(block);
    EXPECT_EQ(error, DeviceFault);  // EPIPE, and the program is still here
    EXPECT_EQ(job.write("next step"), DeviceFault);
    EXPECT_EQ(job.close(), 0);  // head itself ended well
    EXPECT_FALSE(job.isOpen());
}

// A file system whose writes or opens fail with a given errno.
class FailingFileSystem : public FileSystem {
  public:
    int failOpen = 0;
    int failWrite = 0;
    int open(const std::string& path, int flags, mode_t mode) override {
        if (failOpen && (flags & O_DIRECTORY) == 0) {
            errno = failOpen;
            return -1;
        }
        return FileSystem::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* buffer, size_t count) override {
        if (failWrite) {
            errno = failWrite;
            return -1;
        }
        return FileSystem::write(fd, buffer, count);
    }
};

class InjectedFaults : public ::testing::Test {
  protected:
    void SetUp() override { setFileSystem(&failing); }
    void TearDown() override { setFileSystem(nullptr); }
    FailingFileSystem failing;
    TestDirectory dir;
};

TEST_F(InjectedFaults, PrinterErrorsOfTheDisk) {
    const struct {
        int failOpen, failWrite;
        bool folder;
        int error;
    } cases[] = {
        {0, ENOSPC, true, OutOfPaper},  {0, EDQUOT, false, OutOfPaper},
        {0, EIO, true, DeviceFault},    {0, EIO, false, DeviceFault},
        {EACCES, 0, true, DeviceFault}, {EROFS, 0, false, DeviceFault},
        {ENOSPC, 0, true, OutOfPaper},
    };
    for (const auto& c : cases) {
        failing.failOpen = c.failOpen;
        failing.failWrite = c.failWrite;
        const std::string destination = c.folder ? dir.path() : dir.path() + "/printer.out";
        EXPECT_EQ(printJob(destination, "line\r\n"), c.error)
            << c.failOpen << " " << c.failWrite << " " << c.folder;
    }
}

TEST_F(InjectedFaults, FailedStepLosesOnlyItsOwnOutput) {
    const std::string path = dir.path() + "/printer.out";
    PrintJob job;
    ASSERT_EQ(job.open(path), 0);
    EXPECT_EQ(job.write("one\n"), 0);
    failing.failWrite = ENOSPC;
    EXPECT_EQ(job.write("two\n"), OutOfPaper);
    failing.failWrite = 0;
    EXPECT_EQ(job.write("three\n"), 0);
    EXPECT_EQ(job.close(), 0);
    EXPECT_EQ(contents(path), "one\nthree\n");
}

TEST_F(InjectedFaults, PipeWritesGoThroughTheFileSystem) {
    failing.failWrite = EIO;
    EXPECT_EQ(printJob("|cat", "text"), DeviceFault);
}

TEST_F(InjectedFaults, ReportFileErrorsAreThoseOfTheDisk) {
    const std::string path = dir.path() + "/REPORT.001";
    const struct {
        int failOpen, failWrite, error;
    } cases[] = {{0, ENOSPC, 61}, {EROFS, 0, 70}, {ENOENT, 0, 53}, {0, EIO, 72}};
    for (const auto& c : cases) {
        failing.failOpen = c.failOpen;
        failing.failWrite = c.failWrite;
        ReportFile file;
        int status = file.open(path);
        if (status == 0) status = file.write("line\r\n");
        EXPECT_EQ(status, c.error);
        EXPECT_EQ(file.close(), 0);
    }
}

TEST(ReportFile, ReplacesAnOldReport) {
    TestDirectory dir;
    const std::string path = dir.path() + "/REPORT.001";
    std::ofstream(path) << "an old and longer report\n";
    ReportFile file;
    ASSERT_EQ(file.open(path), 0);
    EXPECT_EQ(file.write("new\r\n"), 0);
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(contents(path), "new\r\n");
}

TEST(OutputChannel, OutputNameChoosesPrinterOrReportFile) {
    TestDirectory dir;
    const std::string printed = dir.path() + "/printed";
    const std::string report = dir.path() + "/REPORT.007";
    unsetenv("VELMO_PRINTER");
    std::unique_ptr<OutputChannel> channel;
    ASSERT_EQ(openOutputChannel("LPT1:", printed, channel), 0);
    EXPECT_EQ(channel->write("to the printer"), 0);
    EXPECT_EQ(channel->close(), 0);
    ASSERT_EQ(openOutputChannel(report, printed, channel), 0);
    EXPECT_EQ(channel->write("to the file"), 0);
    EXPECT_EQ(channel->close(), 0);
    EXPECT_EQ(contents(printed), "to the printer");
    EXPECT_EQ(contents(report), "to the file");
}

TEST(PrinterDestination, EnvironmentOverridesTheInstallation) {
    unsetenv("VELMO_PRINTER");
    EXPECT_EQ(printerDestination("/var/spool/velmo"), "/var/spool/velmo");
    setenv("VELMO_PRINTER", "", 1);
    EXPECT_EQ(printerDestination("/var/spool/velmo"), "/var/spool/velmo");
    setenv("VELMO_PRINTER", "|lpr -P office", 1);
    EXPECT_EQ(printerDestination("/var/spool/velmo"), "|lpr -P office");
    unsetenv("VELMO_PRINTER");
}

}  // namespace
}  // namespace velmo
