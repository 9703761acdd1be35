// The runs of the maintenance test program.
#include "tests/entry/maintenancerun.h"

#include <filesystem>

namespace velmo {

// Builds the data folder and hand-over for MAINTST, runs it on a key script and reads the file
// back with the data tools. The order is reload, prepare, start: the constructor with options does
// all three, the default one only reload. A second station has its own scenario and hand-over but
// works on the first run's data path.
std::string withRecord(const std::string& dump, int line, const std::string& record) {
    std::size_t at = 0;
    for (int i = 1; i < line; ++i) at = dump.find('\n', at) + 1;
    return dump.substr(0, at) + record + "\n" + dump.substr(at);
}

MaintenanceRun::MaintenanceRun() {
    reload(FiveRecords);
}

namespace {

// The codes of the look-up of field 1: area and code, then a name.
const std::string Codes =
    "AA0001First code\n"
    "AA0002Second code\n"
    "AA0003Third code\n"
    "AA0004Fourth code\n"
    "BB0002Other area\n";

void load(const Scenario& scenario, const std::string& name, const std::string& length,
          const std::string& key, const std::string& records) {
    // A reload may follow an earlier load in the same folder, so both files go first; remove
    // accepts a missing one.
    for (const char* extension : {".DAT", ".IDX"})
        std::filesystem::remove(scenario.dataPath() + name + extension);
    velmoDataOutput({"create", scenario.dataPath(), name, "--length", length, "--key", key});
    const std::string path = scenario.folder() + "/" + name + ".txt";
    writeFile(path, records);
    velmoDataOutput({"load", scenario.dataPath(), name, path});
}

// The keys of the entry screens as the demo installation gives them: the help key F1, the
// pop-up key F2 and the list key F4 (ParamBlock 174 to 177).
void giveEntryKeys(HandOverArea& area) {
    area.ParamBlock[173] = 59;
    area.ParamBlock[174] = 60;
    area.ParamBlock[175] = 60;
    area.ParamBlock[176] = 62;
}

}  // namespace

void MaintenanceRun::reload(const std::string& records) {
    std::filesystem::create_directories(scenario.dataPath());
    // Key parts are start:length, so 0001001 is code 0001 and number 001.
    load(scenario, "TESTMAST", "40", "1:4+5:3", records);
    load(scenario, "TESTCODE", "30", "1:2+3:4", Codes);
}

MaintenanceRun::MaintenanceRun(const std::string& options, const std::string& keys, char hint)
    : MaintenanceRun() {
    prepare(options, hint);
    result = start(keys);
}

void MaintenanceRun::prepare(const std::string& options, char hint) {
    HandOverArea area = scenario.menuArea();
    area.ReportOptions = options;
    area.ParamBlock[179] = hint;
    giveEntryKeys(area);
    scenario.writeHandOver(area);
}

RunResult MaintenanceRun::start(const std::string& keys) {
    scenario.setKeys(keys);
    return scenario.run(std::string(VELMO_FIXTURE_DIR) + "/MAINTST");
}

std::string MaintenanceRun::dump() const {
    return velmoDataOutput({"dump", scenario.dataPath(), "TESTMAST"});
}

RunResult MaintenanceRun::check() const {
    return velmoData({"check", scenario.dataPath(), "TESTMAST"});
}

SecondStation::SecondStation(MaintenanceRun& first) {
    // The first run's environment changes too, so construct this before starting that run.
    first.scenario.setEnvironment("VELMO_SYNC", first.scenario.folder());
    HandOverArea area = scenario.menuArea();
    area.DataPath = first.scenario.dataPath();
    // Three characters replace three, which keeps the later ParamBlock positions in place.
    area.ParamBlock.replace(1, 3, "002");
    giveEntryKeys(area);
    scenario.writeHandOver(area);
    scenario.setEnvironment("VELMO_SYNC", first.scenario.folder());
}

RunResult SecondStation::start(const std::string& keys) {
    scenario.setKeys(keys);
    return scenario.run(std::string(VELMO_FIXTURE_DIR) + "/MAINTST");
}

}  // namespace velmo
