// Print jobs to a folder, a file or a command, and the report file.
#include "support/printer/printer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "support/files/filesystem.h"
#include "support/files/pathtext.h"
#include "support/terminal/cp437.h"

extern char** environ;

namespace velmo {

namespace {

// The printer error for an operating-system failure on a job's folder, file or pipe.
int printerError(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? OutOfPaper : DeviceFault;
}

// Writes all bytes and counts those taken; 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes, size_t& taken) {
    while (!bytes.empty()) {
        const ssize_t written = fileSystem().write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
        taken += static_cast<size_t>(written);
    }
    return 0;
}

std::vector<std::string> splitAtBlanks(std::string_view text) {
    std::vector<std::string> words;
    size_t position = 0;
    while (true) {
        position = text.find_first_not_of(" \t", position);
        if (position == std::string_view::npos) return words;
        const size_t end = std::min(text.find_first_of(" \t", position), text.size());
        words.emplace_back(text.substr(position, end - position));
        position = end;
    }
}

// "job-YYYYMMDD-HHMMSS-mmm-PID-NNNNNN.prn": in time order, unique with the process and a count.
std::string jobName(int count) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long milliseconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[128];
    std::snprintf(name, sizeof name, "job-%04d%02d%02d-%02d%02d%02d-%03ld-%ld-%06d.prn",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, milliseconds, static_cast<long>(getpid()), count);
    return name;
}

constexpr std::string_view PartSuffix = ".prn.part";

bool isJobPart(std::string_view name) {
    return name.size() > PartSuffix.size() && name.substr(0, 4) == "job-" &&
           name.substr(name.size() - PartSuffix.size()) == PartSuffix;
}

