// Whole-run timer of HXEHOUR's search by a field outside the key: the program run headless over
// a master of 32,767 records with only an employee code typed, from F4 through each record it
// finds (F5) to "End of file.", and its start and end alone; beside both, plain SQLite finding
// the same records in one query over a table of the same records, each a fresh process on the
// files loaded beforehand, in the same rounds.
#include <string>

#include "bench/maintenancedata.h"

namespace {

using namespace velmo::bench;

// Employee ZZZ works on every 8,192nd record: four records spread over the file.
constexpr int Spread = 8192;
constexpr int Found = (MasterRecords + Spread - 1 - 77) / Spread;

const char* employeeOf(int i) {
    return i % Spread == 77 ? "ZZZ" : (i % 2 ? "ABC" : "BOB");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = roundsFrom(argc, argv, 7);
    const std::string folder = freshFolder("hxehour-bench");
    buildMaintenanceFiles(folder, employeeOf);
    const std::string plain = folder + "plain.db";
    prepareWith({benchTool(), "load", plain, folder + "THMASTER.txt", "64"});
    // Employee ZZZ in field 4 alone, F9, F5 past each record found, the end message, Esc.
    std::string keys = "F4 Enter Enter Enter \"zzz\" F9";
    for (int i = 0; i < Found; ++i) keys += " F5";
    keys += " Enter Esc Esc";
    Row search{
        "HXEHOUR, search by employee over 32,767 records", "plain SQLite, one query", {}, {}};
    Row bare{"HXEHOUR, start and end only", "plain SQLite, one query", {}, {}};
    for (int round = 0; round < rounds; ++round) {
        search.program.push_back(runMaintenance(folder, keys));
        bare.program.push_back(runMaintenance(folder, "Esc"));
        search.plain.push_back(timedRun({benchTool(), "employee", plain, std::to_string(Found)}));
        bare.plain.push_back(search.plain.back());
    }
    printRows({search, bare}, rounds);
    removeFolder(folder);
    return 0;
}
