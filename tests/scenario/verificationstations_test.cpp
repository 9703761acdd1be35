// The verification beside other stations on one data folder: it holds the master from its
// go-ahead to the end of the listing, across the reindex program; a second verification is told
// who holds the file, and a station's write during the run waits or is told, and is never lost.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "tests/scenario/verificationdata.h"

namespace velmo {

namespace {

const std::vector<std::string> Master{
    "00010001001ABCB    1.00       10.00     1.00        10.00",
    "00010001001ABDb    1.00       10.00     1.00        10.00",
    "01000001002XYZN    2.50       25.00     2.50        25.00",
};
const std::string Verified =
    "00010001001ABCB    1.00       10.00     1.00        10.00       \n"
    "01000001002XYZN    2.50       25.00     2.50        25.00       \n";
// A record that another station adds; it passes the tests.
const std::string ExtraRecord = "01000001002ZZZN    1.00       10.00     1.00        10.00";

// Station 001 verifies with the billing status only, stops at the ready message until the
// test lets it go on, and answers no to the listing; or it stops at the listing's question.
const std::string HeldKeys = "\"2\" Enter \"2\" Enter Enter post HELD await GO Enter Enter N Enter";
const std::string ListingKeys =
    "\"2\" Enter \"2\" Enter Enter Enter Enter Enter post HELD await GO N Enter";

struct SecondStation {
    explicit SecondStation(const VerificationScenario& first) {
        scenario.joinAsStation(first, "002", "1");
    }
    Scenario scenario;
};

// Waits until the station has come to the script's `post NAME`.
void waitFor(const Scenario& scenario, const std::string& name) {
    ASSERT_TRUE(awaitFile(scenario.folder() + "/" + name)) << "the station never posted " << name;
}

std::string dumpMaster(const Scenario& scenario) {
    return velmoDataOutput({"dump", scenario.dataPath(), "THMASTER"});
}

class VerificationStations : public ::testing::Test {
  protected:
    void SetUp() override {
        first.loadMaster(Master);
        writeFile(first.folder() + "/extra.txt", ExtraRecord + "\n");
    }
    // The whole chain of station 001, the programs starting each other.
    std::future<RunResult> verifyInChain(const std::string& keys = HeldKeys) {
        first.setKeys(keys);
        return std::async(std::launch::async, [this] { return first.run("HXUCHECK", {}, true); });
    }
    RunResult addExtraRecord() {
        return velmoData({"load", first.dataPath(), "THMASTER", first.folder() + "/extra.txt"});
    }
    VerificationScenario first;
};

TEST_F(VerificationStations, ASecondVerificationIsToldWhichStationIsVerifying) {
    auto chain = verifyInChain();
    SecondStation second(first);
    second.scenario.setKeys("await HELD \"2\" Enter \"2\" Enter Enter snap REFUSED post GO Enter");
    const RunResult refused = second.scenario.run("HXUCHECK");
    chain.get();
    EXPECT_EQ(refused.out, "next: VELMENU\n") << refused.err;
    const std::string screen = second.scenario.snapshot("REFUSED");
    EXPECT_NE(screen.find("THMASTER is held by a verification on station 001: try again later."),
              std::string::npos)
        << screen;
    EXPECT_EQ(dumpMaster(first), Verified);
}

// The hold goes with the reindex program and back: the listing start still holds the master.
TEST_F(VerificationStations, AWriterThatWaitsTooLongIsToldWhoHoldsTheMasterAndAddsNothing) {
    auto chain = verifyInChain(ListingKeys);
    waitFor(first, "HELD");
    const RunResult loaded = addExtraRecord();
    writeFile(first.folder() + "/GO", "");
    chain.get();
    EXPECT_NE(loaded.status, 0);
    EXPECT_NE(loaded.err.find("error 249"), std::string::npos) << loaded.err;
    EXPECT_NE(loaded.err.find("a verification on station 001"), std::string::npos) << loaded.err;
    EXPECT_EQ(dumpMaster(first), Verified);
}

// A write waiting when the run goes on either lands in the verified master or is refused; the
// verified master never misses a write that was reported done.
TEST_F(VerificationStations, AWriterWaitingWhileTheRunGoesOnLosesNothing) {
    auto chain = verifyInChain();
    waitFor(first, "HELD");
    StartedProgram load(std::string(VELMO_BIN_DIR) + "/velmo-data",
                        {"load", first.dataPath(), "THMASTER", first.folder() + "/extra.txt"}, {});
    EXPECT_TRUE(awaitText(load.errorPath(), "waiting for THMASTER"))
        << "the load never came to wait for the verification";
    writeFile(first.folder() + "/GO", "");
    const RunResult loaded = load.finish();
    chain.get();
    const std::string master = dumpMaster(first);
    if (loaded.status == 0) {
        EXPECT_EQ(master, Verified + ExtraRecord + "       \n");
    } else {
        // The master was put in place while the write waited: its index is not there yet.
        EXPECT_EQ(master, Verified) << loaded.err;
    }
    EXPECT_EQ(velmoData({"check", first.dataPath(), "THMASTER"}).status, 0);
}

// Run one program a process, the verification's holds end with each step, and their notes
// with them.
TEST_F(VerificationStations, NoHoldNoteOutlivesAStep) {
    first.writeStart("MENU");
    first.setKeys(verificationKeys("2", "2") + "Enter Enter N Enter");
    const std::vector<Step> steps =
        first.runSteps("HXUCHECK", {"HXUCHECK", "KVXROPTS", "KVXREIDX"});
    std::vector<std::string> programs;
    for (const Step& step : steps) {
        programs.push_back(step.program);
        EXPECT_EQ(step.result.status, 0) << step.program << step.result.err;
        EXPECT_TRUE(step.notes.empty()) << "after " << step.program << ": " << step.notes.front();
    }
    EXPECT_EQ(programs, (std::vector<std::string>{"HXUCHECK", "KVXROPTS", "HXUCHECK", "KVXREIDX",
                                                  "HXUCHECK"}));
    EXPECT_EQ(steps.back().result.out, "next: VELMENU\n");
    EXPECT_EQ(dumpMaster(first), Verified);
}

}  // namespace

}  // namespace velmo
