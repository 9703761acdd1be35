// A station whose write waits for the master while another station's verification holds it:
// it says for whom it waits, the keys typed meanwhile answer nothing, and when the hold outlasts
// the wait, error 249 names the holder and nothing is written.
#include <gtest/gtest.h>

#include <future>

#include "tests/programs/hxehourdata.h"

namespace velmo {
namespace {

// The row of a snapshot (from 1).
std::string rowOf(const std::string& snapshot, int row) {
    std::size_t at = 0;
    for (int i = 1; i < row; ++i) at = snapshot.find('\n', at) + 1;
    return snapshot.substr(at, snapshot.find('\n', at) - at);
}

// The bells of a snapshot, from its cursor line.
int bellsOf(const std::string& snapshot) {
    const std::size_t at = snapshot.rfind(" bells ");
    return at == std::string::npos ? -1 : std::stoi(snapshot.substr(at + 7));
}

// Station 001 verifies with the billing status only and stops at the ready message, holding the
// master, until the test lets it go on; it then answers no to the listing.
const std::string HolderKeys =
    "\"2\" Enter \"2\" Enter Enter post HELD await GO Enter Enter N Enter";

struct Writer {
    const char* program;
    const char* keys;  // up to the write that waits
};

// After the write begins to wait: a look at the screen, a key typed ahead, and the script ends,
// so that the error report, should it wait for a key, shows as END OF KEYS.
const std::string DuringTheWait = " snap WAITING !x post WAITING";

const Writer Writers[] = {
    // Lindqvist's record found, its current month hours changed to 20 and saved.
    {"HXEHOUR", "await HELD F4 \"2\" F9 F2 Enter Enter Enter Enter Enter \"20\" F9"},
    {"HXUYREND", "await HELD F9"},
};

class HoldWait : public ::testing::TestWithParam<Writer> {
  protected:
    void SetUp() override {
        loadMaintenanceData(holder);
        HandOverArea area = holder.menuArea();
        area.StartCode = "1";
        holder.writeHandOver(area);
        writer.joinAsStation(holder, "002");
    }
    Scenario holder, writer;
};

TEST_P(HoldWait, ShowsWhoHoldsTheFileDropsTheKeysAndEndsWithTheHolderNamed) {
    const Writer& w = GetParam();
    const std::string master = dumpOf(holder, "THMASTER");
    holder.setKeys(HolderKeys);
    auto verification =
        std::async(std::launch::async, [this] { return holder.run("HXUCHECK", {}, true); });
    writer.setKeys(w.keys + DuringTheWait);
    const RunResult refused = writer.run(w.program);
    // The verification goes on only once the writer has given up.
    writeFile(holder.folder() + "/GO", "");
    verification.get();

    const std::string waiting = writer.snapshot("WAITING");
    EXPECT_EQ(rowOf(waiting, 25),
              "       Waiting for THMASTER: it is held by a verification on station 001.       ")
        << waiting;
    // The key typed during the wait was dropped with the bell: the error report waited for
    // another, which the script did not have.
    EXPECT_EQ(refused.status, 3) << refused.err;
    const std::string error = writer.snapshot("END OF KEYS");
    EXPECT_NE(error.find("ERROR 249: File held by a run on another station"), std::string::npos)
        << error;
    EXPECT_NE(error.find("THMASTER is held by a verification on station 001"), std::string::npos)
        << error;
    EXPECT_EQ(bellsOf(error), bellsOf(waiting) + 2) << error;  // the dropped key, the report
    EXPECT_EQ(dumpOf(holder, "THMASTER"), master);
    EXPECT_EQ(readFile(holder.dataPath() + "THDAUDT.DAT"), "");  // no change in the trail
    EXPECT_EQ(velmoData({"check", holder.dataPath(), "THMASTER"}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(HoldWait, HoldWait, ::testing::ValuesIn(Writers),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace velmo
