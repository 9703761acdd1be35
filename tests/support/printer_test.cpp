// Print jobs to a folder, a file and a command, the report file, and how failures come back.
#include "support/printer/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "support/files/pathtext.h"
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

// A job whose writer is still alive, in another process, until the test lets it finish.
class WriterInAnotherProcess {
  public:
    WriterInAnotherProcess(const std::string& folder, const std::string& text) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go_), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            PrintJob job;
            const int status = job.open(folder) || job.write(text);
            (void)::write(ready[1], "x", 1);
            char answer;
            (void)::read(go_[0], &answer, 1);
            if (answer == 'k') ::raise(SIGKILL);
            _exit(status || job.close());
        }
        char answer;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    // Lets the writer close its job (true) or kills it half-way (false); its exit status.
    int end(bool finish) {
        (void)::write(go_[1], finish ? "f" : "k", 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(go_[0]);
        ::close(go_[1]);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    int go_[2];
    pid_t pid_ = -1;
};

std::vector<std::string> namesEndingIn(const std::string& folder, const std::string& end) {
    std::vector<std::string> names;
    for (const std::string& name : filesIn(folder)) {
        if (name.size() > end.size() && name.substr(name.size() - end.size()) == end)
            names.push_back(name);
    }
    return names;
}

// The texts of the finished jobs in the folder, sorted (jobs of the same moment from several
// processes sort by their process numbers).
std::vector<std::string> jobTexts(const std::string& folder) {
    std::vector<std::string> texts;
    for (const std::string& name : namesEndingIn(folder, ".prn"))
        texts.push_back(contents(folder + "/" + name));
    std::sort(texts.begin(), texts.end());
    return texts;
}

// A job killed half-way leaves its part; the next job in the folder makes a job of what it
// printed (or removes it when nothing was), and never touches a part still being written.
TEST(PrintJob, TheNextJobFinishesWhatADeadJobLeftButNotALiveOne) {
    TestDirectory dir;
    const std::string folder = dir.path();
    WriterInAnotherProcess killed(folder, "half a report\r\n");
    EXPECT_EQ(killed.end(false), 128 + SIGKILL);
    // Killed before it printed anything.
    std::ofstream(folder + "/job-19871221-093000-000-1-000001.prn.part");
    std::ofstream(folder + "/notes.part") << "not a print job";
    ASSERT_EQ(namesEndingIn(folder, ".prn.part").size(), 2u);

    WriterInAnotherProcess alive(folder, "still printing\r\n");
    const std::vector<std::string> live = namesEndingIn(folder, ".prn.part");
    EXPECT_EQ(live.size(), 1u) << "only the live job's own part is left";
    EXPECT_EQ(jobTexts(folder), std::vector<std::string>{"half a report\r\n"});

    EXPECT_EQ(printJob(folder, "the next job\r\n"), 0);
    EXPECT_EQ(namesEndingIn(folder, ".prn.part"), live);
    EXPECT_EQ(contents(folder + "/" + live[0]), "still printing\r\n");
    EXPECT_EQ(contents(folder + "/notes.part"), "not a print job");

    EXPECT_EQ(alive.end(true), 0);
    EXPECT_TRUE(namesEndingIn(folder, ".prn.part").empty());
    EXPECT_EQ(jobTexts(folder), (std::vector<std::string>{"half a report\r\n", "still printing\r\n",
                                                          "the next job\r\n"}));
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

// "LPT1: DESTINATION: reason" for a destination in the test's folder, whose path is as long as
// the temporary folder makes it (the case of the deep folder below shows how a long one is
// shortened).
std::string failureAt(const std::string& destination, const std::string& reason) {
    const std::string label = "LPT1: ";
    return label + pathWithin(destination, 79 - label.size() - reason.size() - 2) + ": " + reason;
}

// The line the operator sees under a printer failure: the destination and why it failed.
TEST(PrintJob, FailureSaysWhereTheOutputWentAndWhy) {
    TestDirectory dir;
    const std::string missing = dir.path() + "/missing/printer/";
    const std::string deep = dir.path() + "/" + std::string(120, 'd') + "/office.prn";
    // Commands that take the whole job and then fail, or are killed.
    const std::string refuses = dir.path() + "/refuses";
    std::ofstream(refuses) << "#!/bin/sh\ncat >/dev/null\nexit 1\n";
    fs::permissions(refuses, fs::perms::owner_all);
    const std::string killed = dir.path() + "/killed";
    std::ofstream(killed) << "#!/bin/sh\ncat >/dev/null\nkill -9 $$\n";
    fs::permissions(killed, fs::perms::owner_all);
    const struct {
        std::string destination;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"", "text", "LPT1: no printer is installed (PrinterDevice)"},
        {missing, "text", failureAt(missing, "No such file or directory")},
        {"|velmo-no-such-command", "text",
         "LPT1: |velmo-no-such-command: cannot be started (No such file or directory)"},
        {"|" + refuses, "text", failureAt("|" + refuses, "the command ended with status 1")},
        {"|" + killed, "text", failureAt("|" + killed, "the command was ended by signal 9")},
        {"|", "text", "LPT1: |: no command after the |"},
        {"|head -c 10", std::string(1 << 22, 'p'),
         "LPT1: |head -c 10: the command stopped reading"},
        {deep, "text",
         "LPT1: ..." + std::string(32, 'd') + "/office.prn: No such file or directory"},
        {dir.path(), "text", ""},
    };
    for (const auto& c : cases) {
        PrintJob job;
        const bool printed = job.open(c.destination) == 0 && job.write(c.bytes) == 0;
        // Later steps of a job that failed keep the first reason.
        if (!printed) (void)job.write("next step");
        const bool closed = job.close() == 0;
        EXPECT_EQ(printed && closed, c.failure.empty()) << c.destination;
        EXPECT_EQ(job.failure(), c.failure) << c.destination;
        EXPECT_LE(job.failure().size(), 79u);
    }
}

TEST(PrintJob, CommandThatStopsReadingIsAFaultNotTheEndOfTheProgram) {
    PrintJob job;
    ASSERT_EQ(job.open("|head -c 10"), 0);
    const std::string block(65536, 'p');
    int error = 0;
    for (int i = 0; i < 64 && error == 0; ++i) error = job.write(block);
    EXPECT_EQ(error, DeviceFault);  // EPIPE, and the program is still here
    // What the command did with the job is unknown: the job ended with it, and a step sent
    // again goes to a new job.
    EXPECT_FALSE(job.isOpen());
    EXPECT_EQ(job.write("next step"), DeviceFault);
    EXPECT_EQ(job.close(), 0);  // head itself ended well
    EXPECT_FALSE(job.isOpen());
}

// Where a job went, for the operator: a folder's job file once it is whole; nothing to find for
// a file, a command or a job that failed. The notice keeps the end of a long path.
TEST(PrintJob, PrintedAsNamesTheJobFileOfAFolder) {
    TestDirectory dir;
    const struct {
        std::string destination;
        bool named;
    } cases[] = {
        {dir.path(), true}, {dir.path() + "/file.prn", false}, {"|cat", false}, {"|false", false}};
    for (const auto& c : cases) {
        PrintJob job;
        if (job.open(c.destination) == 0) (void)job.write("text\r\n");
        EXPECT_EQ(job.printedAs(), "") << "not before the job is closed";
        (void)job.close();
        EXPECT_EQ(job.printedAs(), c.named ? job.jobPath() : "") << c.destination;
    }
    const std::string deep =
        "/srv/" + std::string(100, 'd') + "/job-19871221-093000-000-1-000001.prn";
    const std::string notice = printedNotice(deep);
    EXPECT_EQ(notice.size(), 79u);
    EXPECT_EQ(notice.rfind("Printed: ...", 0), 0u) << notice;
    EXPECT_TRUE(notice.ends_with("/job-19871221-093000-000-1-000001.prn")) << notice;
    EXPECT_EQ(printedNotice("CUPS request office-12"), "Printed: CUPS request office-12");
}

TEST(CupsDestination, IsLpWithTheQueueAsOneArgumentAndTheLayout) {
    const std::vector<std::string> text{"-o", "document-format=text/plain"};
    const std::vector<std::string> landscape{"-o", "landscape", "-o", "cpi=13", "-o", "lpi=8"};
    const std::vector<std::string> condensed{"-o", "cpi=17", "-o", "lpi=6"};
    const auto lp = [&](std::vector<std::string> queue, const std::vector<std::string>& layout) {
        std::vector<std::string> words{"lp"};
        words.insert(words.end(), queue.begin(), queue.end());
        words.insert(words.end(), text.begin(), text.end());
        words.insert(words.end(), layout.begin(), layout.end());
        return words;
    };
    const struct {
        std::string destination;
        std::vector<std::string> words;
    } printable[] = {
        {"cups:office", lp({"-d", "office"}, landscape)},
        {"cups:office landscape", lp({"-d", "office"}, landscape)},
        {"cups:office  condensed ", lp({"-d", "office"}, condensed)},
        {"cups:office/wide", lp({"-d", "office/wide"}, landscape)},
        {"cups:o;ffice$HOME", lp({"-d", "o;ffice$HOME"}, landscape)},  // no shell to read it
        // No name: CUPS's own default destination.
        {"cups:", lp({}, landscape)},
        {"cups: condensed", lp({}, condensed)},
    };
    for (const auto& c : printable) {
        const CupsCommand command = cupsCommand(c.destination);
        EXPECT_EQ(command.problem, "") << c.destination;
        EXPECT_EQ(command.words, c.words) << c.destination;
    }
    const struct {
        std::string destination;
        std::string problem;
    } refused[] = {
        {"cups:-d", "the queue name \"-d\" starts with \"-\""},
        {"cups:-oprinter-error-policy=abort-job", "starts with \"-\""},
        {"cups:of#fice", "holds a character that CUPS does not take"},
        {"cups:o\"ffice", "holds a character that CUPS does not take"},
        {"cups:offi\x81"
         "ce",
         "holds a character that CUPS does not take"},
        {"cups:office/", "is not 1 to 127 characters"},
        {"cups:/wide", "is not 1 to 127 characters"},
        {"cups:office/wide/more", "holds a character that CUPS does not take"},
        {"cups:" + std::string(128, 'q'), "is not 1 to 127 characters"},
        {"cups:office sideways", "after the queue name comes landscape or condensed alone"},
        {"cups:office landscape condensed", "landscape or condensed alone"},
    };
    for (const auto& c : refused) {
        const CupsCommand command = cupsCommand(c.destination);
        EXPECT_NE(command.problem.find(c.problem), std::string::npos)
            << c.destination << ": " << command.problem;
        EXPECT_TRUE(command.words.empty()) << c.destination;
    }
}

// An lp of the test's own, first on PATH, that keeps what it was given: its arguments, the job,
// and CUPS_SERVER from its environment; then it does as its script says.
class LpOnPath {
  public:
    explicit LpOnPath(const std::string& then = "exit 0") : path_(std::getenv("PATH")) {
        std::ofstream(dir_.path() + "/lp")
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << dir_.path() << "/arguments\n"
            << "printf '%s' \"$CUPS_SERVER\" > " << dir_.path() << "/server\n"
            << then << "\n";
        fs::permissions(dir_.path() + "/lp", fs::perms::owner_all);
        setenv("PATH", (dir_.path() + ":" + path_).c_str(), 1);
    }
    ~LpOnPath() { setenv("PATH", path_.c_str(), 1); }
    std::string kept(const std::string& name) const { return contents(dir_.path() + "/" + name); }

  private:
    TestDirectory dir_;
    const std::string path_;
};

// What the report sends in code page 437 reaches CUPS as UTF-8 text, line ends and form feeds
// as they are but the line end after the last form feed; the CUPS client's own settings reach
// lp.
TEST(PrintJob, CupsQueueGetsTheJobAsTextThroughLpWithoutAShell) {
    LpOnPath lp("cat > \"$(dirname \"$0\")/job\"");
    setenv("CUPS_SERVER", "/run/velmo-test/cups.sock", 1);
    PrintJob job;
    ASSERT_EQ(job.open("cups:office condensed"), 0);
    for (const char* step : {"M\x81ller \xc4\xcd\r\n", "\f\r\n", "Page 2\r\n", "\f\r\n"})
        EXPECT_EQ(job.write(step), 0);
    EXPECT_EQ(job.close(), 0);
    unsetenv("CUPS_SERVER");
    EXPECT_EQ(lp.kept("job"), "M\xc3\xbcller \xe2\x94\x80\xe2\x95\x90\r\n\f\r\nPage 2\r\n\f");
    EXPECT_EQ(lp.kept("arguments"),
              "-d\noffice\n-o\ndocument-format=text/plain\n-o\ncpi=17\n-o\nlpi=6\n");
    EXPECT_EQ(lp.kept("server"), "/run/velmo-test/cups.sock");
}

// A queue that lp refuses, before the job or after it, is a printer failure with lp's reason;
// so is a queue name that is never handed to lp, and an lp that is not there.
TEST(PrintJob, CupsFailureSaysWhyLpRefusedTheJob) {
    const std::string missing = "lp: Error - The printer or class does not exist.";
    const struct {
        std::string lp;  // what the test's lp does; empty: there is none
        std::string destination;
        std::string failure;
    } cases[] = {
        {"echo 'lp: Error - The printer or class does not exist.' >&2; exit 1", "cups:office",
         "LPT1: cups:office: " + missing},
        {"cat >/dev/null; echo 'lp: Error - No default destination.' >&2; exit 1",
         "cups:", "LPT1: cups:: lp: Error - No default destination."},
        {"cat >/dev/null; exit 2", "cups:office",
         "LPT1: cups:office: the command ended with status 2"},
        {"exit 0", "cups:-x", "LPT1: cups:-x: the queue name \"-x\" starts with \"-\""},
        {"", "cups:office", "LPT1: cups:office: lp cannot be started (No such file or directory)"},
    };
    for (const auto& c : cases) {
        const std::string path = std::getenv("PATH");
        std::unique_ptr<LpOnPath> lp;
        if (!c.lp.empty()) {
            lp = std::make_unique<LpOnPath>(c.lp);
        } else {
            setenv("PATH", "/nonexistent", 1);
        }
        PrintJob job;
        // Enough for the pipe to fill when lp never reads.
        const bool printed =
            job.open(c.destination) == 0 && job.write(std::string(1 << 20, 'p')) == 0;
        const bool closed = job.close() == 0;
        setenv("PATH", path.c_str(), 1);
        EXPECT_FALSE(printed && closed) << c.destination;
        EXPECT_EQ(job.failure(), c.failure) << c.lp;
    }
}

// A file system whose writes, opens or renames fail with a given errno; a failing write may
// first take `room` bytes.
class FailingFileSystem : public FileSystem {
  public:
    int failOpen = 0;
    int failWrite = 0;
    size_t room = 0;
    int failRename = 0;
    int rename(const std::string& from, const std::string& to) override {
        if (failRename) {
            errno = failRename;
            return -1;
        }
        return FileSystem::rename(from, to);
    }
    int open(const std::string& path, int flags, mode_t mode) override {
        if (failsOpen(flags)) return -1;
        return FileSystem::open(path, flags, mode);
    }
    int openFollowing(const std::string& path, int flags, mode_t mode) override {
        if (failsOpen(flags)) return -1;
        return FileSystem::openFollowing(path, flags, mode);
    }
    ssize_t write(int fd, const void* buffer, size_t count) override {
        if (failWrite && room == 0) {
            errno = failWrite;
            return -1;
        }
        if (failWrite) count = std::min(count, room);
        const ssize_t written = FileSystem::write(fd, buffer, count);
        if (failWrite && written > 0) room -= static_cast<size_t>(written);
        return written;
    }

  private:
    bool failsOpen(int flags) const {
        if (!failOpen || (flags & O_DIRECTORY) != 0) return false;
        errno = failOpen;
        return true;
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

// A job at a file whose disk fills half-way through a step says how much it took and stays
// open: the rest of the step sent once there is room completes it, every byte once.
TEST_F(InjectedFaults, AFailedStepTellsWhatTheJobTookAndItsRestCompletesIt) {
    const std::string path = dir.path() + "/printer.out";
    const std::string_view step = "LINE 1\r\nLINE 2\r\n";
    PrintJob job;
    ASSERT_EQ(job.open(path), 0);
    failing.failWrite = ENOSPC;
    failing.room = 10;
    EXPECT_EQ(job.write(step), OutOfPaper);
    EXPECT_EQ(job.written(), 10u);
    EXPECT_TRUE(job.isOpen());
    failing.failWrite = 0;
    EXPECT_EQ(job.write(step.substr(job.written())), 0);
    EXPECT_EQ(job.written(), step.size());
    EXPECT_EQ(job.close(), 0);
    EXPECT_EQ(contents(path), step);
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

// One run's report written whole to the report file at the path.
void writeReport(const std::string& path, const std::string& report) {
    ReportFile file;
    ASSERT_EQ(file.open(path), 0) << path;
    EXPECT_EQ(file.write(report), 0);
    EXPECT_EQ(file.close(), 0);
}

// A folder that lets the report be written but not renamed has it written through.
TEST_F(InjectedFaults, AReportThatCannotBeRenamedIsWrittenThrough) {
    const std::string path = dir.path() + "/REPORT.001";
    std::ofstream(path) << "an old and longer report\n";
    failing.failRename = EACCES;
    writeReport(path, "new\r\n");
    EXPECT_EQ(contents(path), "new\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST(ReportFile, ReplacesAnOldReport) {
    TestDirectory dir;
    const std::string path = dir.path() + "/REPORT.001";
    std::ofstream(path) << "an old and longer report\n";
    writeReport(path, "new\r\n");
    EXPECT_EQ(contents(path), "new\r\n");
}

TEST(ReportFile, AReaderOfTheOldReportKeepsItWhole) {
    TestDirectory dir;
    const std::string path = dir.path() + "/REPORT.001";
    std::ofstream(path) << "the old report\n";
    std::ifstream reader(path);
    writeReport(path, "new\r\n");
    std::string line;
    std::getline(reader, line);
    EXPECT_EQ(line, "the old report");
    EXPECT_EQ(contents(path), "new\r\n");
}

// Each run writes over the report before the last, which is cut at the new report's end; the
// last one is kept whole beside it.
TEST(ReportFile, EachRunWritesOverTheReportBeforeTheLastAndKeepsTheLastWhole) {
    TestDirectory dir;
    const std::string path = dir.path() + "/REPORT.001";
    for (const std::string report : {"a long first report\r\n", "second\r\n", "3\r\n"}) {
        const std::string last = std::filesystem::exists(path) ? contents(path) : "";
        writeReport(path, report);
        EXPECT_EQ(contents(path), report);
        if (!last.empty()) {
            EXPECT_EQ(contents(path + ".old"), last);
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    }
}

// A run that dies while writing leaves no half report under the report's name; the last one is
// kept, and the next run writes a whole report.
TEST(ReportFile, ARunThatDiesLeavesNoHalfReportUnderTheName) {
    TestDirectory dir;
    const std::string path = dir.path() + "/REPORT.001";
    std::ofstream(path) << "the last report\r\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReportFile file;
        if (file.open(path) != 0 || file.write("half a rep") != 0) ::_exit(1);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(contents(path + ".old"), "the last report\r\n");

    writeReport(path, "whole\r\n");
    EXPECT_EQ(contents(path), "whole\r\n");
}

// A link left under the name of the last report or of the part is not written through.
TEST(ReportFile, ALinkBesideTheReportIsNotWrittenThrough) {
    TestDirectory dir;
    const std::string path = dir.path() + "/REPORT.001";
    const std::string target = dir.path() + "/elsewhere";
    std::ofstream(target) << "not a report\n";
    for (const std::string& beside : {path + ".old", path + ".part"}) {
        ASSERT_EQ(::symlink(target.c_str(), beside.c_str()), 0);
        writeReport(path, "new\r\n");
        EXPECT_EQ(contents(path), "new\r\n");
        EXPECT_EQ(contents(target), "not a report\n") << beside;
        std::filesystem::remove(path + ".old");
        std::filesystem::remove(path);
    }
}

// An old report that is a link is refused (error 75) and nothing is written through it; a plain
// one replaced keeps its permissions.
TEST(ReportFile, ALinkIsRefusedAndAPlainReportKeepsItsMode) {
    TestDirectory dir;
    const std::string target = dir.path() + "/elsewhere";
    const std::string link = dir.path() + "/REPORT.002";
    std::ofstream(target) << "the old report\n";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ReportFile refused;
    EXPECT_EQ(refused.open(link), 75);
    EXPECT_FALSE(refused.isOpen());
    struct stat seen {};
    ASSERT_EQ(::lstat(link.c_str(), &seen), 0);
    EXPECT_TRUE(S_ISLNK(seen.st_mode));
    EXPECT_EQ(contents(target), "the old report\n");

    const std::string plain = dir.path() + "/REPORT.003";
    std::ofstream(plain) << "the old report\n";
    ASSERT_EQ(::chmod(plain.c_str(), 0640), 0);
    writeReport(plain, "new\r\n");
    ASSERT_EQ(::stat(plain.c_str(), &seen), 0);
    EXPECT_EQ(seen.st_mode & 07777, 0640u);
    EXPECT_EQ(contents(plain), "new\r\n");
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
