// The report options program and the report display, on their own and between the report's
// runs: answers typed and edited, refused keys, Esc to the menu, paging and sideways scrolling.
#include <gtest/gtest.h>

#include "tests/scenario/reportdata.h"

namespace velmo {
namespace {

// The hand-over area as the employee report leaves it before asking for its options.
class OptionsScenario : public Scenario {
  public:
    OptionsScenario() {
        HandOverArea area = menuArea();
        area.StartCode = "2";
        area.ProgramName = "HXPSTAF";
        area.NextProgram = "HXPSTAF";
        area.ProgramTitle = "Print Employee Time History Report";
        writeHandOver(area);
    }
};

TEST(ReportOptions, AnswersFillTheEmployeeReportOptionsAndStartTheReport) {
    struct Case {
        const char* keys;
        const char* options;
    };
    const Case cases[] = {
        {"Enter Enter Enter", "      P"},
        {"\"abc\" Tab Tab \"s\" Enter", "ABC   S"},
        // Short codes are zero-filled on the left, as the files hold them.
        {"\"7\" Enter \"12\" Enter Enter", "007012P"},
        // The keys of the data-entry fields: Bksp, the arrows, Home, End and Del edit within a
        // field; BackTab and Up go back a field, Down on; F9 prints from any field.
        {"\"abx\" Bksp \"c\" Left Left Right Enter \"abd\" BackTab Enter Enter Enter", "ABCABDP"},
        {"\"abc\" Home Del Del Del Down \"xyz\" Home \"w\" End Bksp Enter \"s\" Up Up Enter Enter "
         "Enter",
         "   0WYS"},
        {"\"ab\" F9", "0AB   P"},
    };
    for (const Case& c : cases) {
        OptionsScenario scenario;
        scenario.setKeys(c.keys);
        const RunResult result = scenario.run("KVXROPTS");
        EXPECT_EQ(result.out, "next: HXPSTAF\n") << c.keys << result.err;
        EXPECT_EQ(scenario.readHandOver().ReportOptions, c.options) << c.keys;
    }
}

// The screen starts from the answers of the report's last run; answers of another report (of
// another length) or values a field would not take are not answers to it.
TEST(ReportOptions, TheScreenStartsFromTheAnswersOfTheLastRun) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABCABDS", "ABCABDS"},
        {"N  0042      S", "      P"},
        {"A*CABDS", "   ABDS"},
    };
    for (const auto& [last, options] : cases) {
        OptionsScenario scenario;
        HandOverArea area = scenario.readHandOver();
        area.ReportOptions = last;
        scenario.writeHandOver(area);
        scenario.setKeys("Enter Enter Enter");
        EXPECT_EQ(scenario.run("KVXROPTS").out, "next: HXPSTAF\n") << last;
        EXPECT_EQ(scenario.readHandOver().ReportOptions, options) << last;
    }
}

TEST(ReportOptions, RefusedValuesAndKeysRingTheBellAndAreNamed) {
    OptionsScenario scenario;
    // "*" is no code character (named when the field is left), a fourth character does not fit,
    // F5 is no editing key, "x" is no output choice.
    scenario.setKeys(
        "\"*bcd\" Enter snap CODE \"abc\" F5 Tab Tab \"x\" Enter snap CHOICE \"s\" Enter");
    EXPECT_EQ(scenario.run("KVXROPTS").out, "next: HXPSTAF\n");
    EXPECT_EQ(scenario.readHandOver().ReportOptions, "ABC   S");
    EXPECT_NE(scenario.snapshot("CODE").find("A code is letters and digits."), std::string::npos)
        << scenario.snapshot("CODE");
    EXPECT_NE(scenario.snapshot("CODE").find("bells 2"), std::string::npos)
        << scenario.snapshot("CODE");
    EXPECT_NE(scenario.snapshot("CHOICE").find("The answer is one of SP."), std::string::npos)
        << scenario.snapshot("CHOICE");
    EXPECT_NE(scenario.snapshot("CHOICE").find("bells 4"), std::string::npos)
        << scenario.snapshot("CHOICE");
}

TEST(ReportOptions, LastCodeBeforeTheFirstIsRefusedWithAClearWord) {
    OptionsScenario scenario;
    scenario.setKeys("\"xyz\" Tab \"abc\" Tab Enter snap REFUSED \"   \" Tab Enter");
    EXPECT_EQ(scenario.run("KVXROPTS").out, "next: HXPSTAF\n");
    EXPECT_NE(scenario.snapshot("REFUSED").find("The last code comes before the first code."),
              std::string::npos)
        << scenario.snapshot("REFUSED");
    EXPECT_EQ(scenario.readHandOver().ReportOptions, "XYZ   P");
}

