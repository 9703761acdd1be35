// The month-end posting as whole runs: 30,000 transactions into a master of 26,000 records.
// Each round loads the files with velmo-data (the master's load is itself a row), runs the first
// start of HXFXFER and the copy, and times the second start, which does the posting; beside it,
// in the same round, plain SQLite loads and posts the same records as fresh processes, and the
// posting is done once more in memory without any database (the floor).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/postingdata.h"
#include "bench/wholerun.h"

using namespace velmo::bench;

namespace {

std::string linesOf(int count, std::string (*make)(int)) {
    std::string text;
    for (int n = 0; n < count; ++n) text += make(n) + "\n";
    return text;
}

std::vector<std::string> settingsFor(const std::string& folder) {
    return {"VELMO_HANDOVER=" + folder + "HANDOVER", "VELMO_TERMINAL=headless",
            "VELMO_KEYS=" + folder + "keys", "VELMO_CHAIN=stop", "VELMO_CLOCK=1987-12-21T09:30:00"};
}

// The data folder of one round, loaded; the master's load timed into `load`.
std::string prepareRound(Row& load) {
    const std::string folder = freshFolder("posting-bench");
    const std::string data = folder + "data/";
    std::filesystem::create_directory(data);
    const std::string tool = binary("velmo-data");
    writeText(folder + "master.txt", linesOf(MasterRecords, masterRecord));
    writeText(folder + "interface.txt", linesOf(Transactions, transaction));
    writeText(folder + "runcontrol.txt", "0999010287\n");
    prepareWith({tool, "create", data, "VEIDX", "--length", "379", "--key", "1:8"});
    prepareWith(
        {tool, "load", data, "VEIDX", std::string(VELMO_TEST_DIR) + "/scenario/posting/veidx.txt"});
    prepareWith({tool, "create", data, "THMASTER"});
    load.program.push_back(timedRun({tool, "load", data, "THMASTER", folder + "master.txt"}));
    load.plain.push_back(
        timedRun({benchTool(), "load", folder + "plain.db", folder + "master.txt", "64"}));
    for (const char* name : {"PBTRINT", "THRUNCTL"}) {
        const std::string text = folder + (name[0] == 'P' ? "interface.txt" : "runcontrol.txt");
        prepareWith({tool, "create", data, name});
        prepareWith({tool, "load", data, name, text});
    }
    writeText(data + "PBTRCTL.DAT", "3,1987\r\n");
    writeText(folder + "HANDOVER",
              "StartCode=MENU\nDataPath=" + data +
                  "\nHistoryInstalled=1\nBillingInstalled=1\nParamBlock=\\x00" + "001\n");
    writeText(folder + "keys", "Enter Esc\n");
    return folder;
}

// The interface file is emptied only by a completed posting.
void requireCompleted(const std::string& folder) {
    const std::string data = folder + "data/";
    if (std::filesystem::file_size(data + "PBTRINT.DAT") == 0 &&
        std::filesystem::file_size(data + "THMASTER.DAT") > MasterRecords * 64u)
        return;
    std::fprintf(stderr, "the posting did not complete in %s\n", folder.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = roundsFrom(argc, argv, 7);
    Row load{"velmo-data load, 26,000 records into a new pair", "plain SQLite load", {}, {}};
    Row posting{"HXFXFER second start (the posting)", "plain SQLite posting", {}, {}};
    Row floor{"HXFXFER second start (the posting)", "the posting in memory", {}, {}};
    for (int round = 0; round < rounds; ++round) {
        const std::string folder = prepareRound(load);
        const std::vector<std::string> settings = settingsFor(folder);
        prepareWith({binary("HXFXFER")}, settings);
        prepareWith({binary("KVXCOPY2")}, settings);
        posting.program.push_back(timedRun({binary("HXFXFER")}, settings));
        requireCompleted(folder);
        floor.program.push_back(posting.program.back());
        posting.plain.push_back(
            timedRun({benchTool(), "posting", folder + "plain.db", folder + "interface.txt"}));
        floor.plain.push_back(timedRun({benchTool(), "posting-in-memory", folder + "master.txt",
                                        folder + "interface.txt", folder + "memory.out"}));
        removeFolder(folder);
    }
    printRows({load, posting, floor}, rounds);
    return 0;
}
