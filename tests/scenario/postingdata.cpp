// Loading and reading the posting scenarios' data folder.
#include "tests/scenario/postingdata.h"

#include <gtest/gtest.h>

namespace velmo {

// Finds the text anywhere in the snapshot, with case and blanks exact. An empty text is found in
// every snapshot.
bool shows(const Scenario& scenario, const std::string& snapshot, const std::string& text) {
    return scenario.snapshot(snapshot).find(text) != std::string::npos;
}

std::string postingFile(const std::string& name) {
    return std::string(VELMO_TEST_DIR) + "/scenario/posting/" + name;
}

// The text file goes into the scenario's folder, beside the data folder, so it never counts as
// data. --replace is needed because the pair already exists; empty text leaves a pair without
// records.
void reload(const Scenario& scenario, const std::string& name, const std::string& records) {
    const std::string path = scenario.folder() + "/" + name + ".txt";
    writeFile(path, records);
    velmoDataOutput({"create", scenario.dataPath(), name, "--replace"});
    velmoDataOutput({"load", scenario.dataPath(), name, path});
}

void loadPostingData(const Scenario& scenario, const std::string& master,
                     const std::string& interface, const std::string& runControl) {
    const std::string data = scenario.dataPath();
    // VEIDX is created with its record length and key spelled out, the three files below by name
    // alone.
    velmoDataOutput({"create", data, "VEIDX", "--length", "379", "--key", "1:8"});
    velmoDataOutput({"load", data, "VEIDX", postingFile("veidx.txt")});
    const std::pair<const char*, std::string> files[] = {
        {"THMASTER", master}, {"PBTRINT", interface}, {"THRUNCTL", runControl}};
    for (const auto& [name, text] : files) {
        velmoDataOutput({"create", data, name});
        velmoDataOutput({"load", data, name, postingFile(text)});
    }
    // Not a pair of data and index, so it is copied as it is.
    writeFile(data + "PBTRCTL.DAT", readFile(postingFile("PBTRCTL.DAT")));
}

std::string dump(const Scenario& scenario, const std::string& name) {
    return velmoDataOutput({"dump", scenario.dataPath(), name});
}

void writeMenuHandOver(const Scenario& scenario, const std::string& station) {
    HandOverArea area = scenario.menuArea();
    // Overwrites the three characters after the first. The station must be exactly three
    // characters long, padded with blanks if need be, or everything behind it shifts.
    area.ParamBlock.replace(1, 3, station);
    scenario.writeHandOver(area);
}

std::string untouchedFiles(const Scenario& scenario) {
    std::string bytes;
    // Each file's name goes before its bytes, so a difference can be traced to its file.
    for (const char* name : {"THMASTER.DAT", "THMASTER.IDX", "PBTRINT.DAT", "PBTRINT.IDX",
                             "THRUNCTL.DAT", "THRUNCTL.IDX"})
        bytes += std::string(name) + "\n" + readFile(scenario.dataPath() + name) + "\n";
    return bytes;
}

}  // namespace velmo
