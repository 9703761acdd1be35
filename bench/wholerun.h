// Whole-run timing for the benchmarks: a program started as a fresh process, timed from its
// start to its exit, and the medians of several rounds side by side.
#pragma once

#include <string>
#include <vector>

namespace velmo::bench {

// The seconds of one run: from its start to its exit, and the processor time it used.
struct Timing {
    double wall = 0, cpu = 0;
};

// Runs words[0] with the arguments words[1...] and the settings added to this environment,
// its output to /dev/null. Exits the benchmark with a message when the program fails.
Timing timedRun(const std::vector<std::string>& words,
                const std::vector<std::string>& settings = {});

// The same, untimed: for the data a round needs before its clock starts.
void prepareWith(const std::vector<std::string>& words,
                 const std::vector<std::string>& settings = {});

double median(std::vector<double> seconds);

// A new empty folder under the system's temporary folder, with a trailing slash.
std::string freshFolder(const std::string& name);
void removeFolder(const std::string& folder);
void writeText(const std::string& path, const std::string& text);

// The number of rounds: the first argument when given, else `rounds`.
int roundsFrom(int argc, char** argv, int rounds);

// One line of the table: the job, the program's median, the counterpart's and their ratio.
struct Row {
    std::string job;
    std::string counterpart;
    std::vector<Timing> program, plain;
};
void printRows(const std::vector<Row>& rows, int rounds);

std::string binary(const std::string& name);  // a program of the build's bin folder
std::string benchTool();                      // the plain SQLite counterparts (bench_plain)

}  // namespace velmo::bench
