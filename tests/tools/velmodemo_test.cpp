// The demo installation: an installation file the menu reads and data files that are sound,
// described in VEIDX, and rebuilt from it to the same records.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "tests/kit/scenario.h"

namespace velmo {
namespace {

RunResult tool(const std::string& name, const std::vector<std::string>& arguments) {
    return runExecutable(std::string(VELMO_BIN_DIR) + "/" + name, arguments, {});
}

TEST(DemoInstallation, HoldsSoundFilesThatVeidxDescribes) {
    TestDirectory dir;
    const std::string data = dir.path() + "/demo/";
    const RunResult made = tool("velmo-demo", {data});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(readFile(data + "velmo.conf").find("Station = 001"), std::string::npos);

    for (const char* file : {"VEIDX", "THMASTER", "THRUNCTL", "PBCONTRL", "EMPLOYEE", "BILLCAT",
                             "CLIENT", "VEJOB", "PBTRINT"}) {
        const RunResult check = tool("velmo-data", {"check", data, file});
        EXPECT_EQ(check.status, 0) << file << ": " << check.out << check.err;
    }
    const std::string master = tool("velmo-data", {"dump", data, "THMASTER"}).out;
    EXPECT_GT(std::count(master.begin(), master.end(), '\n'), 150);
    EXPECT_NE(master.find("000N"), std::string::npos) << "a non-billable record of employee 000";

    // Rebuilt from its VEIDX entry, the master's index gives the same records in both key orders.
    const std::string byEmployee = tool("velmo-data", {"dump", data, "THMASTER", "--key", "1"}).out;
    ASSERT_EQ(tool("velmo-data", {"reindex", data, "THMASTER"}).status, 0);
    EXPECT_EQ(tool("velmo-data", {"dump", data, "THMASTER"}).out, master);
    EXPECT_EQ(tool("velmo-data", {"dump", data, "THMASTER", "--key", "1"}).out, byEmployee);
    EXPECT_EQ(readFile(data + "PBTRCTL.DAT"), "12,\"2026\"\r\n");
}

// The demo master gives the maintenance something to find, change and delete, each in the trail.
TEST(DemoInstallation, ItsMasterIsMaintainedWithItsTrail) {
    TestDirectory dir;
    const std::string data = dir.path() + "/demo/";
    ASSERT_EQ(tool("velmo-demo", {data}).status, 0);
    const std::string master = tool("velmo-data", {"dump", data, "THMASTER"}).out;
    // Client C002's first record is found by its code, changed and deleted.
    const std::size_t at = master.find("\nC002") + 1;
    ASSERT_NE(at, 0u);
    const std::string found = master.substr(at, master.find('\n', at) + 1 - at);

    Scenario maintenance;
    HandOverArea area = maintenance.menuArea();
    area.DataPath = data;
    maintenance.writeHandOver(area);
    maintenance.setKeys(
        "F4 \"c002\" F9 snap FOUND F2 Enter Enter Enter Enter Enter \"1.25\" F9 "
        "F3 \"y\" Esc Esc");
    const RunResult run = maintenance.run("HXEHOUR");
    EXPECT_EQ(run.out, "next: VELMENU\n") << run.err;
    EXPECT_NE(maintenance.snapshot("FOUND").find(found.substr(0, 4)), std::string::npos);

    const std::string left = tool("velmo-data", {"dump", data, "THMASTER"}).out;
    EXPECT_TRUE(left == master.substr(0, at) + master.substr(at + found.size()))
        << found << " is still in the master";
    const std::string trail = tool("velmo-data", {"dump", data, "THDAUDT"}).out;
    EXPECT_EQ(std::count(trail.begin(), trail.end(), '\n'), 3) << trail;
    const std::string changed = found.substr(0, 15) + "    1.25" + found.substr(23, 34);
    EXPECT_NE(trail.find(found.substr(0, 57) + "CHANGED"), std::string::npos) << trail;
    EXPECT_NE(trail.find(changed + "TO     "), std::string::npos) << trail;
    EXPECT_NE(trail.find(changed + "DELETED"), std::string::npos) << trail;
}

// The demo installation's keys of the entry screens are the ones an operator tries: F1 shows a
// field's help, F4 its list of values, F2 the calculator; the hint names the list key.
TEST(DemoInstallation, GivesTheEntryScreensTheHelpKeysOperatorsTry) {
    TestDirectory dir;
    const std::string data = dir.path() + "/demo/";
    ASSERT_EQ(tool("velmo-demo", {data}).status, 0);
    Scenario menu;
    menu.setKeys(
        "1 F1 snap HINT F1 snap HELP Esc F4 snap LIST Esc F2 snap CALCULATOR Esc Esc Esc Esc");
    const RunResult run = menu.run("VELMENU", {data + "velmo.conf"}, true);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::pair<const char*, const char*> shown[] = {
        {"HINT", "Type the client code, or press <F4> for the list of clients."},
        {"HELP", "Field 1 of Time History Records"},
        {"HELP", "<Esc>=Return   <F4> or <L>=List"},
        {"LIST", "C001  "},
        {"CALCULATOR", "Calculator"},
    };
    for (const auto& [snapshot, text] : shown)
        EXPECT_NE(menu.snapshot(snapshot).find(text), std::string::npos) << text << "\n"
                                                                         << menu.snapshot(snapshot);
}

// The demo's installation file names the folder its printed reports go to; a report printed
// from its menu lands there, and the menu then says which file it is.
TEST(DemoInstallation, NamesItsPrinterFolderWhereTheMenuFindsThePrintedReport) {
    TestDirectory dir;
    const std::string data = dir.path() + "/demo/";
    ASSERT_EQ(tool("velmo-demo", {data}).status, 0);
    char absolute[4096];
    ASSERT_NE(::realpath(data.c_str(), absolute), nullptr);
    const std::string folder = std::string(absolute) + "/printer/";
    EXPECT_NE(readFile(data + "velmo.conf").find("\nPrinterDevice = " + folder + "\n"),
              std::string::npos);

    Scenario station;
    station.setEnvironment("VELMO_PRINTER", "");  // the installation's own printer
    station.setKeys("3 Enter Enter Enter Esc");   // every employee, on the printer
    const RunResult run = station.run("VELMENU", {data + "velmo.conf"}, true);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> jobs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        jobs.push_back(entry.path().filename().string());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(readFile(folder + jobs[0]).find("EMPLOYEE TIME HISTORY REPORT"), std::string::npos);
    const std::string menu = station.snapshot("EXIT");
    EXPECT_NE(menu.find("Printed: "), std::string::npos) << menu;
    EXPECT_NE(menu.find(jobs[0]), std::string::npos) << menu;
}

// The demo data are made only where nothing can be lost: in a new or an empty folder.
TEST(DemoInstallation, IsMadeOnlyInANewOrEmptyFolder) {
    TestDirectory dir;
    const std::string held = dir.path() + "/held";
    ASSERT_EQ(::mkdir(held.c_str(), 0775), 0);
    writeFile(held + "/THMASTER.DAT", "an agency's own master");
    writeFile(dir.path() + "/plain", "a file, not a folder");
    const std::string empty = dir.path() + "/empty";
    ASSERT_EQ(::mkdir(empty.c_str(), 0775), 0);

    struct Case {
        std::string folder;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {held, 1, "is not empty"},
        {dir.path() + "/plain", 1, "Not a directory"},
        {empty, 0, "Demo installation made"},
        {dir.path() + "/new", 0, "Demo installation made"},
    };
    for (const Case& c : cases) {
        const RunResult made = tool("velmo-demo", {c.folder});
        EXPECT_EQ(made.status, c.status) << c.folder << ": " << made.err;
        EXPECT_NE((made.out + made.err).find(c.says), std::string::npos) << made.out << made.err;
    }
    EXPECT_EQ(readFile(held + "/THMASTER.DAT"), "an agency's own master");
    EXPECT_FALSE(std::filesystem::exists(held + "/velmo.conf"));
    EXPECT_NE(tool("velmo-demo", {held}).err.find(held + "/velmo.conf"), std::string::npos)
        << "the refusal says where the installation file goes";
    EXPECT_EQ(readFile(dir.path() + "/plain"), "a file, not a folder");
}

// Options are never taken for a folder name.
TEST(DemoInstallation, TakesNoOptionAsAFolder) {
    TestDirectory dir;
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {{{"--help"}, 0}, {{"-h"}, 0}, {{"--force"}, 2}, {{}, 2}, {{"a", "b"}, 2}};
    for (const Case& c : cases) {
        // Run inside the folder, where a folder named after the option would appear.
        std::vector<std::string> arguments = {"-c", "cd \"$0\" && exec \"$@\"", dir.path(),
                                              std::string(VELMO_BIN_DIR) + "/velmo-demo"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult run = runExecutable("/bin/sh", arguments, {});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE((run.out + run.err).find("Usage: velmo-demo DIR"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no folder was made for an option";
}

}  // namespace
}  // namespace velmo