TEST(ReportOptions, ScreenShowsTheReportsQuestionsAndEscStartsTheMenu) {
    OptionsScenario scenario;
    scenario.setKeys("snap OPTIONS Esc");
    EXPECT_EQ(scenario.run("KVXROPTS").out, "next: VELMENU\n");
    const std::string screen = scenario.snapshot("OPTIONS");
    for (const char* text : {"Print Employee Time History Report", "First employee code",
                             "Last employee code", "Output to the screen or the printer (S/P)"}) {
        EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    }
}

TEST(ReportOptions, ReportWithoutAnOptionScreenIsNamedAndEscReturns) {
    OptionsScenario scenario;
    HandOverArea area = scenario.readHandOver();
    area.ProgramName = "HXNONE";
    scenario.writeHandOver(area);
    scenario.setKeys("Enter snap NONE Esc");
    EXPECT_EQ(scenario.run("KVXROPTS").out, "next: VELMENU\n");
    EXPECT_NE(scenario.snapshot("NONE").find("There are no report options for HXNONE."),
              std::string::npos);
}

// The display after a screen run of the employee report.
class DisplayScenario : public Scenario {
  public:
    DisplayScenario() {
        loadFixture(*this, "staff");
        HandOverArea area = menuArea();
        area.StartCode = "2";
        area.ProgramName = "HXPSTAF";
        area.ReportOptions = "      S";
        writeHandOver(area);
        setKeys("");
    }
};

TEST(ReportDisplay, ShowsTheReportFileAndScrollsSidewaysAndByScreenful) {
    DisplayScenario scenario;
    EXPECT_EQ(scenario.run("HXPSTAF").out, "next: KVXDISPL\n");
    scenario.setKeys(
        "snap TOP Right Right Right Right Right Right snap RIGHT Right snap EDGE Home Down "
        "snap DOWN PgDn snap SCREENFUL PgDn snap LAST PgDn snap AGAIN Esc");
    EXPECT_EQ(scenario.run("KVXDISPL").out, "next: KVXROPTS\n");

    const std::string top = scenario.snapshot("TOP");
    EXPECT_NE(top.find("21DEC87  09:30                                     EMPLOYEE TIME"),
              std::string::npos)
        << top;
    EXPECT_NE(top.find("Page 1 of 1   Lines 1-21 of 50   Columns 1-80 of 131"), std::string::npos)
        << top;
    // The employee report's category and share lines reach column 131: its last columns.
    const std::string right = scenario.snapshot("RIGHT");
    EXPECT_NE(right.find("Page    1"), std::string::npos) << right;
    EXPECT_NE(right.find("Columns 52-131 of 131"), std::string::npos) << right;
    // Nothing moves beyond the right edge or the end of the only page: the bell.
    EXPECT_NE(scenario.snapshot("EDGE").find("bells 1"), std::string::npos);
    EXPECT_NE(scenario.snapshot("DOWN").find("Lines 2-22 of 50"), std::string::npos)
        << scenario.snapshot("DOWN");
    EXPECT_NE(scenario.snapshot("SCREENFUL").find("Lines 23-43 of 50"), std::string::npos)
        << scenario.snapshot("SCREENFUL");
    EXPECT_NE(scenario.snapshot("LAST").find("Lines 30-50 of 50"), std::string::npos)
        << scenario.snapshot("LAST");
    EXPECT_NE(scenario.snapshot("AGAIN").find("bells 2"), std::string::npos);
}

