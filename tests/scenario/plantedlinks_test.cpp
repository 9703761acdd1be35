// Links that a user of a shared data folder puts where the system's own files belong: every
// program that creates, truncates, replaces or reads a file there to write it or put it in place
// stops with error 75 naming the file, writes nothing through the link, and leaves the link's
// target as it was.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/programs/hxehourdata.h"
#include "tests/scenario/postingdata.h"
#include "tests/scenario/reportdata.h"
#include "tests/scenario/verificationdata.h"

namespace velmo {
namespace {

const std::string TargetText = "a file of another user\n";

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The names of the folder that are links.
std::vector<std::string> linksIn(const std::string& folder) {
    std::vector<std::string> links;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (isLink(folder + entry->d_name)) links.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    return links;
}

// The lines of an error report from "File:" to "Operation:" (a long path goes on in the next).
std::string fileLines(const std::string& screen) {
    const std::size_t from = screen.find("File:");
    if (from == std::string::npos) return {};
    return screen.substr(from, screen.find("Operation:", from) - from);
}

// The data folders of the programs, each with the hand-over of its start on station 001.
std::unique_ptr<Scenario> fromTheMenu(const std::function<void(Scenario&)>& load,
                                      const std::function<void(HandOverArea&)>& start = {}) {
    auto scenario = std::make_unique<Scenario>();
    load(*scenario);
    HandOverArea area = scenario->menuArea();
    if (start) start(area);
    scenario->writeHandOver(area);
    return scenario;
}

std::unique_ptr<Scenario> maintenanceFolder() {
    return fromTheMenu([](Scenario& scenario) { loadMaintenanceData(scenario); });
}

std::unique_ptr<Scenario> runControlFolder() {
    return fromTheMenu([](Scenario& scenario) { loadFixture(scenario, "client"); });
}

std::unique_ptr<Scenario> postingFolder() {
    return fromTheMenu([](Scenario& scenario) { loadPostingData(scenario); });
}

// The employee report on the screen; the overflow fixture's categories need its work file.
std::unique_ptr<Scenario> staffReportFolder(const std::string& fixture) {
    return fromTheMenu([&](Scenario& scenario) { loadFixture(scenario, fixture); },
                       [](HandOverArea& area) {
                           area.StartCode = "2";
                           area.ProgramName = "HXPSTAF";
                           area.ReportOptions = "      S";
                       });
}
std::unique_ptr<Scenario> staffFolder() {
    return staffReportFolder("staff");
}
std::unique_ptr<Scenario> overflowFolder() {
    return staffReportFolder("overflow");
}

std::unique_ptr<Scenario> verificationFolder() {
    return std::make_unique<VerificationScenario>(std::vector<std::string>{"00010001001ABCB"});
}

// The reindex program started for the master, as after a verification.
std::unique_ptr<Scenario> reindexFolder() {
    auto scenario = std::make_unique<VerificationScenario>(std::vector<std::string>{});
    writeFile(scenario->dataPath() + "HXUCHECK.001", "THMASTER\r\n");
    HandOverArea area = scenario->menuArea();
    area.ReindexRequestName = "HXUCHECK.001";
    area.NextProgram = "HXUCHECK";
    area.StartCode = "AUTO";
    scenario->writeHandOver(area);
    return scenario;
}

// A link at the name in the data folder (in place of the file there, if any) to a file of
// another user outside it; gives the target's path.
std::string plantLink(const Scenario& scenario, const std::string& name) {
    const std::string link = scenario.dataPath() + name;
    const std::string target = scenario.folder() + "/elsewhere";
    writeFile(target, TargetText);
    ::unlink(link.c_str());
    EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
    return target;
}

// The target is as it was, and no other name of the data folder became a link (no file put in
// place is the link moved there); the link itself may have been removed.
void expectNothingWrittenThrough(const Scenario& scenario, const std::string& target,
                                 const std::string& name) {
    EXPECT_EQ(readFile(target), TargetText);
    for (const std::string& link : linksIn(scenario.dataPath())) EXPECT_EQ(link, name);
}

struct PlantedLink {
    const char* name;  // in the data folder
    const char* program;
    std::unique_ptr<Scenario> (*folder)();
    const char* keys;   // the error report is snapped as ERROR
    const char* shown;  // the file as the error report names it
};

TEST(PlantedLinks, AreRefusedWithAnErrorNamingTheFileAndNothingIsWrittenThroughThem) {
    const PlantedLink cases[] = {
        {"THDAUDT.DAT", "HXEHOUR", maintenanceFolder, "snap ERROR Enter", "THDAUDT"},
        {"THMASTER.DAT", "HXEHOUR", maintenanceFolder, "snap ERROR Enter", "THMASTER"},
        {"THMASTER.IDX", "HXEHOUR", maintenanceFolder, "snap ERROR Enter", "THMASTER"},
        {"THMASTER.IDX-journal", "HXEHOUR", maintenanceFolder, "snap ERROR Enter", "THMASTER"},
        {"THRUNCTL.DAT", "HXESETP", runControlFolder, "snap ERROR Enter", "THRUNCTL"},
        // The verification's new master, its master read to be replaced, its reindex request.
        {"THNMAST.DAT", "HXUCHECK", verificationFolder,
         "\"2\" Enter \"2\" Enter Enter snap ERROR Enter", "THNMAST"},
        {"THMASTER.DAT", "HXUCHECK", verificationFolder,
         "\"2\" Enter \"2\" Enter Enter snap ERROR Enter", "THMASTER"},
        {"HXUCHECK.001", "HXUCHECK", verificationFolder,
         "\"2\" Enter \"2\" Enter Enter Enter Enter Enter snap ERROR Enter", "HXUCHECK"},
        // The employee report's work file and its report file for the screen.
        {"HXPSTAF.001", "HXPSTAF", overflowFolder, "snap ERROR Enter", "HXPSTAF.001"},
        {"REPORT.001", "HXPSTAF", staffFolder, "snap ERROR Enter", "REPORT.001"},
        {"THMASTER.DAT", "KVXREIDX", reindexFolder, "snap ERROR Enter", "THMASTER"},
        // The posting's copy instruction file and the files it replaces.
        {"KVXCOPY.001", "HXFXFER", postingFolder, "Enter snap ERROR Enter", "KVXCOPY.001"},
        {"THMASTER.DAT", "HXFXFER", postingFolder, "Enter snap ERROR Enter", "THMASTER"},
        {"PBTRINT.DAT", "HXFXFER", postingFolder, "Enter snap ERROR Enter", "PBTRINT"},
        {"THMASTER.DAT", "HXUYREND", staffFolder, "F9 snap ERROR Enter", "THMASTER"},
    };
    for (const PlantedLink& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " with a link at " + c.name);
        const std::unique_ptr<Scenario> made = c.folder();
        Scenario& scenario = *made;
        const std::string target = plantLink(scenario, c.name);

        scenario.setKeys(c.keys);
        const RunResult result = scenario.run(c.program);
        const std::string screen = scenario.snapshot("ERROR");
        EXPECT_NE(screen.find("ERROR 75: Path/File access error"), std::string::npos)
            << screen << result.err;
        EXPECT_NE(fileLines(screen).find(std::string(c.shown) + " "), std::string::npos) << screen;
        expectNothingWrittenThrough(scenario, target, c.name);
    }
}

// The copy program makes its copy anew under a name of its own and puts it in place of the
// destination: a link at either is gone afterwards, and the copy made; the master read through
// a link is no copy, and the posting is told so.
TEST(PlantedLinks, TheCopyProgramCopiesNothingThroughALink) {
    const struct {
        const char* name;
        bool copied;
    } cases[] = {{"THMSTNEW.DAT.tmp", true}, {"THMSTNEW.DAT", true}, {"THMASTER.DAT", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("KVXCOPY2 with a link at ") + c.name);
        const std::unique_ptr<Scenario> made = postingFolder();
        Scenario& scenario = *made;
        scenario.setKeys("Enter");
        ASSERT_EQ(scenario.run("HXFXFER").out, "next: KVXCOPY2\n");
        const std::string master = readFile(scenario.dataPath() + "THMASTER.DAT");
        const std::string target = plantLink(scenario, c.name);
        scenario.setKeys("");
        EXPECT_EQ(scenario.run("KVXCOPY2").out, "next: HXFXFER\n");
        EXPECT_EQ(scenario.readHandOver().CopyStatus == 0, c.copied);
        if (c.copied) {
            EXPECT_EQ(readFile(scenario.dataPath() + "THMSTNEW.DAT"), master);
        }
        expectNothingWrittenThrough(scenario, target, c.name);
    }
}

// The tools name the file on their error output.
TEST(PlantedLinks, AreRefusedByTheToolsWithAMessageNamingTheFile) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // after the data folder
    };
    const Case cases[] = {
        {"CLIENT.DAT", {"create", "CLIENT", "--replace"}},
        {"CLIENT.IDX", {"load", "CLIENT", MaintenanceFixture + "CLIENT.txt"}},
        {"THMASTER.DAT", {"reindex", "THMASTER"}},
        {"THMASTER.IDX", {"dump", "THMASTER"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("velmo-data ") + c.arguments[0] + " with a link at " + c.name);
        Scenario scenario;
        loadMaintenanceData(scenario);
        const std::string target = plantLink(scenario, c.name);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin() + 1, scenario.dataPath());
        const RunResult result = velmoData(arguments);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.err.find("error 75: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(std::string(c.name) + ": a link stands where the file belongs"),
                  std::string::npos)
            << result.err;
        expectNothingWrittenThrough(scenario, target, c.name);
    }
}

}  // namespace
}  // namespace velmo
