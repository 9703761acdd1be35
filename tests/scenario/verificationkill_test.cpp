// A verification killed at each rename and sync of its run, and at random moments of the whole
// chain (the verification, the reindex program and the listing start): afterwards the master
// is whole under its name, old or verified, and the operator's next run completes.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>

#include "support/files/replacejournal.h"
#include "tests/scenario/verificationdata.h"

namespace velmo {

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> Master{
    "00010001001ABCB    1.00       10.00     1.00        10.00",
    "00010001001ABDb    1.00       10.00     1.00        10.00",
    "01000001002XYZN    2.50       25.00     2.50        25.00",
};
const std::string Keys = "\"2\" Enter \"2\" Enter Enter Enter Enter Enter N Enter";

std::string verifiedBytes() {
    return VerificationScenario::recordBytes({Master[0], Master[2]});
}

// After a kill: the next opener of a file of the folder finishes a replacement under way; the
// master is then the old one or the verified one, whole.
void expectWholeMaster(const VerificationScenario& scenario, const std::string& oldBytes) {
    ASSERT_TRUE(finishReplacement(scenario.dataPath()));
    const std::string bytes = scenario.masterBytes();
    EXPECT_TRUE(bytes == oldBytes || bytes == verifiedBytes()) << bytes.size() << " bytes";
}

// What the operator does afterwards: the verification from its options to the reindex.
void verifyAgain(VerificationScenario& scenario) {
    scenario.setEnvironment("KILLAT_CALL", "0");
    scenario.writeStart("1");
    // A new script (its position is kept beside the hand-over file for the same script).
    scenario.setKeys("# again\n" + Keys);
    const RunResult run = scenario.run("HXUCHECK");
    ASSERT_EQ(run.out, "next: KVXREIDX\n") << run.err;
    ASSERT_EQ(scenario.run("KVXREIDX").out, "next: HXUCHECK\n");
    EXPECT_EQ(scenario.masterBytes(), verifiedBytes());
    EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THMASTER"}).status, 0);
}

void useShim(VerificationScenario& scenario, const std::string& name, const std::string& value) {
    scenario.setEnvironment("LD_PRELOAD", VELMO_KILLAT_LIBRARY);
    scenario.setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
    scenario.setEnvironment(name, value);
    scenario.setKeys(Keys);
}

TEST(KilledVerification, AtEachRenameAndSyncLeavesAWholeMasterAndTheNextRunCompletes) {
    VerificationScenario counted;
    counted.loadMaster(Master);
    const std::string oldBytes = counted.masterBytes();
    const std::string countFile = counted.folder() + "/calls";
    useShim(counted, "KILLAT_COUNT", countFile);
    ASSERT_EQ(counted.run("HXUCHECK").out, "next: KVXREIDX\n");
    const int calls = std::stoi(readFile(countFile));
    ASSERT_GT(calls, 3);

    for (int call = 1; call <= calls; ++call) {
        SCOPED_TRACE("killed at call " + std::to_string(call));
        VerificationScenario scenario;
        scenario.loadMaster(Master);
        useShim(scenario, "KILLAT_CALL", std::to_string(call));
        ASSERT_EQ(scenario.run("HXUCHECK").status, 128 + SIGKILL);
        expectWholeMaster(scenario, oldBytes);
        verifyAgain(scenario);
    }
}

TEST(KilledVerification, AtRandomMomentsOfTheChainLeavesAWholeMasterAndTheNextRunCompletes) {
    // The chain run under timeout, which kills it (its programs start each other in place).
    auto runChain = [](VerificationScenario& scenario, double seconds) {
        scenario.writeStart("1");
        scenario.setKeys(Keys);
        return scenario.run(
            "/usr/bin/timeout",
            {"-s", "KILL", std::to_string(seconds), std::string(VELMO_BIN_DIR) + "/HXUCHECK"},
            true);
    };
    double whole = 0;
    std::string oldBytes;
    {
        VerificationScenario timing;
        timing.loadMaster(Master);
        oldBytes = timing.masterBytes();
        const auto start = Clock::now();
        runChain(timing, 60);
        whole = std::chrono::duration<double>(Clock::now() - start).count();
        ASSERT_EQ(timing.masterBytes(), verifiedBytes());
    }
    std::mt19937 random(20261225);
    std::uniform_real_distribution<double> moment(0.001, whole);
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        VerificationScenario scenario;
        scenario.loadMaster(Master);
        runChain(scenario, moment(random));
        expectWholeMaster(scenario, oldBytes);
        verifyAgain(scenario);
    }
}

}  // namespace

}  // namespace velmo
