// Whole-run timer of the year-end zeroing: HXUYREND run headless over a master of 32,767
// records, beside plain SQLite doing the same in one UPDATE in one transaction, each a fresh
// process on the files loaded beforehand, in the same rounds.
#include <cstdio>
#include <string>

#include "bench/wholerun.h"

using namespace velmo::bench;

namespace {

constexpr int Records = 32767;

std::string recordOf(int i) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d%04d%03d%03dB%8.2f%12.2f%9.2f%13.2f", i % 997,
                  (i / 997 + 1) % 10000, i % 7 + 1, (i * 37) % 1000, (i % 400) * 0.25,
                  (i % 400) * 12.5, 100.0, 5000.0);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = roundsFrom(argc, argv, 7);
    const std::string folder = freshFolder("zeroing-bench");
    std::string master;
    for (int i = 0; i < Records; ++i) master += recordOf(i) + "\n";
    writeText(folder + "master.txt", master);
    const std::string tool = binary("velmo-data");
    prepareWith(
        {tool, "create", folder, "THMASTER", "--length", "64", "--key", "1:15,12:3+1:11+15:1"});
    prepareWith({tool, "load", folder, "THMASTER", folder + "master.txt"});
    prepareWith({benchTool(), "load", folder + "plain.db", folder + "master.txt", "64"});
    // F9, then one moment without a key per record so that the progress block runs, then Enter.
    writeText(folder + "keys", "F9 idle " + std::to_string(Records) + " Enter\n");
    const std::vector<std::string> settings{"VELMO_TERMINAL=headless",
                                            "VELMO_KEYS=" + folder + "keys",
                                            "VELMO_HANDOVER=" + folder + "HANDOVER",
                                            "VELMO_CHAIN=stop", "VELMO_CLOCK=2026-12-22T10:00:00"};

    Row row{"HXUYREND, 32,767 records, headless", "plain SQLite, one UPDATE", {}, {}};
    for (int round = 0; round < rounds; ++round) {
        // The program leaves the hand-over file for the menu and the script's position beside
        // it: each round starts from the menu's, at the script's beginning.
        writeText(folder + "HANDOVER",
                  "StartCode=MENU\nHistoryInstalled=1\nDataPath=" + folder + "\n");
        std::remove((folder + "HANDOVER.keystate").c_str());
        row.program.push_back(timedRun({binary("HXUYREND")}, settings));
        row.plain.push_back(timedRun({benchTool(), "zeroing", folder + "plain.db"}));
    }
    printRows({row}, rounds);
    removeFolder(folder);
    return 0;
}
