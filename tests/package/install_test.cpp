// The installed tree that cmake --install makes from the build: the programs and their help files
// together in the program folder, the commands a person types on PATH as links into it, the
// guides and the manual pages. Moved elsewhere after the install, the menu started through its
// link still runs a program, with its help, from the program folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/kit/scenario.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

const char* const Commands[] = {"VELMENU", "velmo-data", "velmo-demo", "velmo-keys"};

class InstalledTree : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string installed = scenario.folder() + "/installed";
        const RunResult install = runExecutable(
            VELMO_CMAKE_COMMAND, {"--install", VELMO_BUILD_DIR, "--prefix", installed}, {});
        ASSERT_EQ(install.status, 0) << install.out << install.err;
        // Nothing in the tree may depend on where it was installed.
        fs::rename(installed, root);
    }
    std::string path(const std::string& below) const { return root + "/" + below; }

    Scenario scenario;
    const std::string root = scenario.folder() + "/moved";
};

TEST_F(InstalledTree, HoldsEveryProgramWithItsHelpFilesAndTheCommandsOnPath) {
    for (const fs::directory_entry& entry : fs::directory_iterator(VELMO_BIN_DIR)) {
        const std::string name = entry.path().filename().string();
        const std::string installed = path("libexec/velmo/" + name);
        EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
        if (name.ends_with(".HLP")) {
            EXPECT_EQ(readFile(installed), readFile(entry.path())) << installed;
        }
    }
    std::vector<std::string> onPath;
    for (const fs::directory_entry& entry : fs::directory_iterator(path("bin")))
        onPath.push_back(entry.path().filename().string());
    std::sort(onPath.begin(), onPath.end());
    EXPECT_EQ(onPath, std::vector<std::string>(std::begin(Commands), std::end(Commands)));
    for (const std::string command : Commands) {
        const std::string link = path("bin/" + command);
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_EQ(fs::canonical(link), fs::canonical(path("libexec/velmo/" + command)));
        const RunResult version = runExecutable(link, {"--version"}, {});
        EXPECT_EQ(version.out, command + " (velmo) " VELMO_VERSION "\n") << version.err;
        EXPECT_TRUE(fs::is_regular_file(path("share/man/man1/" + command + ".1.gz"))) << command;
    }
    for (const char* guide : {"README.md", "installation.md", "data-files.md", "driving.md"})
        EXPECT_TRUE(fs::is_regular_file(path("share/doc/velmo/") + guide)) << guide;
}

TEST_F(InstalledTree, TheMenuOnPathRunsAProgramAndItsHelpFromTheProgramFolder) {
    const std::string demo = scenario.folder() + "/demo";
    const RunResult made = runExecutable(path("bin/velmo-demo"), {demo}, {});
    ASSERT_EQ(made.status, 0) << made.err;
    // The record maintenance, its general information, back to the menu, and out.
    scenario.setKeys("1 ? snap HELP Esc Esc snap MENU Esc");
    const RunResult run = scenario.run(path("bin/VELMENU"), {demo + "/velmo.conf"}, true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(scenario.snapshot("HELP").find("Hand corrections of the time history master"),
              std::string::npos)
        << scenario.snapshot("HELP");
    EXPECT_NE(scenario.snapshot("MENU").find("T I M E   H I S T O R Y"), std::string::npos)
        << scenario.snapshot("MENU");
}

// The developers' build links the C++ runtime into every program (VELMO_STATIC_RUNTIME); a
// package's build, and the sanitizers', leave it shared.
TEST(Programs, LinkTheCppRuntimeAsTheBuildChose) {
    if (!fs::exists("/usr/bin/readelf")) GTEST_SKIP() << "readelf is not installed";
    for (const char* program : {"VELMENU", "HXEHOUR", "HXUYREND", "velmo-data"}) {
        const RunResult dynamic = runExecutable(
            "/usr/bin/readelf", {"-d", std::string(VELMO_BIN_DIR) + "/" + program}, {});
        ASSERT_EQ(dynamic.status, 0) << dynamic.err;
        const bool shared = dynamic.out.find("[libstdc++.so") != std::string::npos;
        EXPECT_EQ(shared, !VELMO_RUNTIME_LINKED_IN) << program << "\n" << dynamic.out;
    }
}

}  // namespace
}  // namespace velmo