// A report file of two pages of 60 numbered lines, as a report writes it: lines ending with CR LF,
// pages ending with the page-eject text. The widest line reaches column 131 (page 2, line 10);
// another line is filled with blanks to column 154, as printed lines may be.
class PagedReportScenario : public Scenario {
  public:
    PagedReportScenario() {
        HandOverArea area = menuArea();
        area.StartCode = "2";
        area.NextProgram = "KVXROPTS";
        writeHandOver(area);
        std::string report;
        for (int page = 1; page <= 2; ++page) {
            for (int line = 1; line <= 60; ++line) {
                std::string text = "PAGE " + std::to_string(page) + " LINE " +
                                   (line < 10 ? "0" : "") + std::to_string(line);
                if (page == 1 && line == 3) text.resize(154, ' ');
                if (page == 1 && line == 30) text += "   GRAND TOTALS";
                if (page == 2 && line == 10) text += std::string(114, ' ') + "END";
                if (page == 2 && line == 50) text += std::string(101, ' ') + "Totals";
                report += text + "\r\n";
            }
            report += "\f";
        }
        writeFile(dataPath() + "REPORT.001", report);
    }
    // The display's screen after the keys (its last snapshot before Esc).
    std::string after(const std::string& keys) {
        setKeys(keys + " snap VIEW Esc");
        EXPECT_EQ(run("KVXDISPL").out, "next: KVXROPTS\n") << keys;
        return snapshot("VIEW");
    }
};

// The row of a snapshot (from 1).
std::string rowOf(const std::string& snapshot, int row) {
    std::size_t at = 0;
    for (int i = 1; i < row; ++i) at = snapshot.find('\n', at) + 1;
    return snapshot.substr(at, snapshot.find('\n', at) - at);
}

TEST(ReportDisplay, PageKeysMoveByAScreenfulHomeAndEndToTheReportsStartAndEnd) {
    struct Case {
        const char* keys;
        const char* status;    // row 24
        const char* firstRow;  // the window's first row begins so
        int bells;
    };
    const Case cases[] = {
        {"", "Page 1 of 2   Lines 1-21 of 60   Columns 1-80 of 131", "PAGE 1 LINE 01", 0},
        {"PgDn", "Page 1 of 2   Lines 22-42 of 60", "PAGE 1 LINE 22", 0},
        // The page's last screenful is a whole one; PgDn there goes on to the next page.
        {"PgDn PgDn", "Page 1 of 2   Lines 40-60 of 60", "PAGE 1 LINE 40", 0},
        {"PgDn PgDn PgDn", "Page 2 of 2   Lines 1-21 of 60", "PAGE 2 LINE 01", 0},
        // Back from a page's first line: the previous page's last screenful.
        {"PgDn PgDn PgDn PgUp", "Page 1 of 2   Lines 40-60 of 60", "PAGE 1 LINE 40", 0},
        {"PgDn Down Down PgUp", "Page 1 of 2   Lines 3-23 of 60", "PAGE 1 LINE 03", 0},
        {"PgUp", "Page 1 of 2   Lines 1-21 of 60", "PAGE 1 LINE 01", 1},
        // End: the last lines and the last columns of the widest line; Home: back to the start.
        {"End", "Page 2 of 2   Lines 40-60 of 60   Columns 52-131 of 131", "", 0},
        {"End PgDn Right End", "Page 2 of 2   Lines 40-60 of 60   Columns 52-131", "", 3},
        {"End Home", "Page 1 of 2   Lines 1-21 of 60   Columns 1-80 of 131", "PAGE 1 LINE 01", 0},
        {"Home Left Up", "Page 1 of 2   Lines 1-21 of 60   Columns 1-80", "PAGE 1 LINE 01", 3},
        {"PgDn Right Right", "Page 1 of 2   Lines 22-42 of 60   Columns 21-100", "", 0},
    };
    for (const Case& c : cases) {
        PagedReportScenario scenario;
        const std::string view = scenario.after(c.keys);
        EXPECT_NE(rowOf(view, 24).find(c.status), std::string::npos) << c.keys << "\n" << view;
        EXPECT_EQ(rowOf(view, 3).rfind(c.firstRow, 0), 0u) << c.keys << "\n" << view;
        EXPECT_NE(view.find("bells " + std::to_string(c.bells)), std::string::npos)
            << c.keys << "\n"
            << view;
    }
}

