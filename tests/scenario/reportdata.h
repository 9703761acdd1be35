// The data folder of a report scenario: the file pairs of a fixture folder under
// tests/scenario/fixtures, each built with velmo-data from its readable text file.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/kit/scenario.h"

namespace velmo {

inline std::string fixtureFolder(const std::string& name) {
    return std::string(VELMO_TEST_DIR) + "/scenario/fixtures/" + name + "/";
}

// Record length and keys of the files the reports read.
struct FixtureFile {
    const char* name;
    const char* length;
    const char* keys;
};
inline const FixtureFile fixtureFiles[] = {
    {"THMASTER", "64", "1:15,12:3+1:11"},
    {"THRUNCTL", "128", "1:4"},
    {"PBCONTRL", "496", "1:4"},
    {"EMPLOYEE", "88", "1:3"},
    {"BILLCAT", "136", "1:3"},
    {"CLIENT", "302", "1:4"},
    {"VEJOB", "64", "1:8"},
};

// Builds every file of the fixture folder that has a NAME.txt (records as text, one a line);
// text given in `replaced` takes the place of a file's text ("" for an empty file).
inline void loadFixture(const Scenario& scenario, const std::string& fixture,
                        const std::vector<std::pair<std::string, std::string>>& replaced = {}) {
    for (const FixtureFile& file : fixtureFiles) {
        const std::string source = fixtureFolder(fixture) + file.name + ".txt";
        struct stat info;
        bool present = ::stat(source.c_str(), &info) == 0;
        std::string text = present ? readFile(source) : std::string();
        for (const auto& [name, replacement] : replaced) {
            if (name != file.name) continue;
            text = replacement;
            present = true;
        }
        if (!present) continue;
        const RunResult create = velmoData({"create", scenario.dataPath(), file.name, "--length",
                                            file.length, "--key", file.keys});
        ASSERT_EQ(create.status, 0) << create.err;
        if (text.empty()) continue;
        const std::string path = scenario.folder() + "/" + file.name + ".txt";
        writeFile(path, text);
        const RunResult load = velmoData({"load", scenario.dataPath(), file.name, path});
        ASSERT_EQ(load.status, 0) << load.err;
    }
}

// The print jobs in a printer folder, in name (and so time) order.
inline std::vector<std::string> printJobs(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> jobs;
    for (const std::string& name : names) jobs.push_back(readFile(folder + "/" + name));
    return jobs;
}

// A printer command that refuses the job the first time and prints it the second.
class FailingPrinter {
  public:
    explicit FailingPrinter(const Scenario& scenario) : folder_(scenario.folder()) {
        writeFile(folder_ + "/lpt",
                  "#!/bin/sh\n"
                  "if [ -e " +
                      folder_ + "/refused ]; then cat >" + folder_ +
                      "/printed; exit 0; fi\n"
                      "cat >/dev/null; touch " +
                      folder_ + "/refused; exit 1\n");
        std::filesystem::permissions(folder_ + "/lpt", std::filesystem::perms::owner_all);
    }
    std::string destination() const { return "|" + folder_ + "/lpt"; }
    std::string printed() const { return readFile(folder_ + "/printed"); }

  private:
    std::string folder_;
};

}  // namespace velmo
