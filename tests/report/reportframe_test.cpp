// The report output frame: pages and their headings, the operator's keys while printing, the
// end of a report, and the program that runs next. The frame runs inside RPTFRAME, a small
// report of numbered lines with three heading lines of its own.
#include "report/reportframe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/scenario.h"
#include "tests/kit/tmux.h"

namespace velmo {
namespace {

// Runs RPTFRAME with a prepared hand-over area and compares the report file, printer job, screen
// snapshots and next program with text built here. The expected layout comes from small builders:
// placed lays out the heading lines, pageHeading joins them, numberedLines adds the body, and the
// tests put the form feeds between pages themselves. FrameScenario writes the area in its
// constructor, so options go in there, while keys and environment are set afterwards but before
// run. The real-terminal test starts the program through tmux instead, and the last test calls
// chooseNextProgram directly.
const std::string Program = std::string(VELMO_FIXTURE_DIR) + "/RPTFRAME";

// A line of the given width with texts placed at 1-based columns.
std::string placed(int width, const std::vector<std::pair<int, std::string>>& texts) {
    std::string line(static_cast<size_t>(width), ' ');
    // Replaces as many blanks as the text is long, so the width holds as long as the text ends
    // inside the line; a text that ran past the end would lengthen it.
    for (const auto& [column, text] : texts) line.replace(column - 1, text.size(), text);
    return line;
}

// Heading line 1 of page n for a title that fits (at its centred column) or not (empty).
std::string headingLine1(int page, const std::string& title = "FRAME TEST REPORT") {
    std::vector<std::pair<int, std::string>> texts{{1, "21DEC87  09:30"}, {122, "Page"}};
    const std::string number = std::to_string(page);
    // The number ends at column 130 however many digits it has: page 7 starts at column 130, page
    // 12 at 129.
    texts.emplace_back(131 - static_cast<int>(number.size()), number);
    // Integer division puts an odd blank on the right: the default title of 17 characters gets
    // (130 - 17) / 2 + 1 = column 57. An empty title leaves blanks, so the line stays 130 wide.
    if (!title.empty()) texts.emplace_back((130 - static_cast<int>(title.size())) / 2 + 1, title);
    return placed(130, texts);
}
const std::string HeadingLine2 = placed(130, {{1, "TH"}, {51, "Harbour Lane Advertising Ltd."}});

// Begins with the <START> that FrameScenario sets as page start text. The form feed is left out
// because page 1 has none; tests add it before later pages.
std::string pageHeading(int page, const std::string& title = "FRAME TEST REPORT") {
    return "<START>\r\n" + headingLine1(page, title) + "\r\n" + HeadingLine2 +
           "\r\nOWN HEADING 1\r\nOWN HEADING 2\r\n\r\n";
}

// Both ends are included; a last below first gives an empty text.
std::string numberedLines(int first, int last) {
    std::string text;
    for (int n = first; n <= last; ++n) text += "LINE " + std::to_string(n) + "\r\n";
    return text;
}

class FrameScenario : public Scenario {
  public:
    // The visible markers <START> and <END> show in the report exactly where the page start and
    // report end texts are written. The printer folder is made here because the printer job test
    // reads its job from there.
    explicit FrameScenario(const std::string& options) {
        HandOverArea area = menuArea();
        area.StartCode = "2";
        area.ReportOptions = options;
        area.PageStartText = "<START>";
        area.ReportEndText = "<END>";
        writeHandOver(area);
        ::mkdir((folder() + "/printer").c_str(), 0775);
        // No keys by default; a test that needs some calls setKeys again before run.
        setKeys("");
    }
    std::string reportFile() const { return readFile(dataPath() + "REPORT.001"); }
};

// 120 lines split into 57 + 57 + 6, so the last group still fits on page 3. The form feed after
// <END> closes the report and is not followed by a heading.
TEST(ReportFrame, PagesHoldAtMostSixtyCountedLinesAndOnlyLaterPagesBeginWithTheEject) {
    FrameScenario scenario("lines=120 screen");
    const RunResult result = scenario.run(Program);
    EXPECT_EQ(result.status, 0) << result.err;
    // Three heading lines are counted: 57 lines fill a page.
    const std::string expected = pageHeading(1) + numberedLines(1, 57) + "\f" + pageHeading(2) +
                                 numberedLines(58, 114) + "\f" + pageHeading(3) +
                                 numberedLines(115, 120) + "LAST GROUP\r\n<END>\f\r\n";
    EXPECT_EQ(scenario.reportFile(), expected);
}

// 57 lines and the three counted heading lines make exactly 60, which leaves no room for the last
// group.
TEST(ReportFrame, LastGroupThatDoesNotFitBeginsANewPage) {
    FrameScenario scenario("lines=57 screen");
    scenario.run(Program);
    EXPECT_EQ(scenario.reportFile(), pageHeading(1) + numberedLines(1, 57) + "\f" + pageHeading(2) +
                                         "LAST GROUP\r\n<END>\f\r\n");
}

TEST(ReportFrame, NothingReportedPrintsTheNoRecordsLineAndStillTheLastGroup) {
    FrameScenario scenario("lines=0 screen");
    scenario.run(Program);
    EXPECT_EQ(scenario.reportFile(), pageHeading(1) +
                                         "***** THERE ARE NO RECORDS TO PRINT *****\r\n"
                                         "LAST GROUP\r\n<END>\f\r\n");
}

// On a real terminal Esc typed while the report prints stops it there too, however often the
// report asks the keyboard.
TEST(ReportFrame, EscTypedOnARealTerminalWhilePrintingStopsTheReport) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    const std::string lines = "20000000";
    FrameScenario scenario("lines=" + lines + " screen");
    const std::string status = scenario.folder() + "/status";
    TmuxSession tmux(scenario.folder());
    tmux.start("env -u VELMO_KEYS VELMO_HANDOVER=" + scenario.handOverPath() +
               " VELMO_TERMINAL=curses VELMO_CHAIN=stop " + Program + "; echo $? >" + status);
    tmux.awaitText("Press <F10> to suspend printing.");
    tmux.sendKey("Escape");
    EXPECT_EQ(awaitLine(status), "0\n");
    const std::string report = scenario.reportFile();
    EXPECT_NE(report.find("*****  PRINTING TERMINATED BY THE OPERATOR *****"), std::string::npos);
    EXPECT_EQ(report.find("LINE " + lines + "\r\n"), std::string::npos);
}

// The 160 characters break after 154, leaving 6 for the next line. The long line does not count as
// a record, so the no-records line still follows.
TEST(ReportFrame, LineLongerThanTheOutputWidthGoesOnInANewLine) {
    // Given whole, and put together in the output itself.
    for (const std::string way : {"", " made"}) {
        FrameScenario scenario("lines=0 long=160 screen" + way);
        scenario.run(Program);
        EXPECT_EQ(scenario.reportFile(), pageHeading(1) + std::string(154, 'W') + "\r\n" +
                                             std::string(6, 'W') + "\r\n" +
                                             "***** THERE ARE NO RECORDS TO PRINT *****\r\n"
                                             "LAST GROUP\r\n<END>\f\r\n")
            << way;
    }
}

TEST(ReportFrame, TitleIsLeftOutOfTheHeadingWhenItDoesNotFit) {
    struct Case {
        int length;
        bool shown;
    };
    // 98 characters start at column 17; 100 would start at 16, left of margin + 16; 112 would
    // end beyond column 120.
    for (const Case c : {Case{98, true}, Case{100, false}, Case{112, false}}) {
        const std::string title(static_cast<size_t>(c.length), 'X');
        FrameScenario scenario("lines=1 screen title=" + title);
        scenario.run(Program);
        const std::string report = scenario.reportFile();
        // Only the part before the report's own headings is compared. A title left out is replaced
        // by blanks, so the position found in the report also fits the expected heading.
        EXPECT_EQ(report.substr(0, report.find("OWN HEADING")),
                  pageHeading(1, c.shown ? title : "").substr(0, report.find("OWN HEADING")))
            << c.length;
    }
}

TEST(ReportFrame, EscWhilePrintingEndsWithTheTerminatedTextAndTheOptions) {
    FrameScenario scenario("lines=20 screen");
    scenario.setKeys("idle 3 !Esc");
    EXPECT_EQ(scenario.run(Program).out, "next: KVXROPTS\n");
    EXPECT_EQ(scenario.reportFile(),
              pageHeading(1) + numberedLines(1, 4) +
                  "*****  PRINTING TERMINATED BY THE OPERATOR *****<END>\f\r\n");
}

TEST(ReportFrame, SuspendedPrintingIgnoresEscAndGoesOnAfterF10) {
    FrameScenario scenario("lines=5 screen");
    // The second key check meets F10. Had the later Esc been obeyed, the report would lack its
    // last group and the next program would be KVXROPTS.
    scenario.setKeys("idle !F10 snap SUSPENDED Esc Enter F10 snap GOING");
    EXPECT_EQ(scenario.run(Program).out, "next: KVXDISPL\n");
    EXPECT_EQ(scenario.reportFile(),
              pageHeading(1) + numberedLines(1, 5) + "LAST GROUP\r\n<END>\f\r\n");
    const std::string suspended = scenario.snapshot("SUSPENDED");
    EXPECT_NE(suspended.find("Press <F10> to continue printing."), std::string::npos) << suspended;
    const std::string going = scenario.snapshot("GOING");
    EXPECT_NE(going.find("Press <F10> to suspend printing.  Press <Esc> to terminate printing."),
              std::string::npos)
        << going;
    // Esc and Enter while suspended are ignored without the bell.
    EXPECT_NE(scenario.snapshot("EXIT").find("bells 0"), std::string::npos);
}

TEST(ReportFrame, PrinterJobHoldsTheWholeReport) {
    FrameScenario scenario("lines=3");
    EXPECT_EQ(scenario.run(Program).out, "next: VELMENU\n");
    const std::string expected = pageHeading(1) + numberedLines(1, 3) + "LAST GROUP\r\n<END>\f\r\n";
    std::string job;
    // Looks through the folder so that the test need not know the job's file name; with no job the
    // text stays empty and the comparison fails.
    for (const auto& entry : std::filesystem::directory_iterator(scenario.folder() + "/printer")) {
        job = readFile(entry.path());
    }
    EXPECT_EQ(job, expected);
}

TEST(ReportFrame, PrinterFailureAnsweredWithEscGoesToTheMenuWithoutAnErrorReport) {
    FrameScenario scenario("lines=3 part");
    // A command as destination: false exits with status 1, so the job fails and the question waits
    // for the Esc below.
    scenario.setEnvironment("VELMO_PRINTER", "|false");
    scenario.setKeys("Esc");
    const RunResult result = scenario.run(Program);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "next: VELMENU\n");
    EXPECT_EQ(scenario.snapshot("EXIT").find("ERROR"), std::string::npos);
}

