// HXEHOUR's benchmark data and runs, shared by the whole search by employee and the single
// search steps: a data folder with VEIDX, the small files of the maintenance tests' fixture and a
// master of 32,767 records, one run of the program headless, and the master as text for the
// plain counterpart's load.
#pragma once

#include <cstdio>
#include <string>

#include "bench/wholerun.h"

namespace velmo::bench {

constexpr int MasterRecords = 32767;

// Client, job, billing category, employee, status and the four amounts, as THMASTER holds them;
// record i (from 0, in key order) has the employee that `employee` gives it.
template <typename Employee>
std::string masterRecordOf(int i, const Employee& employee) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d%04d%03d%sB%8.2f%12.2f%9.2f%13.2f", i / 100 + 1,
                  i % 100 / 10 + 1, i % 10 + 1, employee(i), (i % 40) * 0.25, (i % 40) * 5.0,
                  (i % 40) * 2.5, (i % 40) * 50.0);
    return text;
}

struct MaintainedFile {
    const char* name;
    int length;
    const char* keys;  // the VEIDX key list: per key its count of segments, then start and length
};

inline const MaintainedFile MaintainedFiles[] = {
    {"THMASTER", 64, "0001000100150003001200030001001100150001"},
    {"THDAUDT", 81, "000200650010000100640000"},
    {"CLIENT", 302, "000100010004"},
    {"VEJOB", 64, "000100010008"},
    {"BILLCAT", 136, "000100010003"},
    {"EMPLOYEE", 88, "000100010003"},
    {"PBCONTRL", 496, "000100010004"},
};

inline std::string indexEntryOf(const MaintainedFile& file) {
    char head[16];
    std::snprintf(head, sizeof head, "%-8s%04dN", file.name, file.length);
    std::string description = std::string(file.name) + " file";
    description.resize(26, ' ');
    std::string keys = file.keys;
    keys.resize(320, '0');
    return head + description + keys;
}

// The data folder: VEIDX with the entries of the program's files, the small files of the
// maintenance tests' fixture, and the master, whose text stays in THMASTER.txt.
template <typename Employee>
void buildMaintenanceFiles(const std::string& folder, const Employee& employee) {
    const std::string tool = binary("velmo-data");
    const std::string fixture = std::string(VELMO_TEST_DIR) + "/programs/fixtures/hxehour/";
    std::string index, master;
    for (const MaintainedFile& file : MaintainedFiles) index += indexEntryOf(file) + "\n";
    writeText(folder + "VEIDX.txt", index);
    prepareWith({tool, "create", folder, "VEIDX", "--length", "379", "--key", "1:8"});
    prepareWith({tool, "load", folder, "VEIDX", folder + "VEIDX.txt"});
    for (int i = 0; i < MasterRecords; ++i) master += masterRecordOf(i, employee) + "\n";
    writeText(folder + "THMASTER.txt", master);
    for (const MaintainedFile& file : MaintainedFiles) {
        const std::string name = file.name;
        if (name == "THDAUDT") continue;
        prepareWith({tool, "create", folder, name});
        prepareWith({tool, "load", folder, name,
                     name == "THMASTER" ? folder + "THMASTER.txt" : fixture + name + ".txt"});
    }
}

// One whole run of HXEHOUR on the folder, as a station would run it, with the keys given.
inline Timing runMaintenance(const std::string& folder, const std::string& keys) {
    writeText(folder + "keys", keys + "\n");
    // Each run reads its key script from the start.
    std::remove((folder + "HANDOVER.keystate").c_str());
    writeText(folder + "HANDOVER", "StartCode=MENU\nHistoryInstalled=1\nDataPath=" + folder + "\n");
    return timedRun({binary("HXEHOUR")},
                    {"VELMO_TERMINAL=headless", "VELMO_KEYS=" + folder + "keys",
                     "VELMO_HANDOVER=" + folder + "HANDOVER", "VELMO_CHAIN=stop",
                     "VELMO_CLOCK=2026-12-22T10:00:00"});
}

}  // namespace velmo::bench
