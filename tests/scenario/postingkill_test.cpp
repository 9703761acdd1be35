// A posting killed at random moments of its two starts and the copy between them, and at each
// rename and sync of its second start: afterwards the master, the run-control file and the
// interface file are all as before or all as posted, and the operator's next run completes and
// gives the files of an uninterrupted posting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "tests/scenario/postingdata.h"

extern char** environ;

namespace velmo {

namespace {

using Clock = std::chrono::steady_clock;

// Starts the chain from HXFXFER headless, with programs starting each other in place.
pid_t startChain(const Scenario& scenario) {
    std::vector<std::string> variables{"VELMO_HANDOVER=" + scenario.handOverPath(),
                                       "VELMO_TERMINAL=headless",
                                       "VELMO_KEYS=" + scenario.folder() + "/keys",
                                       "VELMO_SNAPSHOTS=" + scenario.folder() + "/snapshots",
                                       "VELMO_CLOCK=1987-12-21T09:30:00",
                                       "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = std::string(VELMO_BIN_DIR) + "/HXFXFER";
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Enter answers every prompt of the posting; the ledger stand-in at the end then finds the
// script exhausted and ends.
void answerEveryPrompt(const Scenario& scenario, int run) {
    scenario.setKeys("# run " + std::to_string(run) + "\nEnter Enter Enter Enter Enter Enter\n");
}

// What the operator does after the crash: starts the posting from the menu until a run
// completes (a run that finds an interrupted copy reports it and returns to the menu).
bool postUntilCompleted(const Scenario& scenario) {
    std::string next = "HXFXFER";
    for (int run = 1; run <= 6; ++run) {
        answerEveryPrompt(scenario, 100 + run);
        const RunResult result = scenario.run(next);
        if (result.out == "next: LEDGPOST\n") return true;
        next = result.out == "next: KVXCOPY2\n"  ? "KVXCOPY2"
               : result.out == "next: HXFXFER\n" ? "HXFXFER"
                                                 : "HXFXFER";
    }
    return false;
}

void copyData(const Scenario& from, const Scenario& to) {
    for (const auto& entry : std::filesystem::directory_iterator(from.dataPath()))
        std::filesystem::copy_file(entry.path(), to.dataPath() + entry.path().filename().string());
}

class KilledPosting : public ::testing::TestWithParam<int> {};

TEST_P(KilledPosting, LeavesTheOldOrThePostedMasterAndTheNextRunCompletes) {
    Scenario original;
    loadPostingData(original);
    const std::string oldMaster = dump(original, "THMASTER");
    const std::string postedMaster = readFile(postingFile("golden/master_posted.txt"));

    // How long an uninterrupted chain takes here, so that the kills fall across all of it.
    Clock::duration whole{};
    {
        Scenario timing;
        copyData(original, timing);
        writeMenuHandOver(timing);
        answerEveryPrompt(timing, 0);
        const auto start = Clock::now();
        const pid_t child = startChain(timing);
        int status = 0;
        waitpid(child, &status, 0);
        whole = Clock::now() - start;
        ASSERT_EQ(dump(timing, "THMASTER"), postedMaster);
    }

    std::mt19937 random(static_cast<unsigned>(GetParam()));
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
    int posted = 0;
    for (int kill = 0; kill < 30; ++kill) {
        Scenario scenario;
        copyData(original, scenario);
        writeMenuHandOver(scenario);
        answerEveryPrompt(scenario, 0);
        const pid_t child = startChain(scenario);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const std::string master = dump(scenario, "THMASTER");
        ASSERT_TRUE(master == oldMaster || master == postedMaster) << "kill " << kill << " left:\n"
                                                                   << master;
        if (master == postedMaster) {
            ++posted;
            continue;  // the month is posted; its interface file is empty
        }
        ASSERT_TRUE(postUntilCompleted(scenario)) << "kill " << kill;
        EXPECT_EQ(dump(scenario, "THMASTER"), postedMaster) << "kill " << kill;
        EXPECT_EQ(dump(scenario, "PBTRINT"), "") << "kill " << kill;
    }
    RecordProperty("killsAfterThePosting", posted);
}

INSTANTIATE_TEST_SUITE_P(Posting, KilledPosting, ::testing::Values(11, 23, 37, 41));

// The data folder and hand-over of one scenario copied into another, the data path its own.
void copyScenario(const Scenario& from, const Scenario& to) {
    copyData(from, to);
    HandOverArea area = from.readHandOver();
    area.DataPath = to.dataPath();
    to.writeHandOver(area);
}

// The second start run with the shim that numbers its renames and syncs.
RunResult secondStartWithShim(Scenario& scenario, const std::map<std::string, std::string>& shim) {
    scenario.setEnvironment("LD_PRELOAD", VELMO_KILLAT_LIBRARY);
    scenario.setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
    for (const auto& [name, value] : shim) scenario.setEnvironment(name, value);
    answerEveryPrompt(scenario, 0);
    return scenario.run("HXFXFER");
}

TEST(KilledSecondStart, AtEachRenameAndSyncLeavesTheMonthWhollyPostedOrNotAtAll) {
    Scenario original;
    loadPostingData(original);
    writeMenuHandOver(original);
    answerEveryPrompt(original, 0);
    ASSERT_EQ(original.run("HXFXFER").out, "next: KVXCOPY2\n");
    ASSERT_EQ(original.run("KVXCOPY2").out, "next: HXFXFER\n");
    const std::string before[] = {dump(original, "THMASTER"), dump(original, "THRUNCTL"),
                                  dump(original, "PBTRINT")};
    const std::string after[] = {readFile(postingFile("golden/master_posted.txt")),
                                 readFile(postingFile("golden/runcontrol_posted.txt")), ""};

    Scenario counted;
    copyScenario(original, counted);
    const std::string countFile = counted.folder() + "/calls";
    ASSERT_EQ(secondStartWithShim(counted, {{"KILLAT_COUNT", countFile}}).out, "next: LEDGPOST\n");
    const int calls = std::stoi(readFile(countFile));
    ASSERT_GT(calls, 5);

    for (int call = 1; call <= calls; ++call) {
        SCOPED_TRACE("killed at call " + std::to_string(call));
        Scenario scenario;
        copyScenario(original, scenario);
        const RunResult killed =
            secondStartWithShim(scenario, {{"KILLAT_CALL", std::to_string(call)}});
        ASSERT_EQ(killed.status, 128 + SIGKILL) << "call " << call;

        // The first opener finishes a replacement that the kill cut short. An interface file
        // whose index is missing is one that the posting was making anew: it must be empty.
        const std::string master = dump(scenario, "THMASTER");
        const bool interfaceMade = std::filesystem::exists(scenario.dataPath() + "PBTRINT.IDX");
        if (!interfaceMade) {
            EXPECT_EQ(readFile(scenario.dataPath() + "PBTRINT.DAT"), "");
        }
        const std::string files[] = {master, dump(scenario, "THRUNCTL"),
                                     interfaceMade ? dump(scenario, "PBTRINT") : std::string()};
        const bool posted = files[0] == after[0];
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(files[i], posted ? after[i] : before[i]) << "call " << call << ", file " << i;
        if (posted) continue;
        scenario.setEnvironment("KILLAT_CALL", "0");
        writeMenuHandOver(scenario);
        ASSERT_TRUE(postUntilCompleted(scenario)) << "call " << call;
        EXPECT_EQ(dump(scenario, "THMASTER"), after[0]) << "call " << call;
        EXPECT_EQ(dump(scenario, "THRUNCTL"), after[1]) << "call " << call;
        EXPECT_EQ(dump(scenario, "PBTRINT"), "") << "call " << call;
    }
}

}  // namespace

}  // namespace velmo
