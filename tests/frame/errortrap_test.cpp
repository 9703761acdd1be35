// The start-up checks, the error trap, its exit step and the second-level trap, through the
// frame test program run headless.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/kit/scenario.h"

namespace velmo {
namespace {

const std::string FrameTest = std::string(VELMO_FIXTURE_DIR) + "/FRAMETST";

bool shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

TEST(StartUp, EmptyStartCodeReportsError245ThenTakesTheExitStep) {
    for (const char* report : {"0", "1"}) {
        Scenario scenario;
        HandOverArea area = scenario.menuArea();
        area.StartCode.clear();
        scenario.writeHandOver(area);
        scenario.setEnvironment("FRAMETST_REPORT", report);
        scenario.setKeys("snap REPORT Enter");
        const RunResult result = scenario.run(FrameTest);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "next: VELMENU\n");
        EXPECT_TRUE(shows(scenario.snapshot("REPORT"), "ERROR 245")) << scenario.snapshot("REPORT");
    }
}

TEST(StartUp, MissingHandOverFileGivesTheEmptyAreaAndError245) {
    Scenario scenario;
    scenario.setKeys("snap REPORT x");
    const RunResult result = scenario.run(FrameTest);
    EXPECT_EQ(result.out, "next: VELMENU\n");
    EXPECT_TRUE(shows(scenario.snapshot("REPORT"), "ERROR 245"));
}

TEST(StartUp, DamagedHandOverFileIsNamedWithItsLine) {
    Scenario scenario;
    writeFile(scenario.handOverPath(), "StartCode=MENU\nHistoryInstalled=lots\n");
    const RunResult result = scenario.run(FrameTest);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(shows(result.err, scenario.handOverPath())) << result.err;
    EXPECT_TRUE(shows(result.err, "line 2")) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(StartUp, StationIdentifierUnfitForFileNamesIsRefused) {
    for (const char* station : {"0/1", "..1", " 01", "0 1"}) {
        Scenario scenario;
        HandOverArea area = scenario.menuArea();
        area.ParamBlock.replace(1, 3, station);
        scenario.writeHandOver(area);
        scenario.setKeys("Enter");
        const RunResult result = scenario.run(FrameTest);
        EXPECT_EQ(result.status, 2) << station;
        EXPECT_TRUE(shows(result.err, "station identifier")) << result.err;
        EXPECT_EQ(result.out, "");
    }
    Scenario scenario;
    HandOverArea area = scenario.menuArea();
    area.ParamBlock.replace(1, 3, "A1 ");
    scenario.writeHandOver(area);
    scenario.setKeys("Enter");
    EXPECT_EQ(scenario.run(FrameTest).out, "next: VELMENU\n");
}

TEST(Frame, CompanyNameCodeZeroCharactersShowAsBlanks) {
    Scenario scenario;
    HandOverArea area = scenario.menuArea();
    area.ParamBlock.replace(129, 30,
                            std::string("Harbour\0Lane\0\0Ltd.", 18) + std::string(12, '\0'));
    scenario.writeHandOver(area);
    scenario.setKeys("snap FRAME Enter");
    scenario.run(FrameTest);
    const std::string screen = scenario.snapshot("FRAME");
    EXPECT_EQ(screen.substr(0, 22), " Harbour Lane  Ltd.   ") << screen;
    EXPECT_TRUE(shows(screen.substr(0, 81), "Station 001"));
}

TEST(Chain, NextProgramThatIsNotAProgramNameIsNeverStarted) {
    for (const char* name : {"../../bin/sh", "TOOLONGNAME", "", "HXPSTAF.X"}) {
        Scenario scenario;
        HandOverArea area = scenario.menuArea();
        area.ReportOptions = std::string("next=") + name;
        scenario.writeHandOver(area);
        scenario.setKeys("Enter snap REPORT Enter");
        const RunResult result = scenario.run(FrameTest);
        EXPECT_TRUE(shows(scenario.snapshot("REPORT"), "ERROR 53")) << name;
        // The exit step then starts the menu instead.
        EXPECT_EQ(result.out, "next: VELMENU\n") << name;
    }
}

// The text lines inside the error window of a screen, from column 12, without trailing blanks.
std::vector<std::string> windowLines(const std::string& screen) {
    const std::string side = "\u2551";  // the window's sides
    std::vector<std::string> lines;
    std::istringstream rows(screen);
    for (std::string row; std::getline(rows, row);) {
        const size_t left = row.find(side);
        if (left == std::string::npos) continue;
        const size_t right = row.find(side, left + side.size());
        if (right == std::string::npos) continue;
        const std::string inside =
            row.substr(left + side.size() + 1, right - left - side.size() - 1);
        lines.push_back(inside.substr(0, inside.find_last_not_of(' ') + 1));
    }
    return lines;
}

// Every line of the error window fits it: a long meaning or file name goes on in the next line
// under its value, and the window grows to hold them.
TEST(ErrorReport, LinesThatDoNotFitTheWindowWrap) {
    struct Case {
        const char* options;
        std::vector<std::string> lines;  // the window's text lines, from column 12
    };
    const Case cases[] = {
        {"raise=230 file=THMASTER operation=12",
         {"ERROR 230: Index file damaged or not matching its data", "           file", "",
          "File:       THMASTER", "Operation:  12 (first)", "Status:     0    Detail: 0",
          "Station:    001", ""}},
        {"raise=70 file=/srv/velmo/agency-data/harbour-lane/month-end/REPORT.001 operation=77",
         {"ERROR 70: Disk or file write-protected", "",
          "File:       /srv/velmo/agency-data/harbour-lane/month-end/", "            REPORT.001",
          "Operation:  77 (write)", "Status:     0    Detail: 0", "Station:    001", ""}},
        {"raise=62 file=PBTRCTL.DAT operation=76",
         {"ERROR 62: Input past end of file", "", "File:       PBTRCTL.DAT",
          "Operation:  76 (read)", "Status:     0    Detail: 0", "Station:    001", ""}},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        HandOverArea area = scenario.menuArea();
        area.ReportOptions = c.options;
        scenario.writeHandOver(area);
        scenario.setKeys("snap REPORT Enter");
        EXPECT_EQ(scenario.run(FrameTest).out, "next: VELMENU\n") << c.options;
        const std::string screen = scenario.snapshot("REPORT");
        const std::vector<std::string> shown = windowLines(screen);
        std::vector<std::string> expected = c.lines;
        // Centred on the screen: from column 28.
        expected.push_back(std::string(16, ' ') + "Press any key to continue.");
        EXPECT_EQ(shown, expected) << c.options << "\n" << screen;
    }
}

struct ExitCase {
    const char* name;
    const char* options;
    const char* keys;
    bool chainStopped;  // VELMO_CHAIN=stop, or a real start from the fixture folder (no menu there)
    int status;
    const char* out;
    const char* lastScreenShows;
};

// In a report program: the first attempt closes the files and starts the menu; after a failure,
// any key but Esc closes everything without checks and starts the menu; Esc ends at once; a
// third attempt gives up.
TEST(ErrorTrap, ExitAttemptsOfAReportProgram) {
    const ExitCase cases[] = {
        {"first attempt works", "raise=61", "snap REPORT Enter", true, 0, "next: VELMENU\n",
         "ERROR 61"},
        {"second attempt after a key", "raise=61 closefail=1", "Enter snap SECOND x", true, 0,
         "next: VELMENU\n", "any other key"},
        {"Esc ends at once", "raise=61 closefail=1", "Enter Esc", true, 1, "", ""},
        {"third attempt gives up", "raise=61 closefail=1", "Enter x x", false, 1, "",
         "*** CANNOT RECOVER FROM ERRORS.  RETURNING TO DOS. ***"},
    };
    for (const ExitCase& c : cases) {
        Scenario scenario;
        HandOverArea area = scenario.menuArea();
        area.ReportOptions = c.options;
        scenario.writeHandOver(area);
        scenario.setEnvironment("FRAMETST_REPORT", "1");
        scenario.setKeys(c.keys);
        const RunResult result = scenario.run(FrameTest, {}, !c.chainStopped);
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.name;
        const auto names = scenario.snapshotNames();
        ASSERT_FALSE(names.empty()) << c.name;
        const std::string shown = scenario.snapshot(names[names.size() > 1 ? names.size() - 2 : 0]);
        const std::string last = scenario.snapshot("EXIT");
        EXPECT_TRUE(shows(shown + last, c.lastScreenShows)) << c.name << "\n" << shown << last;
    }
}

// The other programs count no attempts: the exit step is tried as often as the operator asks.
TEST(ErrorTrap, OtherProgramsRetryTheExitStepWithoutLimit) {
    Scenario scenario;
    HandOverArea area = scenario.menuArea();
    area.ReportOptions = "raise=72 closefail=4";
    scenario.writeHandOver(area);
    scenario.setKeys("Enter x x x x");
    const RunResult result = scenario.run(FrameTest);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "next: VELMENU\n");
}

}  // namespace
}  // namespace velmo
