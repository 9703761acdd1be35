// The posting and the year-end zeroing in a real terminal beside the same runs headless: each job
// runs as a whole process with the ncurses back-end in a tmux pane of 80 x 25, and as a whole
// process headless, round after round in the same run. A terminal run's clock stops when the
// pane shows the job's completion message; a headless run's when the process ends (it reads
// the key that ends it at once).
//
//   bench_terminal [ROUNDS [PROGRAM-FOLDER]]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/postingdata.h"
#include "bench/tmuxserver.h"
#include "support/records/recordservice.h"

// Builds one working folder for the posting and one for the zeroing, then times each job headless
// and in a tmux pane by turns. The prepare functions fill the data files through velmo-data and
// the record service, write the hand-over file and the key script, and keep a second copy of the
// folder. A Job puts that copy back before each run, so no run sees what an earlier one wrote.
// Headless runs go through run() and terminal runs through runUntil(), with environment() giving
// both their settings. The program folder is shared by all of it and must be set before the first
// job is prepared.
extern char** environ;

namespace {

using namespace velmo;
using namespace velmo::bench;
using Clock = std::chrono::steady_clock;

constexpr int ZeroingRecords = 32767;
// runUntil() looks for these texts in the pane, so they must match what the programs show, letter
// for letter; otherwise the wait runs to its limit and the benchmark ends.
constexpr const char* PostingDone = "Time History posting successfully completed.";
constexpr const char* ZeroingDone = "Time history history file updated.";

// The programs measured: these of the build, or of the folder that the second argument names.
std::string programFolder = VELMO_BIN_DIR;

std::string bin(const std::string& name) {
    return programFolder + "/" + name;
}

// The stream is a temporary: the file is closed when the statement ends, before a program started
// next can read it. Binary mode keeps line ends as given.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A program run to its end with the given environment and output to /dev/null; its status.
int run(const std::string& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& variables) {
    // The copies own the text that argv points into, so they must live until the spawn.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // The child gets these variables alone and inherits none from the benchmark; an empty list
    // means an empty environment.
    for (auto& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01, 0);
    pid_t child;
    int status = -1;
    // A program that can't be started leaves -1, so a test against 0 catches that too. Otherwise
    // this is the raw wait status, not the exit code: exit code 1 reads 256.
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

// Runs the command in a new session; the seconds until the pane shows the text. The keys are
// sent once the command has started.
double runUntil(TmuxServer& tmux, const std::string& command, const std::string& keys,
                const std::string& text) {
    // Creating the session counts in the time, as starting the process does in a headless run.
    const auto start = Clock::now();
    tmux.run("new-session -d -s job -x 80 -y 25 " + shellQuoted(command));
    if (!keys.empty()) tmux.run("send-keys -t job " + keys);
    for (;;) {
        // The pane is polled, so the time can run over by about one pause and one capture.
        if (tmux.capture("job").find(text) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (seconds(start, Clock::now()) > 600) {
            std::fprintf(stderr, "no \"%s\" in the pane:\n%s\n", text.c_str(),
                         tmux.capture("job").c_str());
            std::exit(1);
        }
    }
    // Taken before the Escape, so that closing the program isn't counted.
    const double taken = seconds(start, Clock::now());
    tmux.run("send-keys -t job Escape");
    // The next run uses the session name again and replaces the job's folder, so this program must
    // be gone first.
    while (tmux.run("has-session -t job") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return taken;
}

// A pair made empty by velmo-data and filled by this process, its writes grouped.
void fill(const std::string& data, const std::string& name,
          const std::vector<std::string>& records) {
    run(bin("velmo-data"), {"create", data, name}, {});
    FileNumberTable numbers(HighestFileNumber + 1, 0);
    const RecordContext context{data, nullptr, &numbers};
    RecordRequest request;
    request.FileName = name;
    RecordService& service = RecordService::get();
    // Asked for before the file is opened, so that it covers the adds that follow.
    service.requestGroupedWrites(data, name);
    request.Operation = op::Open;
    service.perform(request, context);
    for (const std::string& record : records) {
        std::string& buffer = service.buffer(request.DataFileNumber);
        // The buffer's own size is the record length: a shorter record is filled up with spaces
        // and a longer one is cut.
        const std::size_t length = buffer.size();
        buffer = record;
        buffer.resize(length, ' ');
        request.Operation = op::Add;
        service.perform(request, context);
        if (request.ErrorNumber != 0 || request.Status != 0) {
            std::fprintf(stderr, "%s: the add failed (error %d)\n", name.c_str(),
                         request.ErrorNumber);
            std::exit(1);
        }
    }
    request.Operation = op::Close;
    service.perform(request, context);
}

// The zeroing's master: 32,767 records of 64 bytes.
std::string zeroingRecord(int i) {
    // The client and job numbers together differ for every i below 32,767. Record 1000 gets 0003,
    // 0002, 007, 000, B, then 50.00, 2500.00, 100.00 and 5000.00. The fields take 57 characters,
    // and spaces make up the 64.
    char text[80];
    std::snprintf(text, sizeof text, "%04d%04d%03d%03dB%8.2f%12.2f%9.2f%13.2f", i % 997,
                  (i / 997 + 1) % 10000, i % 7 + 1, (i * 37) % 1000, (i % 400) * 0.25,
                  (i % 400) * 12.5, 100.0, 5000.0);
    std::string record = text;
    record.resize(64, ' ');
    return record;
}

template <typename Make>
std::vector<std::string> records(int count, Make make) {
    std::vector<std::string> all;
    for (int n = 0; n < count; ++n) all.push_back(make(n));
    return all;
}

// The environment of a job's program, headless or on the terminal.
std::vector<std::string> environment(const std::string& folder, const std::string& clock,
                                     bool headless) {
    // Headless runs get exactly this list; in the pane it is added to what tmux passes on.
    std::vector<std::string> variables{"VELMO_HANDOVER=" + folder + "/HANDOVER", "VELMO_CHAIN=stop",
                                       "VELMO_CLOCK=" + clock};
    if (headless) {
        variables.push_back("VELMO_TERMINAL=headless");
        variables.push_back("VELMO_KEYS=" + folder + "/keys");
    } else {
        variables.push_back("VELMO_TERMINAL=curses");
        variables.push_back("LANG=C.UTF-8");
    }
    return variables;
}

std::string terminalCommand(const std::vector<std::string>& variables, const std::string& program) {
    // With exec the program takes the shell's place, so the session ends when the program does. An
    // inherited key script is dropped, as the keys come from the pane here.
    std::string command = "exec env -u VELMO_KEYS";
    for (const std::string& variable : variables) command += " " + shellQuoted(variable);
    return command + " " + program;
}

// One folder for each job, kept as first made and restored before each run.
struct Job {
    // The prepare functions fill these by position, so their order matters. The keys here are
    // those sent to the pane; a headless run reads the script in its folder.
    std::string folder, pristine, clock, program, keys, done;

    void restore() const {
        // Removed first, because the copy would fail on files already there and leave behind any
        // that a run had added.
        std::filesystem::remove_all(folder);
        std::filesystem::copy(pristine, folder, std::filesystem::copy_options::recursive);
    }
    double headless() const {
        restore();
        // Started after the restore, so the copying is not timed.
        const auto start = Clock::now();
        const int status = run(bin(program), {}, environment(folder, clock, true));
        const double taken = seconds(start, Clock::now());
        if (status != 0) {
            std::fprintf(stderr, "%s ended with status %d\n", program.c_str(), status);
            std::exit(1);
        }
        return taken;
    }
    double terminal(TmuxServer& tmux) const {
        restore();
        return runUntil(tmux, terminalCommand(environment(folder, clock, false), bin(program)),
                        keys, done);
    }
};

Job preparePosting(const std::string& top) {
    const std::string folder = top + "/posting", data = folder + "/data/";
    std::filesystem::create_directories(data);
    run(bin("velmo-data"), {"create", data, "VEIDX", "--length", "379", "--key", "1:8"}, {});
    run(bin("velmo-data"),
        {"load", data, "VEIDX", std::string(VELMO_TEST_DIR) + "/scenario/posting/veidx.txt"}, {});
    fill(data, "THMASTER", records(MasterRecords, masterRecord));
    fill(data, "PBTRINT", records(Transactions, transaction));
    fill(data, "THRUNCTL", {"0999010287"});
    write(data + "PBTRCTL.DAT", "3,1987\r\n");
    // The doubled backslash puts the characters \x00 into the file as text, not a zero byte.
    write(folder + "/HANDOVER", "StartCode=MENU\nDataPath=" + data +
                                    "\nHistoryInstalled=1\nBillingInstalled=1\nParamBlock=\\x00" +
                                    "001\n");
    write(folder + "/keys", "Enter Esc\n");
    Job job{folder, top + "/posting.pristine", "1987-12-21T09:30:00", "HXFXFER", "", PostingDone};
    // The first start and the copy made once: every timed run is the second start.
    const auto variables = environment(folder, job.clock, true);
    if (run(bin("HXFXFER"), {}, variables) != 0 || run(bin("KVXCOPY2"), {}, variables) != 0) {
        std::fprintf(stderr, "the posting's first start failed\n");
        std::exit(1);
    }
    // Copied only after both programs have succeeded, so each restore returns to the state they
    // left.
    std::filesystem::copy(folder, job.pristine, std::filesystem::copy_options::recursive);
    return job;
}

Job prepareZeroing(const std::string& top) {
    const std::string folder = top + "/zeroing", data = folder + "/data/";
    std::filesystem::create_directories(data);
    run(bin("velmo-data"), {"create", data, "VEIDX", "--length", "379", "--key", "1:8"}, {});
    run(bin("velmo-data"),
        {"load", data, "VEIDX", std::string(VELMO_TEST_DIR) + "/scenario/posting/veidx.txt"}, {});
    fill(data, "THMASTER", records(ZeroingRecords, zeroingRecord));
    write(folder + "/HANDOVER", "StartCode=MENU\nHistoryInstalled=1\nDataPath=" + data + "\n");
    // One idle moment for each record lets the progress block run to the end before Enter; in the
    // pane only F9 is sent.
    write(folder + "/keys", "F9 idle " + std::to_string(ZeroingRecords) + " Enter\n");
    Job job{folder,     top + "/zeroing.pristine", "2026-12-22T10:00:00", "HXUYREND", "F9",
            ZeroingDone};
    std::filesystem::copy(folder, job.pristine, std::filesystem::copy_options::recursive);
    return job;
}

// Sorts its own copy, so the caller's rounds stay in order. Needs at least one value; with four it
// takes the third, the higher of the middle two.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* name, const std::vector<double>& terminal,
            const std::vector<double>& headless) {
    std::printf("%s\n  terminal:", name);
    for (double t : terminal) std::printf(" %.3f", t);
    std::printf(" s\n  headless:");
    for (double t : headless) std::printf(" %.3f", t);
    std::printf(" s\n  medians: terminal %.3f s, headless %.3f s, ratio %.2f\n", median(terminal),
                median(headless), median(terminal) / median(headless));
}

}  // namespace

int main(int argc, char** argv) {
    // Text that isn't a number reads as 0 and becomes one round, so the medians always have a
    // value.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (argc > 2) programFolder = argv[2];
    if (!haveTmux()) {
        std::fprintf(stderr, "bench_terminal needs tmux\n");
        return 1;
    }
    // mkdtemp writes the folder's real name over the X's, so the string must be writable.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/velmo-term-XXXXXX";
    const std::string top = mkdtemp(pattern.data());
    const Job jobs[] = {preparePosting(top), prepareZeroing(top)};
    const char* names[] = {"The posting (second start of HXFXFER, 26,000 + 30,000 records)",
                           "The zeroing (HXUYREND, 32,767 records)"};
    // Started before any timing, so that no run pays for the server's start.
    TmuxServer tmux;
    for (int j = 0; j < 2; ++j) {
        std::vector<double> terminal, headless;
        for (int round = 0; round < rounds; ++round) {
            // The two kinds alternate, so a slow spell of the machine tends to fall on both.
            headless.push_back(jobs[j].headless());
            terminal.push_back(jobs[j].terminal(tmux));
        }
        report(names[j], terminal, headless);
    }
    std::filesystem::remove_all(top);
    return 0;
}
