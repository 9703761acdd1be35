// The posting beside other stations on one data folder: a second posting is told that one is
// running, a writer waits for the posting and its write lands in the posted files (or it is
// told after a bounded wait), and in rounds with free timing nothing is posted twice or lost.
#include <gtest/gtest.h>

#include <future>
#include <random>
#include <thread>

#include "tests/scenario/postingdata.h"

namespace velmo {

namespace {

// A second station on the first one's data folder, meeting it in the first one's sync folder.
struct SecondStation {
    explicit SecondStation(const Scenario& first) { scenario.joinAsStation(first, "002"); }
    Scenario scenario;
};

// The whole chain of station 001 from the first start of the posting to the ledger stand-in.
std::future<RunResult> postInChain(const Scenario& scenario, const std::string& keys) {
    scenario.setKeys(keys);
    return std::async(std::launch::async,
                      [&scenario] { return scenario.run("HXFXFER", {}, true); });
}

// The dump is in key order: the extra record's client 0999 sorts after every fixture key.
std::string withExtraRecord(const std::string& dumpText, const std::string& record = ExtraRecord) {
    return dumpText + record + "\n";
}

// Waits until the station has come to the script's `post NAME`.
void waitFor(const Scenario& scenario, const std::string& name) {
    ASSERT_TRUE(awaitFile(scenario.folder() + "/" + name)) << "the station never posted " << name;
}

class PostingStations : public ::testing::Test {
  protected:
    void SetUp() override {
        loadPostingData(first);
        writeMenuHandOver(first);
        posted = readFile(postingFile("golden/master_posted.txt"));
    }
    Scenario first;
    std::string posted;
};

TEST_F(PostingStations, ASecondPostingIsToldWhichStationIsPosting) {
    // Station 001 stops at its first check for a key in the month reset, its files held.
    auto chain = postInChain(first, "Enter post HELD await TOLD idle 13 Esc");
    SecondStation second(first);
    second.scenario.setKeys("await HELD Enter snap REFUSED post TOLD Esc");
    const RunResult refused = second.scenario.run("HXFXFER");
    const RunResult done = chain.get();

    EXPECT_EQ(refused.out, "next: VELMENU\n") << refused.err;
    const std::string screen = second.scenario.snapshot("REFUSED");
    EXPECT_NE(screen.find("THMASTER is held by a posting on station 001: try again later."),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Time History posting was unsuccessful."), std::string::npos);
    EXPECT_NE(first.snapshot("END OF KEYS").find("Ledger"), std::string::npos) << done.err;
    EXPECT_EQ(dump(first, "THMASTER"), posted);
    EXPECT_EQ(dump(first, "PBTRINT"), "");
}

TEST_F(PostingStations, AWriterWaitsForThePostingAndItsRecordLandsInThePostedMaster) {
    auto chain = postInChain(first, "Enter post HELD await GO idle 13 Esc");
    const std::string extra = first.folder() + "/extra.txt";
    writeFile(extra, ExtraRecord + "\n");
    // The load opens the old master while the posting holds it; its add waits, the posting
    // goes on, and the add is made in the master that the posting put in place.
    waitFor(first, "HELD");
    StartedProgram load(std::string(VELMO_BIN_DIR) + "/velmo-data",
                        {"load", first.dataPath(), "THMASTER", extra}, {});
    EXPECT_TRUE(awaitText(load.errorPath(), "waiting for THMASTER"))
        << "the load never came to wait for the posting";
    writeFile(first.folder() + "/GO", "");
    const RunResult loaded = load.finish();
    chain.get();
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(dump(first, "THMASTER"), withExtraRecord(posted));
}

TEST_F(PostingStations, AWriterThatWaitsTooLongIsToldWhoHoldsTheFileAndChangesNothing) {
    auto chain = postInChain(first, "Enter post HELD await GO idle 13 Esc");
    const std::string extra = first.folder() + "/extra.txt";
    writeFile(extra, "99990001001007  1.00B    10.00          000010\n");
    waitFor(first, "HELD");
    const RunResult loaded = velmoData({"load", first.dataPath(), "PBTRINT", extra});
    writeFile(first.folder() + "/GO", "");
    chain.get();
    EXPECT_NE(loaded.status, 0);
    EXPECT_NE(loaded.err.find("error 249"), std::string::npos) << loaded.err;
    EXPECT_NE(loaded.err.find("a posting on station 001"), std::string::npos) << loaded.err;
    EXPECT_EQ(dump(first, "THMASTER"), posted);
    EXPECT_EQ(dump(first, "PBTRINT"), "");
}

// The posted master as the zeroing leaves it: each record's month, character for character, as
// its year to date, with a blank after it.
std::string zeroed(const std::string& dumpText) {
    std::string text = dumpText;
    for (size_t line = 0; line < text.size(); line = text.find('\n', line) + 1) {
        text.replace(line + 35, 9, text.substr(line + 15, 8) + " ");
        text.replace(line + 44, 13, text.substr(line + 23, 12) + " ");
    }
    return text;
}

// Station 002 starts the zeroing just before the posting on station 001 puts its new master in
// place: the zeroing's first read waits for the posting, and every record of the posted master
// is zeroed. In rounds.
TEST_F(PostingStations, AZeroingStartedAsThePostingEndsZeroesEveryRecordOfThePostedMaster) {
    for (int round = 0; round < 5; ++round) {
        Scenario one;
        loadPostingData(one);
        writeMenuHandOver(one);
        SecondStation two(one);
        // The posting stops at its last look for a key before the end, holding its files.
        auto chain = postInChain(one, "Enter idle 12 post LAST await ZEROING idle Esc");
        // The zeroing's script ends with its wait: its completion message waits as END OF KEYS.
        two.scenario.setKeys("await LAST F9 post ZEROING");
        const RunResult zeroing = two.scenario.run("HXUYREND");
        chain.get();
        EXPECT_EQ(zeroing.status, 3) << "round " << round << zeroing.err;
        const std::string done = two.scenario.snapshot("END OF KEYS");
        EXPECT_NE(done.find("Time history history file updated."), std::string::npos)
            << "round " << round << done;
        EXPECT_EQ(dump(one, "THMASTER"), zeroed(posted)) << "round " << round;
    }
}

// Free timing: station 001 posts, station 002 starts a posting too and a load adds a record to
// the master, each after a random pause. Every transaction is posted exactly once and the
// load's record is in the master whenever the load reported success: as loaded when it came
// after the posting, with its month reset when the posting's copy of the master took it in.
TEST_F(PostingStations, InRoundsWithFreeTimingNothingIsPostedTwiceOrLost) {
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> pause(0, 400);
    for (int round = 0; round < 20; ++round) {
        Scenario one;
        loadPostingData(one);
        writeMenuHandOver(one);
        SecondStation two(one);
        const std::string extra = one.folder() + "/extra.txt";
        writeFile(extra, ExtraRecord + "\n");
        two.scenario.setKeys("Enter Esc Esc Esc");

        auto chain = postInChain(one, "Enter idle 13 Esc");
        const int secondPause = pause(random), loadPause = pause(random);
        auto other = std::async(std::launch::async, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(secondPause));
            return two.scenario.run("HXFXFER", {}, true);
        });
        auto load = std::async(std::launch::async, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(loadPause));
            return velmoData({"load", one.dataPath(), "THMASTER", extra});
        });
        chain.get();
        other.get();
        const RunResult loaded = load.get();

        const std::string master = dump(one, "THMASTER");
        const bool added = master.find(ExtraRecord.substr(0, 15)) != std::string::npos;
        EXPECT_EQ(added, loaded.status == 0) << "round " << round << ": " << loaded.err;
        if (added) {
            EXPECT_TRUE(master == withExtraRecord(posted) ||
                        master == withExtraRecord(posted, ExtraRecordReset))
                << "round " << round << ":\n"
                << master;
        } else {
            EXPECT_EQ(master, posted) << "round " << round;
        }
        EXPECT_EQ(dump(one, "PBTRINT"), "") << "round " << round;
        EXPECT_EQ(dump(one, "THRUNCTL"), readFile(postingFile("golden/runcontrol_posted.txt")))
            << "round " << round;
    }
}

}  // namespace

}  // namespace velmo
