// One step of HXEHOUR's search over the whole master: employee ZZZ works on the first and the
// last of 32,767 records alone, so that F5 from the first goes over every record to the last and
// F6 from there goes back over every record to the first. A run repeats the search Steps times
// (F4 with the employee alone finds the first at once; F5; or F5 and F6; Esc), and the
// difference between runs with and without the step, divided by Steps, is the step; each a
// fresh process, headless, in the same rounds. Beside it, plain SQLite's query for the same
// step (the next record of the employee after the first key, the previous one before the last),
// run Steps times in one process against none.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/maintenancedata.h"

namespace {

using namespace velmo::bench;

constexpr int Steps = 20;

const char* employeeOf(int i) {
    return i == 0 || i == MasterRecords - 1 ? "ZZZ" : (i % 2 ? "ABC" : "BOB");
}

// The search Steps times, each with `step` after the record found first.
std::string searches(const std::string& step) {
    std::string keys;
    for (int n = 0; n < Steps; ++n) keys += "F4 Enter Enter Enter \"zzz\" F9 " + step + " Esc ";
    return keys + "Esc";
}

struct Step {
    const char* job;
    const char* counterpart;
    std::vector<Timing> program, plain;
};

// The medians of the rounds' steps, wall and processor time.
void printSteps(const std::vector<Step>& steps, int rounds) {
    const auto medianOf = [](const std::vector<Timing>& timings, double Timing::*part) {
        std::vector<double> seconds;
        for (const Timing& timing : timings) seconds.push_back(timing.*part);
        return median(seconds) * 1000;
    };
    std::printf("Medians of %d rounds, one step (%d in a run)%28s   CPU\n", rounds, Steps, "wall");
    for (const Step& step : steps) {
        const double wall = medianOf(step.program, &Timing::wall);
        const double cpu = medianOf(step.program, &Timing::cpu);
        const double plainWall = medianOf(step.plain, &Timing::wall);
        const double plainCpu = medianOf(step.plain, &Timing::cpu);
        std::printf("  %-56s %6.2f ms %6.2f ms\n", step.job, wall, cpu);
        std::printf("  %-56s %6.2f ms %6.2f ms\n", step.counterpart, plainWall, plainCpu);
        std::printf("  %-56s %6.2f    %6.2f\n", "ratio", wall / plainWall, cpu / plainCpu);
    }
}

Timing perStep(const Timing& with, const Timing& without) {
    return {(with.wall - without.wall) / Steps, (with.cpu - without.cpu) / Steps};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = roundsFrom(argc, argv, 7);
    const std::string folder = freshFolder("hxehour-step-bench");
    buildMaintenanceFiles(folder, employeeOf);
    const std::string plain = folder + "plain.db";
    prepareWith({benchTool(), "load", plain, folder + "THMASTER.txt", "64"});
    const std::string count = std::to_string(Steps);
    Step forward{
        "HXEHOUR, F5 from the first record to the last", "plain SQLite, the next one", {}, {}};
    Step backward{
        "HXEHOUR, F6 from the last record to the first", "plain SQLite, the previous one", {}, {}};
    for (int round = 0; round < rounds; ++round) {
        const Timing found = runMaintenance(folder, searches(""));
        const Timing ahead = runMaintenance(folder, searches("F5"));
        const Timing back = runMaintenance(folder, searches("F5 F6"));
        forward.program.push_back(perStep(ahead, found));
        backward.program.push_back(perStep(back, ahead));
        const Timing none = timedRun({benchTool(), "step", plain, "next", "0"});
        forward.plain.push_back(
            perStep(timedRun({benchTool(), "step", plain, "next", count}), none));
        backward.plain.push_back(
            perStep(timedRun({benchTool(), "step", plain, "previous", count}), none));
    }
    printSteps({forward, backward}, rounds);
    removeFolder(folder);
    return 0;
}