// A printer that fails until it is put right while its failure waits: Enter before that shows
// the failure again, Enter after it goes on with the line that failed, and the printer has every
// line once.
TEST(ReportFrame, PrinterPutRightGoesOnWithTheLineThatFailedAndLosesNone) {
    struct Case {
        const char* fault;
        std::string destination;  // "@" stands for the scenario's folder
        std::function<void(const std::string& folder)> putRight;
        std::function<std::string(const std::string& folder)> printed;
    };
    const auto onlyJob = [](const std::string& folder) {
        std::string job;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_TRUE(job.empty()) << "a second job " << entry.path();
            job = readFile(entry.path());
        }
        return job;
    };
    const Case cases[] = {
        {"printer folder missing", "@/later/",
         [](const std::string& folder) { ::mkdir((folder + "/later").c_str(), 0775); },
         [&](const std::string& folder) { return onlyJob(folder + "/later"); }},
        {"folder of the printer file missing", "@/spool/lpt.prn",
         [](const std::string& folder) { ::mkdir((folder + "/spool").c_str(), 0775); },
         [](const std::string& folder) { return readFile(folder + "/spool/lpt.prn"); }},
        {"printer command failing", "|@/lpt",
         [](const std::string& folder) { writeFile(folder + "/fixed", ""); },
         [](const std::string& folder) { return readFile(folder + "/printed"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        FrameScenario scenario("lines=100");
        const std::string folder = scenario.folder();
        std::string destination = c.destination;
        destination.replace(destination.find('@'), 1, folder);
        scenario.setEnvironment("VELMO_PRINTER", destination);
        // The command takes every job and fails it until it is fixed, so that the failure comes
        // when the job is closed, at the report's end, however soon the command ends. (A
        // command that ends unread fails a write or the close, as the machine runs it.)
        writeFile(folder + "/lpt", "#!/bin/sh\nif [ -e " + folder + "/fixed ]; then cat >>" +
                                       folder + "/printed; else cat >/dev/null; exit 1; fi\n");
        std::filesystem::permissions(folder + "/lpt", std::filesystem::perms::owner_all);
        scenario.setKeys("Enter snap AGAIN post again await ready Enter");
        std::thread repairer([&] {
            EXPECT_TRUE(awaitFile(folder + "/again"));
            c.putRight(folder);
            writeFile(folder + "/ready", "");
        });
        const RunResult result = scenario.run(Program);
        repairer.join();
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "next: VELMENU\n");
        EXPECT_NE(scenario.snapshot("AGAIN").find("Printer error."), std::string::npos)
            << scenario.snapshot("AGAIN");
        EXPECT_EQ(c.printed(folder), pageHeading(1) + numberedLines(1, 57) + "\f" + pageHeading(2) +
                                         numberedLines(58, 100) + "LAST GROUP\r\n<END>\f\r\n");
    }
}

TEST(ReportFrame, NextProgramFollowsTheRulesInOrder) {
    struct Case {
        ReportOutcome outcome;
        const char* started;
        const char* nextProgram;  // afterwards ("-" unchanged)
    };
    // Row order mirrors precedence: aborted beats terminated, and terminated beats a whole printed
    // range. A partial range on the printer goes back to the options, while screen output goes to
    // the display for whole and partial ranges alike, with the options to follow.
    const Case cases[] = {
        // aborted, terminated, printer, whole range, screen
        {{true, true, false, false, true}, "VELMENU", "-"},
        {{false, true, true, true, false}, "KVXROPTS", "-"},
        {{false, false, true, true, false}, "VELMENU", "-"},
        {{false, false, true, false, false}, "KVXROPTS", "KVXROPTS"},
        {{false, false, false, true, true}, "KVXDISPL", "KVXROPTS"},
        {{false, false, false, false, true}, "KVXDISPL", "KVXROPTS"},
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so a "-" left afterwards proves that the call did not touch
        // it.
        std::string next = "-";
        EXPECT_EQ(chooseNextProgram(c.outcome, "VELMENU", next), c.started);
        EXPECT_EQ(next, c.nextProgram);
    }
}

}  // namespace
}  // namespace velmo
