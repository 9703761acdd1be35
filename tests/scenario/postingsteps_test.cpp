// The posting run one program a process (VELMO_CHAIN=stop), where the holds end with each step:
// the hold notes go with them, and a second start posts only a copy that is the master as it
// stands, whatever two stations and a writer did between the steps.
#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include "tests/scenario/postingdata.h"

namespace velmo {

namespace {

const std::string NothingToPost = "Billing Not Yet Run or Time History Already Posted.";
const std::string MasterChanged =
    "THMASTER has changed since it was copied: nothing was posted; post again.";
// Each station's keys for all its steps: the go-ahead of the first start; in the second start
// the month reset's 4 and the posting's 9 looks for a key, then Esc at its last message.
const std::string StepKeys = "Enter idle 13 Esc";

class PostingSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        loadPostingData(one);
        writeMenuHandOver(one);
        two.joinAsStation(one, "002");
        one.setKeys(StepKeys);
        two.setKeys(StepKeys);
        writeFile(one.folder() + "/extra.txt", ExtraRecord + "\n");
        posted = readFile(postingFile("golden/master_posted.txt"));
    }
    RunResult loadExtraRecord() {
        return velmoData({"load", one.dataPath(), "THMASTER", one.folder() + "/extra.txt"});
    }
    Scenario one, two;
    std::string posted;
};

// Whatever run of the posting ends, on whatever step, no note of a hold is left behind.
TEST_F(PostingSteps, NoHoldNoteOutlivesItsStep) {
    const struct {
        const char* name;
        const char* keys;
        const char* interface;  // the interface's records, or null for the fixture's
        std::vector<std::string> steps;
    } cases[] = {
        {"completed", "Enter idle 13 Esc", nullptr, {"HXFXFER", "KVXCOPY2", "HXFXFER"}},
        {"nothing to post", "Enter Esc", "", {"HXFXFER"}},
        {"stopped in the month reset",
         "Enter !Esc Esc",
         nullptr,
         {"HXFXFER", "KVXCOPY2", "HXFXFER"}},
    };
    for (const auto& c : cases) {
        Scenario scenario;
        loadPostingData(scenario);
        if (c.interface) reload(scenario, "PBTRINT", c.interface);
        writeMenuHandOver(scenario);
        scenario.setKeys(c.keys);
        const std::vector<Step> steps = scenario.runSteps("HXFXFER", {"HXFXFER", "KVXCOPY2"});
        ASSERT_EQ(steps.size(), c.steps.size()) << c.name;
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].program, c.steps[i]) << c.name;
            EXPECT_EQ(steps[i].result.status, 0) << c.name << steps[i].result.err;
            EXPECT_TRUE(steps[i].notes.empty())
                << c.name << ", after " << steps[i].program << ": " << steps[i].notes.front();
        }
    }
}

// Two stations' steps and a writer in a fixed order: the first start (1), the copy (C) and the
// second start (2) of station A or B, a record loaded into the master (L), or the master read
// (R). The station named completes its posting; the other's second start, when it has one, is
// refused with the text given and changes nothing.
struct Interleaving {
    const char* name;
    const char* steps;
    char completes;  // 'A', 'B', or 0 for neither
    const char* refusal;
    enum Master { Posted, PostedWithExtra, ExtraNotPosted } master;
};

const Interleaving Interleavings[] = {
    {"BothCopiesBeforeEitherPosts", "A1 B1 AC BC A2 B2", 'A', NothingToPost.c_str(),
     Interleaving::Posted},
    {"ACopyOfTheMasterThatTheOtherStationPosted", "A1 B1 AC A2 BC B2", 'A', NothingToPost.c_str(),
     Interleaving::Posted},
    {"TheOtherStationPostsFirst", "A1 B1 BC B2 AC A2", 'B', NothingToPost.c_str(),
     Interleaving::Posted},
    {"AWriteBetweenTheCopyAndTheSecondStart", "A1 AC L A2", 0, MasterChanged.c_str(),
     Interleaving::ExtraNotPosted},
    {"AWriteBeforeTheCopy", "A1 L AC A2", 'A', nullptr, Interleaving::PostedWithExtra},
    {"AReportBetweenTheCopyAndTheSecondStart", "A1 AC R A2", 'A', nullptr, Interleaving::Posted},
};

