// Every executable of the build answers --help and --version by itself: the text on standard
// output and status 0, without drawing a screen or making a file, even where a hand-over file
// from the menu and a key script would let it start its work.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/kit/scenario.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

// The list is read from the build's folder, so a program added to the build is tested without
// being named here. Files without the owner's execute bit are passed over. The folder is iterated
// in no specified order, hence the sort.
std::vector<std::string> executablesOfTheBuild() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(VELMO_BIN_DIR)) {
        if (entry.is_regular_file() &&
            (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none)
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every file below the folder with its contents.
std::map<std::string, std::string> filesBelow(const std::string& folder) {
    // Folders get an entry too, with empty contents, so even an empty folder made by a program
    // shows up as a change.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? readFile(entry.path()) : "";
    return files;
}

// The files made, changed or removed between the two listings.
std::string changes(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
    std::string names;
    // This pass finds what is new or has other contents; a removed file is not in this listing, so
    // it takes the second pass to find it.
    for (const auto& [name, content] : after) {
        const auto was = before.find(name);
        if (was == before.end() || was->second != content) names += " " + name;
    }
    for (const auto& [name, content] : before) {
        if (!after.count(name)) names += " " + name;
    }
    // Each name has a space before it, and an empty string means no change: {a: 1, b: 2} against
    // {a: 1, c: 3} gives " c b".
    return names;
}

// Runs the executable in the scenario's folder, as the menu's hand-over file would start it.
RunResult runInFolder(const Scenario& scenario, const std::string& name,
                      const std::string& option) {
    // The shell takes the first argument after the script as $0, here the folder, and the rest as
    // "$@", the program and its option, so no path needs quoting inside the script. With exec the
    // program replaces the shell, and its status is the one returned.
    return runExecutable("/bin/sh",
                         {"-c", "cd \"$0\" && exec \"$@\"", scenario.folder(),
                          std::string(VELMO_BIN_DIR) + "/" + name, option},
                         {{"VELMO_TERMINAL", "headless"},
                          {"VELMO_KEYS", scenario.folder() + "/keys"},
                          {"VELMO_SNAPSHOTS", scenario.folder() + "/snapshots"},
                          {"VELMO_HANDOVER", scenario.handOverPath()},
                          {"VELMO_CHAIN", "stop"}});
}

TEST(CommandLine, EveryExecutableAnswersHelpAndVersionWithoutStarting) {
    const std::vector<std::string> names = executablesOfTheBuild();
    const std::set<std::string> found(names.begin(), names.end());
    // Without these names an empty or wrong folder would pass, as the loop below would have
    // nothing to run.
    for (const char* expected : {"VELMENU", "HXUYREND", "KVXROPTS", "velmo-data", "velmo-keys"})
        EXPECT_TRUE(found.count(expected)) << expected << " is not in " << VELMO_BIN_DIR;

    for (const std::string& name : names) {
        struct Case {
            std::string option, expected;
        };
        // The first letter of the usage line is left out so that it may be a capital or not.
        // VELMO_VERSION must be a string literal, since it is joined to its neighbours at compile
        // time.
        const Case cases[] = {{"--help", "sage: " + name},
                              {"-h", "sage: " + name},
                              {"--version", name + " (velmo) " VELMO_VERSION "\n"}};
        for (const Case& c : cases) {
            // A new scenario for each option keeps the files of one run out of the next one's
            // listing.
            Scenario scenario;
            scenario.writeHandOver(scenario.menuArea());
            scenario.setKeys("");
            // Listed only after the hand-over file and the keys are written, so that these do not
            // count as changes, while a program that alters or removes them is caught.
            const auto before = filesBelow(scenario.folder());
            const RunResult result = runInFolder(scenario, name, c.option);
            const std::string what = name + " " + c.option;
            EXPECT_EQ(result.status, 0) << what << "\n" << result.err;
            EXPECT_EQ(result.err, "") << what;
            if (c.option == "--version") {
                EXPECT_EQ(result.out, c.expected) << what;
            } else {
                EXPECT_NE(result.out.find(c.expected), std::string::npos) << what << result.out;
                EXPECT_NE(result.out.find("--version"), std::string::npos) << what << result.out;
            }
            // The escape character begins a terminal's control sequences.
            EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << what << ": drew a screen";
            EXPECT_EQ(changes(before, filesBelow(scenario.folder())), "") << what;
        }
    }
}

// The programs that other programs start say who starts them, and take no other argument.
TEST(CommandLine, AProgramOfTheMenuSaysItRunsOnlyFromTheMenu) {
    struct Case {
        const char* program;
        const char* startedBy;
    };
    const Case cases[] = {{"HXUYREND", "It runs only when the menu (VELMENU) starts it"},
                          {"HXPJRNL", "It runs only when the menu (VELMENU) starts it"},
                          {"KVXREIDX", "the master file verification (HXUCHECK) starts it"}};
    for (const Case& c : cases) {
        Scenario scenario;
        const RunResult help = runInFolder(scenario, c.program, "--help");
        EXPECT_NE(help.out.find(c.startedBy), std::string::npos) << help.out;
        const RunResult other = runInFolder(scenario, c.program, "--frobnicate");
        EXPECT_EQ(other.status, 2) << c.program;
        EXPECT_NE(other.err.find(std::string(c.program) + ": unknown argument --frobnicate"),
                  std::string::npos)
            << other.err;
        // The text that --help printed must come back whole on standard error, so both answers
        // have to give the same usage.
        EXPECT_NE(other.err.find(help.out), std::string::npos) << "the usage follows";
        EXPECT_FALSE(fs::exists(scenario.folder() + "/snapshots")) << "nothing drawn";
    }
}

}  // namespace
}  // namespace velmo
