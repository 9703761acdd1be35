// Whole-run timing: fresh processes timed from start to exit, and the table of medians.
#include "bench/wholerun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Starts a program as a child process, waits for it to end and turns its run into wall and
// processor seconds. A timed run and an untimed preparation share the same spawn and the same
// success check, so a failing child ends the benchmark before a figure is taken from it. The table
// is then built from medians of the collected timings. The remaining helpers make and remove the
// work folder, write its files and name the programs to run.
extern char** environ;

namespace velmo::bench {

namespace {

int spawnAndWait(const std::vector<std::string>& words, const std::vector<std::string>& settings,
                 rusage* usage = nullptr) {
    // posix_spawn takes arrays of writable char pointers, hence the copies. Both vectors must be
    // complete before data() is taken below, as later growth could move the strings. The settings
    // stand ahead of the inherited entries, so a scan from the front meets a setting before an
    // inherited value of the same name.
    std::vector<std::string> arguments(words), environment(settings);
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    std::vector<char*> argv, envp;
    for (std::string& word : arguments) argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& setting : environment) envp.push_back(setting.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    // Stays -1 when the spawn fails, which requireSuccess then reports as a failure.
    int status = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        wait4(child, &status, 0, usage);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

void requireSuccess(int status, const std::vector<std::string>& words) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    std::string command;
    for (const std::string& word : words) command += " " + word;
    std::fprintf(stderr, "failed (status %d):%s\n", status, command.c_str());
    std::exit(1);
}

}  // namespace

Timing timedRun(const std::vector<std::string>& words, const std::vector<std::string>& settings) {
    rusage usage{};
    const auto start = std::chrono::steady_clock::now();
    const int status = spawnAndWait(words, settings, &usage);
    const auto end = std::chrono::steady_clock::now();
    // Checked after the end time is taken, so the check is not part of the measured time.
    requireSuccess(status, words);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {std::chrono::duration<double>(end - start).count(), cpu};
}

void prepareWith(const std::vector<std::string>& words, const std::vector<std::string>& settings) {
    requireSuccess(spawnAndWait(words, settings), words);
}

double median(std::vector<double> seconds) {
    // The list is a copy, so sorting leaves the caller's order alone. For 4, 1, 3, 2 the middle
    // pair is 2 and 3 and the result 2.5; an empty list gives 0.
    if (seconds.empty()) return 0;
    std::sort(seconds.begin(), seconds.end());
    const size_t middle = seconds.size() / 2;
    return seconds.size() % 2 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
}

std::string freshFolder(const std::string& name) {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string.
    std::string pattern =
        std::filesystem::temp_directory_path().string() + "/velmo-" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern + "/";
}

void removeFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

int roundsFrom(int argc, char** argv, int rounds) {
    // atoi gives 0 for text that is no number, and max raises that, like a negative count, to one
    // round.
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : rounds;
}

namespace {

double medianOf(const std::vector<Timing>& timings, double Timing::*part) {
    std::vector<double> seconds;
    for (const Timing& timing : timings) seconds.push_back(timing.*part);
    return median(seconds);
}

}  // namespace

void printRows(const std::vector<Row>& rows, int rounds) {
    std::printf("Medians of %d rounds, whole processes%38s  CPU\n", rounds, "wall");
    for (const Row& row : rows) {
        const double wall = medianOf(row.program, &Timing::wall);
        const double plainWall = medianOf(row.plain, &Timing::wall);
        const double cpu = medianOf(row.program, &Timing::cpu);
        const double plainCpu = medianOf(row.plain, &Timing::cpu);
        std::printf("  %-52s %7.3f s %7.3f s\n", row.job.c_str(), wall, cpu);
        std::printf("  %-52s %7.3f s %7.3f s\n", row.counterpart.c_str(), plainWall, plainCpu);
        // A ratio of the two medians, not a median of ratios per round: above 1 the program took
        // longer than its counterpart.
        std::printf("  %-52s %7.2f   %7.2f\n", "ratio", wall / plainWall, cpu / plainCpu);
    }
}

std::string binary(const std::string& name) {
    return std::string(VELMO_BIN_DIR) + "/" + name;
}

std::string benchTool() {
    return std::string(VELMO_BENCH_DIR) + "/bench_plain";
}

}  // namespace velmo::bench
