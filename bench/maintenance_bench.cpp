// Whole-run timer of HXEHOUR's search by a field outside the key: the program run headless over
// a master of 32,767 records with only an employee code typed, from F4 through each record it
// finds (F5) to "End of file.", and its start and end alone; beside both, plain SQLite finding
// the same records in one query over a table of the same records, each a fresh process on the
// files loaded beforehand, in the same rounds.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/wholerun.h"

namespace {

using namespace velmo::bench;

constexpr int Records = 32767;
// Employee ZZZ works on every 8,192nd record: four records spread over the file.
constexpr int Spread = 8192;
constexpr int Found = (Records + Spread - 1 - 77) / Spread;

// Client, job, billing category, employee, status and the four amounts, as THMASTER holds them.
std::string recordOf(int i) {
    const char* employee = i % Spread == 77 ? "ZZZ" : (i % 2 ? "ABC" : "BOB");
    char text[80];
    std::snprintf(text, sizeof text, "%04d%04d%03d%sB%8.2f%12.2f%9.2f%13.2f", i / 100 + 1,
                  i % 100 / 10 + 1, i % 10 + 1, employee, (i % 40) * 0.25, (i % 40) * 5.0,
                  (i % 40) * 2.5, (i % 40) * 50.0);
    return text;
}

struct File {
    const char* name;
    int length;
    const char* keys;  // the VEIDX key list: per key its count of segments, then start and length
};

const File files[] = {
    {"THMASTER", 64, "0001000100150003001200030001001100150001"},
    {"THDAUDT", 81, "000200650010000100640000"},
    {"CLIENT", 302, "000100010004"},
    {"VEJOB", 64, "000100010008"},
    {"BILLCAT", 136, "000100010003"},
    {"EMPLOYEE", 88, "000100010003"},
    {"PBCONTRL", 496, "000100010004"},
};

std::string entryOf(const File& file) {
    char head[16];
    std::snprintf(head, sizeof head, "%-8s%04dN", file.name, file.length);
    std::string description = std::string(file.name) + " file";
    description.resize(26, ' ');
    std::string keys = file.keys;
    keys.resize(320, '0');
    return head + description + keys;
}

// The data folder: VEIDX with the entries of the program's files, the small files of the
// maintenance tests' fixture, and the master.
void buildFiles(const std::string& folder) {
    const std::string tool = binary("velmo-data");
    const std::string fixture = std::string(VELMO_TEST_DIR) + "/programs/fixtures/hxehour/";
    std::string index, master;
    for (const File& file : files) index += entryOf(file) + "\n";
    writeText(folder + "VEIDX.txt", index);
    prepareWith({tool, "create", folder, "VEIDX", "--length", "379", "--key", "1:8"});
    prepareWith({tool, "load", folder, "VEIDX", folder + "VEIDX.txt"});
    for (int i = 0; i < Records; ++i) master += recordOf(i) + "\n";
    writeText(folder + "THMASTER.txt", master);
    for (const File& file : files) {
        const std::string name = file.name;
        if (name == "THDAUDT") continue;
        prepareWith({tool, "create", folder, name});
        prepareWith({tool, "load", folder, name,
                     name == "THMASTER" ? folder + "THMASTER.txt" : fixture + name + ".txt"});
    }
}

// One whole run, as a station would run it (or, without the search keys, its start and end).
Timing runProgram(const std::string& folder, const std::string& keys) {
    writeText(folder + "keys", keys + "\n");
    // Each run reads its key script from the start.
    std::remove((folder + "HANDOVER.keystate").c_str());
    writeText(folder + "HANDOVER", "StartCode=MENU\nHistoryInstalled=1\nDataPath=" + folder + "\n");
    return timedRun({binary("HXEHOUR")},
                    {"VELMO_TERMINAL=headless", "VELMO_KEYS=" + folder + "keys",
                     "VELMO_HANDOVER=" + folder + "HANDOVER", "VELMO_CHAIN=stop",
                     "VELMO_CLOCK=2026-12-22T10:00:00"});
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = roundsFrom(argc, argv, 7);
    const std::string folder = freshFolder("hxehour-bench");
    buildFiles(folder);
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
        search.program.push_back(runProgram(folder, keys));
        bare.program.push_back(runProgram(folder, "Esc"));
        search.plain.push_back(timedRun({benchTool(), "employee", plain, std::to_string(Found)}));
        bare.plain.push_back(search.plain.back());
    }
    printRows({search, bare}, rounds);
    removeFolder(folder);
    return 0;
}
