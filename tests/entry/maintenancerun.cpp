// The runs of the maintenance test program.
#include "tests/entry/maintenancerun.h"

#include <filesystem>

namespace velmo {

std::string withRecord(const std::string& dump, int line, const std::string& record) {
    std::size_t at = 0;
    for (int i = 1; i < line; ++i) at = dump.find('\n', at) + 1;
    return dump.substr(0, at) + record + "\n" + dump.substr(at);
}

MaintenanceRun::MaintenanceRun() {
    reload(FiveRecords);
}

void MaintenanceRun::reload(const std::string& records) {
    std::filesystem::create_directories(scenario.dataPath());
    for (const char* extension : {".DAT", ".IDX"})
        std::filesystem::remove(scenario.dataPath() + "TESTMAST" + extension);
    velmoDataOutput(
        {"create", scenario.dataPath(), "TESTMAST", "--length", "40", "--key", "1:4+5:3"});
    const std::string path = scenario.folder() + "/records.txt";
    writeFile(path, records);
    velmoDataOutput({"load", scenario.dataPath(), "TESTMAST", path});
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
    first.scenario.setEnvironment("VELMO_SYNC", first.scenario.folder());
    HandOverArea area = scenario.menuArea();
    area.DataPath = first.scenario.dataPath();
    area.ParamBlock.replace(1, 3, "002");
    scenario.writeHandOver(area);
    scenario.setEnvironment("VELMO_SYNC", first.scenario.folder());
}

RunResult SecondStation::start(const std::string& keys) {
    scenario.setKeys(keys);
    return scenario.run(std::string(VELMO_FIXTURE_DIR) + "/MAINTST");
}

}  // namespace velmo
