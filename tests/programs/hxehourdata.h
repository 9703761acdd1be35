// The data folder of the maintenance program's tests: VEIDX with the entries of its files, and
// the client, job, category, employee, billing control and master files of the fixture under
// programs/fixtures/hxehour, each built with velmo-data from its readable text file. THDAUDT
// is not there: the program builds it from its VEIDX entry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/scenario.h"

namespace velmo {

inline const std::string MaintenanceFixture =
    std::string(VELMO_TEST_DIR) + "/programs/fixtures/hxehour/";

struct MaintainedFile {
    const char* name;
    int length;
    std::vector<std::vector<std::pair<int, int>>> keys;  // segments (start, length) per key
    bool equalFirstKeys = false;                         // VEIDX's flag "Y"
};

inline const MaintainedFile maintainedFiles[] = {
    {"THMASTER", 64, {{{1, 15}}, {{12, 3}, {1, 11}, {15, 1}}}},
    {"THDAUDT", 81, {{{65, 10}}}, true},
    {"CLIENT", 302, {{{1, 4}}}},
    {"VEJOB", 64, {{{1, 8}}}},
    {"BILLCAT", 136, {{{1, 3}}}},
    {"EMPLOYEE", 88, {{{1, 3}}}},
    {"PBCONTRL", 496, {{{1, 4}}}},
};

inline std::string digits(int value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(width - text.size(), '0') + text;
}

// A VEIDX record: name, record length, flag, description, the keys as four-digit numbers.
inline std::string indexEntry(const MaintainedFile& file) {
    std::string name = file.name;
    name.resize(8, ' ');
    std::string keys;
    for (const auto& key : file.keys) {
        keys += digits(static_cast<int>(key.size()), 4);
        for (const auto& [start, length] : key) keys += digits(start, 4) + digits(length, 4);
    }
    keys.resize(320, '0');
    std::string description = std::string(file.name) + " file";
    description.resize(26, ' ');
    return name + digits(file.length, 4) + (file.equalFirstKeys ? "Y" : "N") + description + keys;
}

// Builds the folder; `withTrailEntry` false leaves THDAUDT out of VEIDX, and `trailFlag` false
// gives its entry the flag "N" (a first key held by one record at most).
inline void loadMaintenanceData(const Scenario& scenario, bool withTrailEntry = true,
                                bool trailFlag = true) {
    std::string entries;
    for (MaintainedFile file : maintainedFiles) {
        const bool trail = std::string(file.name) == "THDAUDT";
        if (trail) file.equalFirstKeys = trailFlag;
        if (withTrailEntry || !trail) entries += indexEntry(file) + "\n";
    }
    writeFile(scenario.folder() + "/VEIDX.txt", entries);
    velmoDataOutput({"create", scenario.dataPath(), "VEIDX", "--length", "379", "--key", "1:8"});
    velmoDataOutput({"load", scenario.dataPath(), "VEIDX", scenario.folder() + "/VEIDX.txt"});
    for (const MaintainedFile& file : maintainedFiles) {
        const std::string name = file.name;
        if (name == "THDAUDT") continue;
        velmoDataOutput({"create", scenario.dataPath(), name});
        velmoDataOutput({"load", scenario.dataPath(), name, MaintenanceFixture + name + ".txt"});
    }
}

inline std::string dumpOf(const Scenario& scenario, const std::string& name) {
    return velmoDataOutput({"dump", scenario.dataPath(), name});
}

}  // namespace velmo