class StepsOfTwoStations : public PostingSteps,
                           public ::testing::WithParamInterface<Interleaving> {};

TEST_P(StepsOfTwoStations, PostTheMonthOnceAndLoseNoWrite) {
    const Interleaving& c = GetParam();
    std::istringstream steps(c.steps);
    std::string loaded;  // the master as the load left it
    for (std::string step; steps >> step;) {
        if (step == "L") {
            ASSERT_EQ(loadExtraRecord().status, 0);
            loaded = dump(one, "THMASTER");
            continue;
        }
        if (step == "R") {
            dump(one, "THMASTER");
            continue;
        }
        const Scenario& station = step[0] == 'A' ? one : two;
        const bool refused = step[1] == '2' && step[0] != c.completes;
        const std::string before = untouchedFiles(one);
        const RunResult result = station.run(step[1] == 'C' ? "KVXCOPY2" : "HXFXFER");
        ASSERT_EQ(result.status, 0) << step << ": " << result.err;
        if (step[1] != '2') continue;
        if (refused) {
            EXPECT_EQ(result.out, "next: VELMENU\n") << step;
            EXPECT_TRUE(shows(station, "EXIT", c.refusal)) << step << station.snapshot("EXIT");
            EXPECT_EQ(untouchedFiles(one), before) << step;
        } else {
            EXPECT_EQ(result.out, "next: LEDGPOST\n") << step << station.snapshot("EXIT");
            EXPECT_TRUE(shows(station, "EXIT", PostedMessage)) << step;
        }
    }
    const std::string master = dump(one, "THMASTER");
    switch (c.master) {
        case Interleaving::Posted:
            EXPECT_EQ(master, posted);
            break;
        case Interleaving::PostedWithExtra:
            EXPECT_EQ(master, posted + ExtraRecordReset + "\n");
            break;
        case Interleaving::ExtraNotPosted:
            EXPECT_EQ(master, loaded);
            EXPECT_NE(master.find(ExtraRecord), std::string::npos) << master;
            EXPECT_NE(dump(one, "PBTRINT"), "");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(PostingSteps, StepsOfTwoStations, ::testing::ValuesIn(Interleavings),
                         [](const auto& info) { return std::string(info.param.name); });

// Station B's copy program runs while station A's second start works on the copy: B's copy
// fails and leaves A's copy alone, and A puts in place the master that it posted. In rounds.
TEST_F(PostingSteps, ACopyIsNotPutInPlaceOfTheOneAPostingWorksOn) {
    for (int round = 0; round < 3; ++round) {
        Scenario a, b;
        loadPostingData(a);
        writeMenuHandOver(a);
        b.joinAsStation(a, "002");
        a.setKeys("Enter post HELD await GO idle 13 Esc");
        b.setKeys(StepKeys);
        ASSERT_EQ(a.run("HXFXFER").out, "next: KVXCOPY2\n");
        ASSERT_EQ(b.run("HXFXFER").out, "next: KVXCOPY2\n");
        ASSERT_EQ(a.run("KVXCOPY2").out, "next: HXFXFER\n");
        // A's second start stops at its first look for a key in the month reset.
        auto second = std::async(std::launch::async, [&a] { return a.run("HXFXFER"); });
        ASSERT_TRUE(awaitFile(a.folder() + "/HELD")) << "round " << round;
        const RunResult copy = b.run("KVXCOPY2");
        writeFile(a.folder() + "/GO", "");
        const RunResult done = second.get();
        EXPECT_EQ(copy.out, "next: HXFXFER\n") << "round " << round << copy.err;
        EXPECT_NE(b.readHandOver().CopyStatus, 0) << "round " << round;
        EXPECT_EQ(done.out, "next: LEDGPOST\n") << "round " << round << done.err;
        EXPECT_EQ(dump(a, "THMASTER"), posted) << "round " << round;
        // B's second start is told that its copy failed, and posts nothing.
        EXPECT_EQ(b.run("HXFXFER").out, "next: VELMENU\n") << "round " << round;
        EXPECT_TRUE(shows(b, "EXIT", UnsuccessfulMessage)) << "round " << round;
        EXPECT_EQ(dump(a, "THMASTER"), posted) << "round " << round;
        EXPECT_EQ(dump(a, "PBTRINT"), "") << "round " << round;
    }
}

}  // namespace

}  // namespace velmo
