// The posting run one program a process (VELMO_CHAIN=stop), where the holds end with each step:
// the hold notes go with them.
#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include "tests/scenario/postingdata.h"

namespace velmo {

namespace {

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

}  // namespace

}  // namespace velmo