// Whether the path still names the file open on fd (no other job has moved it meanwhile).
bool namesOpenFile(const std::string& path, int fd) {
    struct stat named {};
    struct stat opened {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// The writer of a part holds its exclusive lock until the part becomes a job: a part on which
// a shared lock can be had was left by a job that died half-way (killed, or its station switched
// off). What it printed goes to the printer as a job of its own, as a printer would have printed
// it; an empty part is removed. Reading is enough, so a part of another station's user is
// handled too where the folder may be written.
void finishDeadJobs(const std::string& prefix) {
    DIR* folder = ::opendir(prefix.c_str());
    if (!folder) return;
    std::vector<std::string> parts;
    while (const dirent* entry = ::readdir(folder)) {
        if (isJobPart(entry->d_name)) parts.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    for (const std::string& name : parts) {
        const std::string part = prefix + name;
        const OwnedFd fd(fileSystem().open(part, O_RDONLY));
        if (!fd.isOpen()) continue;
        if (fileSystem().lock(fd.get(), 0, false, false) == 0 && namesOpenFile(part, fd.get())) {
            if (fileSystem().size(fd.get()) > 0) {
                fileSystem().rename(part, part.substr(0, part.size() - 5));
            } else {
                fileSystem().unlink(part);
            }
        }
    }
}

// Whether the path names a folder; errno says why not. The destination is the administrator's
// own name, and a link there is followed.
bool isFolder(const std::string& path) {
    return OwnedFd(fileSystem().openFollowing(path, O_RDONLY | O_DIRECTORY)).isOpen();
}

// A command that stops reading must not end this program: its write fails with EPIPE instead.
void ignoreBrokenPipes() {
    static const bool ignored = [] {
        ::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

constexpr std::string_view CupsPrefix = "cups:";

// "CUPS request office-12" from lp's "request id is office-12 (1 file(s))", or "".
std::string cupsRequest(std::string_view message) {
    constexpr std::string_view Said = "request id is ";
    if (!message.starts_with(Said)) return {};
    message.remove_prefix(Said.size());
    const std::string_view id = message.substr(0, message.find(' '));
    return id.empty() ? std::string() : "CUPS request " + std::string(id);
}

// A queue's name as CUPS takes it: at most 127 printable characters of ASCII, none of them a
// blank, "/", "\\", "#", "?" or a quote, and an instance of the queue after one "/"
// (office/wide). A name that starts with "-" is refused too: lp would read it as an option.
std::string queueProblem(std::string_view queue) {
    const std::string named = "the queue name \"" + std::string(queue) + "\" ";
    if (queue.front() == '-') return named + "starts with \"-\"";
    const size_t slash = queue.find('/');
    std::vector<std::string_view> parts{queue.substr(0, slash)};
    if (slash != std::string_view::npos) parts.push_back(queue.substr(slash + 1));
    for (const std::string_view part : parts) {
        if (part.empty() || part.size() > 127) return named + "is not 1 to 127 characters";
        for (const char c : part) {
            const auto code = static_cast<unsigned char>(c);
            if (code <= ' ' || code >= 127 || std::strchr("/\\#?'\"", c))
                return named + "holds a character that CUPS does not take";
        }
    }
    return {};
}

}  // namespace

std::string printerDestination(const std::string& installed) {
    const char* chosen = std::getenv("VELMO_PRINTER");
    return chosen && *chosen ? std::string(chosen) : installed;
}

std::string printedNotice(const std::string& printedAs) {
    const std::string label = "Printed: ";
    return label + pathWithin(printedAs, 79 - label.size());
}

bool isCupsDestination(std::string_view destination) {
    return destination.starts_with(CupsPrefix);
}

// lp with the queue after -d (none: the CUPS client's own choice), the job declared as text,
// and the layout: 13 characters and 8 lines to the inch across the page turned, or 17 and 6 on
// the page upright; either holds a line of 132 characters and a page of 66 lines.
CupsCommand cupsCommand(std::string_view destination) {
    CupsCommand command{{"lp"}, {}};
    const std::string_view rest = destination.substr(CupsPrefix.size());
    // The name stands right after the colon: a blank there leaves the queue to CUPS.
    const size_t nameEnd = std::min(rest.find_first_of(" \t"), rest.size());
    const std::string_view queue = rest.substr(0, nameEnd);
    if (!queue.empty()) {
        command.problem = queueProblem(queue);
        if (!command.problem.empty()) return {{}, command.problem};
        command.words.insert(command.words.end(), {"-d", std::string(queue)});
    }
    command.words.insert(command.words.end(), {"-o", "document-format=text/plain"});
    const std::vector<std::string> layout = splitAtBlanks(rest.substr(nameEnd));
    const std::string chosen = layout.empty() ? "landscape" : layout.front();
    if (layout.size() > 1 || (chosen != "landscape" && chosen != "condensed"))
        return {{}, "after the queue name comes landscape or condensed alone"};
    if (chosen == "landscape") {
        command.words.insert(command.words.end(),
                             {"-o", "landscape", "-o", "cpi=13", "-o", "lpi=8"});
    } else {
        command.words.insert(command.words.end(), {"-o", "cpi=17", "-o", "lpi=6"});
    }
    return command;
}

int PrintJob::commandResult(pid_t waited, int status) {
    if (waited < 0) return failWith(errno);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
    // lp says why in its last message.
    if (const std::string message = lastMessage(); !message.empty())
        return fail(DeviceFault, message);
    if (WIFEXITED(status)) {
        return fail(DeviceFault,
                    "the command ended with status " + std::to_string(WEXITSTATUS(status)));
    }
    return fail(DeviceFault, "the command was ended by signal " + std::to_string(WTERMSIG(status)));
}

PrintJob::~PrintJob() {
    (void)close();
}

int PrintJob::open(const std::string& destination) {
    if (isOpen()) return DeviceFault;
    jobPath_.clear();
    printedAs_.clear();
    destination_ = destination;
    failure_.clear();
    written_ = 0;
    cups_ = false;
    heldLineEnd_ = false;
    if (!destination.empty() && destination[0] == '|') return startCommand(destination.substr(1));
    if (isCupsDestination(destination)) return startCups(destination);
    if (destination.empty()) return fail(DeviceFault, "no printer is installed (PrinterDevice)");
    if (isFolder(destination)) return openInFolder(destination);
    // A name that ends in "/" is meant as a folder: it is never made a file.
    if (destination.back() == '/') return failWith(errno);
    fd_ = OwnedFd(fileSystem().openFollowing(destination, O_WRONLY | O_CREAT | O_APPEND, 0666));
    return fd_.isOpen() ? 0 : failWith(errno);
}

std::string PrintJob::failure() const {
    if (failure_.empty()) return {};
    constexpr size_t Width = 79;
    const std::string label = "LPT1: ";
    const std::string reason = ": " + failure_;
    if (destination_.empty()) return (label + failure_).substr(0, Width);
    // A long destination gives up its beginning: its end names the printer.
    const size_t room =
        Width > label.size() + reason.size() ? Width - label.size() - reason.size() : 0;
    return (label + pathWithin(destination_, room) + reason).substr(0, Width);
}

int PrintJob::fail(int error, const std::string& why) {
    failure_ = why;
    return error;
}

int PrintJob::failWith(int systemError) {
    return fail(printerError(systemError), std::strerror(systemError));
}

int PrintJob::openInFolder(const std::string& folder) {
    static int jobs = 0;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    finishDeadJobs(prefix);
    while (true) {
        const std::string name = prefix + jobName(++jobs);
        if (fileSystem().exists(name)) continue;
        const std::string part = name + ".part";
        OwnedFd fd(fileSystem().open(part, O_WRONLY | O_CREAT | O_EXCL, 0666));
        if (!fd.isOpen()) {
            if (errno != EEXIST) return failWith(errno);
            continue;
        }
        // Locked at once; a part that another job took for dead in the moment before (and
        // removed, as it was empty) is given up for a new name.
        if (fileSystem().lock(fd.get(), 0, true, false) != 0 || !namesOpenFile(part, fd.get()))
            continue;
        fd_ = std::move(fd);
        jobPath_ = name;
        partPath_ = part;
        return 0;
    }
}

int PrintJob::startCommand(const std::string& commandLine) {
    std::vector<std::string> words = splitAtBlanks(commandLine);
    if (words.empty()) return fail(DeviceFault, "no command after the |");
    return spawn(std::move(words), false);
}

int PrintJob::startCups(const std::string& destination) {
    CupsCommand command = cupsCommand(destination);
    if (!command.problem.empty()) return fail(DeviceFault, command.problem);
    cups_ = true;
    return spawn(std::move(command.words), true);
}

int PrintJob::spawn(std::vector<std::string> words, bool keepMessages) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    ignoreBrokenPipes();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return failWith(errno);
    OwnedFd reading(ends[0]), writing(ends[1]);

    if (keepMessages) {
        messages_ = OwnedFd(::memfd_create("lp-messages", MFD_CLOEXEC));
        if (!messages_.isOpen()) return failWith(errno);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, reading.get(), STDIN_FILENO);
    for (const int output : {STDOUT_FILENO, STDERR_FILENO}) {
        if (keepMessages) {
            posix_spawn_file_actions_adddup2(&actions, messages_.get(), output);
        } else {
            posix_spawn_file_actions_addopen(&actions, output, "/dev/null", O_WRONLY, 0);
        }
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const int failure = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    reading.close();
    if (failure != 0) {
        messages_.close();
        return fail(DeviceFault, std::string(cups_ ? "lp " : "") + "cannot be started (" +
                                     std::strerror(failure) + ")");
    }
    child_ = child;
    fd_ = std::move(writing);
    return 0;
}

int PrintJob::write(std::string_view bytes) {
    // A job that could not be opened keeps the reason of its open.
    if (!isOpen()) return failure_.empty() ? fail(DeviceFault, "the job is not open") : DeviceFault;
    const int error = cups_ ? writeText(bytes) : writeAll(fd_.get(), bytes, written_);
    if (error == 0) return 0;
    if (child_ <= 0) return failWith(error);
    // What a command that failed did with the job is unknown: the job ends here, for the
    // reason of this write. lp that gave up before reading (no such queue, no server) has said
    // why.
    const std::string message = error == EPIPE ? lastMessage() : std::string();
    const int fault =
        error == EPIPE
            ? fail(DeviceFault, message.empty() ? "the command stopped reading" : message)
            : failWith(error);
    const std::string reason = failure_;
    (void)close();
    failure_ = reason;
    return fault;
}

// A line end after a form feed waits for what follows it: at the end of the job it would only
// begin a blank sheet.
int PrintJob::writeText(std::string_view bytes) {
    std::string text = heldLineEnd_ ? "\r\n" + cp437TextToUtf8(bytes) : cp437TextToUtf8(bytes);
    heldLineEnd_ = text.ends_with("\f\r\n");
    if (heldLineEnd_) text.resize(text.size() - 2);
    // The job has taken the bytes given once their text has gone whole.
    size_t taken = 0;
    const int error = writeAll(fd_.get(), text, taken);
    if (error == 0) written_ += bytes.size();
    return error;
}

std::string PrintJob::lastMessage() const {
    if (!messages_.isOpen()) return {};
    constexpr off_t Tail = 4096;
    struct stat written {};
    if (::fstat(messages_.get(), &written) != 0) return {};
    const off_t from = written.st_size > Tail ? written.st_size - Tail : 0;
    std::string text(static_cast<size_t>(written.st_size - from), '\0');
    const ssize_t got = ::pread(messages_.get(), text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    const size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) return {};
    const size_t newline = text.find_last_of('\n', end);
    const size_t begin = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(begin, end + 1 - begin);
}

int PrintJob::close() {
    if (!isOpen()) return 0;
    int result = 0;
    // A part is renamed while its lock is still held, so that no other job takes it for dead.
    if (!partPath_.empty()) {
        if (fileSystem().rename(partPath_, jobPath_) != 0) result = failWith(errno);
        partPath_.clear();
    }
    if (fd_.close() != 0 && result == 0) result = failWith(errno);
    if (child_ > 0) {
        int status = 0;
        pid_t waited;
        do {
            waited = waitpid(child_, &status, 0);
        } while (waited < 0 && errno == EINTR);
        child_ = -1;
        if (result == 0) result = commandResult(waited, status);
    }
    if (result == 0) printedAs_ = cups_ ? cupsRequest(lastMessage()) : jobPath_;
    messages_.close();
    return result;
}

ReportFile::~ReportFile() {
    (void)close();
}

namespace {

constexpr std::string_view ReportPartSuffix = ".part";
constexpr std::string_view LastReportSuffix = ".old";

// A file that a report may move and write over: a plain file of this user under one name.
bool ownedPlainFile(const struct stat& file) {
    return S_ISREG(file.st_mode) && file.st_nlink == 1 && file.st_uid == ::geteuid();
}

// The part of a report, opened for writing over: the file found under its name when it is one
// the report may write over, else a new one in its place.
OwnedFd openReportPart(const std::string& part) {
    struct stat found {};
    if (::lstat(part.c_str(), &found) == 0 && !ownedPlainFile(found))
        (void)fileSystem().unlink(part);
    OwnedFd fd(fileSystem().open(part, O_WRONLY | O_CREAT, 0666));
    if (!fd.isOpen() || (::fstat(fd.get(), &found) == 0 && ownedPlainFile(found))) return fd;
    errno = EACCES;
    return OwnedFd();
}

}  // namespace

int ReportFile::open(const std::string& path) {
    if (isOpen()) return dosErrorFromErrno(EBUSY);
    written_ = 0;
    struct stat old {};
    const bool found = ::lstat(path.c_str(), &old) == 0;
    if (!found || ownedPlainFile(old)) {
        const std::string part = path + std::string(ReportPartSuffix);
        const std::string last = path + std::string(LastReportSuffix);
        // The report before the last, when there is one that may be written over, becomes the
        // part.
        struct stat previous {};
        if (::lstat(last.c_str(), &previous) == 0 && ownedPlainFile(previous))
            (void)fileSystem().rename(last, part);
        if (!found || fileSystem().rename(path, last) == 0) {
            fd_ = openReportPart(part);
            if (!fd_.isOpen()) return dosErrorFromErrno(errno);
            // The new report keeps the mode of the one it replaces.
            if (found) (void)fileSystem().chmod(part, old.st_mode & 07777);
            path_ = path;
            return 0;
        }
    }
    // An old report that a part cannot take the place of (a device, another user's file, one in
    // a folder that refuses to rename it) is truncated and written over; a link is refused.
    fd_ = OwnedFd(fileSystem().open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666));
    return fd_.isOpen() ? 0 : dosErrorFromErrno(errno);
}

int ReportFile::write(std::string_view bytes) {
    if (!isOpen()) return dosErrorFromErrno(EBADF);
    const int error = writeAll(fd_.get(), bytes, written_);
    return error == 0 ? 0 : dosErrorFromErrno(error);
}

// A part loses what is left of the report it was beyond the new one's end, and then takes the
// report's name; a part that cannot be cut there keeps its own name, and the error is given.
int ReportFile::close() {
    if (!isOpen()) return 0;
    int result = 0;
    if (!path_.empty()) {
        const off_t end = ::lseek(fd_.get(), 0, SEEK_CUR);
        if (end < 0 || fileSystem().ftruncate(fd_.get(), end) != 0)
            result = dosErrorFromErrno(errno);
    }
    if (fd_.close() != 0 && result == 0) result = dosErrorFromErrno(errno);
    if (!path_.empty() && result == 0 &&
        fileSystem().rename(path_ + std::string(ReportPartSuffix), path_) != 0) {
        result = dosErrorFromErrno(errno);
    }
    path_.clear();
    return result;
}

int openOutputChannel(const std::string& outputName, const std::string& printerDevice,
                      std::unique_ptr<OutputChannel>& channel) {
    if (outputName == PrinterName) {
        auto job = std::make_unique<PrintJob>();
        const int status = job->open(printerDestination(printerDevice));
        channel = std::move(job);
        return status;
    }
    auto file = std::make_unique<ReportFile>();
    const int status = file->open(outputName);
    channel = std::move(file);
    return status;
}

}  // namespace velmo