TEST(ReportDisplay, F3FindsTheNextLineHoldingTheTextAndGoesOnFromTheStart) {
    PagedReportScenario scenario;
    scenario.setKeys(
        "snap START F3 snap ASKED \"totals\" Enter snap FIRST F3 Enter snap SECOND F3 Enter "
        "snap WRAPPED F3 Esc snap CANCELLED F3 \"nowhere\" Enter snap NONE PgDn snap MOVED Esc");
    EXPECT_EQ(scenario.run("KVXDISPL").out, "next: KVXROPTS\n");
    EXPECT_NE(rowOf(scenario.snapshot("START"), 25).find("<F3> find"), std::string::npos)
        << scenario.snapshot("START");
    EXPECT_NE(rowOf(scenario.snapshot("ASKED"), 25).find("Find:"), std::string::npos)
        << scenario.snapshot("ASKED");
    // Capitals or not; the line found is the window's first.
    const std::string first = scenario.snapshot("FIRST");
    EXPECT_EQ(rowOf(first, 3).rfind("PAGE 1 LINE 30   GRAND TOTALS", 0), 0u) << first;
    EXPECT_NE(rowOf(first, 24).find("Page 1 of 2   Lines 30-50 of 60   Columns 1-80"),
              std::string::npos)
        << first;
    // Enter takes the text asked for last; a text right of the window brings its columns in.
    expectGolden(scenario.snapshot("SECOND"), "scenario/golden/display-found.snap");
    const std::string wrapped = scenario.snapshot("WRAPPED");
    EXPECT_EQ(rowOf(wrapped, 3).rfind("PAGE 1 LINE 30", 0), 0u) << wrapped;
    EXPECT_NE(rowOf(wrapped, 25).find("Found from the start of the report."), std::string::npos)
        << wrapped;
    // Esc leaves the question and the window where it was.
    EXPECT_EQ(rowOf(scenario.snapshot("CANCELLED"), 3), rowOf(wrapped, 3));
    const std::string none = scenario.snapshot("NONE");
    EXPECT_EQ(rowOf(none, 3), rowOf(wrapped, 3));
    EXPECT_NE(rowOf(none, 25).find("\"nowhere\" is not in the report."), std::string::npos) << none;
    EXPECT_NE(none.find("bells 1"), std::string::npos) << none;
    // The next key brings the keys back to row 25.
    EXPECT_NE(rowOf(scenario.snapshot("MOVED"), 25).find("<F3> find"), std::string::npos);
}

TEST(ReportDisplay, AFindOfATextOnOneLineOnlySaysSo) {
    PagedReportScenario scenario;
    scenario.setKeys("F3 \"grand\" Enter snap FIRST F3 Enter snap AGAIN Esc");
    EXPECT_EQ(scenario.run("KVXDISPL").out, "next: KVXROPTS\n");
    const std::string again = scenario.snapshot("AGAIN");
    EXPECT_EQ(rowOf(again, 3), rowOf(scenario.snapshot("FIRST"), 3));
    EXPECT_NE(rowOf(again, 25).find("No other line holds \"grand\"."), std::string::npos) << again;
}

TEST(ReportDisplay, PagesEndAtThePageEjectText) {
    DisplayScenario scenario;
    HandOverArea area = scenario.readHandOver();
    area.ReportOptions = "lines=120 screen";
    scenario.writeHandOver(area);
    // The frame's test report: three pages of numbered lines.
    ASSERT_EQ(scenario.run(std::string(VELMO_FIXTURE_DIR) + "/RPTFRAME").out, "next: KVXDISPL\n");
    // A page's three screenfuls on to the next page.
    scenario.setKeys(
        "PgDn PgDn PgDn snap SECOND PgDn PgDn PgDn snap THIRD PgDn PgUp snap BACK Esc");
    EXPECT_EQ(scenario.run("KVXDISPL").out, "next: KVXROPTS\n");
    const std::string second = scenario.snapshot("SECOND");
    EXPECT_NE(second.find("Page 2 of 3"), std::string::npos) << second;
    EXPECT_NE(second.find("LINE 58 "), std::string::npos) << second;
    const std::string third = scenario.snapshot("THIRD");
    EXPECT_NE(third.find("LINE 115 "), std::string::npos) << third;
    EXPECT_NE(third.find("Lines 1-13 of 13"), std::string::npos) << third;
    const std::string back = scenario.snapshot("BACK");
    EXPECT_NE(back.find("Page 2 of 3"), std::string::npos) << back;
    EXPECT_NE(back.find("bells 1"), std::string::npos) << back;
}

TEST(ReportDisplay, MissingReportFileIsNamedAndEscReturns) {
    DisplayScenario scenario;
    HandOverArea area = scenario.readHandOver();
    area.NextProgram = "KVXROPTS";
    scenario.writeHandOver(area);
    scenario.setKeys("snap MISSING x Esc");
    EXPECT_EQ(scenario.run("KVXDISPL").out, "next: KVXROPTS\n");
    const std::string missing = scenario.snapshot("MISSING");
    EXPECT_NE(missing.find("REPORT.001 cannot be read."), std::string::npos) << missing;
}

}  // namespace
}  // namespace velmo
