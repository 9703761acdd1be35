// The data folder of a posting scenario: the fixture files of tests/scenario/posting loaded
// with velmo-data, and the dumps and golden files the scenarios compare.
#pragma once

#include <string>

#include "tests/kit/scenario.h"

namespace velmo {

// The posting's last messages.
inline const std::string PostedMessage = "Time History posting successfully completed.";
inline const std::string UnsuccessfulMessage = "Time History posting was unsuccessful.";
// A master record that no transaction of the fixture touches, and the same after a month reset
// (added before the posting took its copy of the master).
inline const std::string ExtraRecord =
    "09990009009009B    1.00       10.00     1.00        10.00       ";
inline const std::string ExtraRecordReset =
    "09990009009009B    0.00        0.00     1.00        10.00       ";

// Whether the scenario's snapshot of that name shows the text.
bool shows(const Scenario& scenario, const std::string& snapshot, const std::string& text);

// A fixture or golden file of the posting scenarios.
std::string postingFile(const std::string& name);

// Loads VEIDX, THMASTER, PBTRINT and THRUNCTL from the fixture text files and copies
// PBTRCTL.DAT; `master`, `interface` and `runControl` name the text files to load.
void loadPostingData(const Scenario& scenario, const std::string& master = "master.txt",
                     const std::string& interface = "interface.txt",
                     const std::string& runControl = "runcontrol.txt");

// Replaces a file pair's records by those of the text.
void reload(const Scenario& scenario, const std::string& name, const std::string& records);

std::string dump(const Scenario& scenario, const std::string& name);

// The hand-over area of the menu with the data folder, for a first start of the posting.
void writeMenuHandOver(const Scenario& scenario, const std::string& station = "001");

// The bytes of every file of the data folder that a failed or stopped posting must leave as
// they were (the master, the interface file and the run-control file, data and index).
std::string untouchedFiles(const Scenario& scenario);

}  // namespace velmo
