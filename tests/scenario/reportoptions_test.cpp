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

TEST(ReportDisplay, ShowsTheReportFileAndScrollsSidewaysAndByPage) {
    DisplayScenario scenario;
    EXPECT_EQ(scenario.run("HXPSTAF").out, "next: KVXDISPL\n");
    scenario.setKeys(
        "snap TOP End snap RIGHT Right snap EDGE Home Down snap DOWN PgDn snap "
        "AGAIN Esc");
    EXPECT_EQ(scenario.run("KVXDISPL").out, "next: KVXROPTS\n");

    const std::string top = scenario.snapshot("TOP");
    EXPECT_NE(top.find("21DEC87  09:30                                     EMPLOYEE TIME"),
              std::string::npos)
        << top;
    EXPECT_NE(top.find("Page 1 of 1   Lines 1-21 of 50   Columns 1-80"), std::string::npos) << top;
    const std::string right = scenario.snapshot("RIGHT");
    EXPECT_NE(right.find("Page    1"), std::string::npos) << right;
    EXPECT_NE(right.find("Columns 75-154"), std::string::npos) << right;
    // Nothing moves beyond the right edge or the only page: the bell.
    EXPECT_NE(scenario.snapshot("EDGE").find("bells 1"), std::string::npos);
    EXPECT_NE(scenario.snapshot("AGAIN").find("bells 2"), std::string::npos);
    EXPECT_NE(scenario.snapshot("DOWN").find("Lines 2-22 of 50"), std::string::npos)
        << scenario.snapshot("DOWN");
}

TEST(ReportDisplay, PagesEndAtThePageEjectText) {
    DisplayScenario scenario;
    HandOverArea area = scenario.readHandOver();
    area.ReportOptions = "lines=120 screen";
    scenario.writeHandOver(area);
    // The frame's test report: three pages of numbered lines.
    ASSERT_EQ(scenario.run(std::string(VELMO_FIXTURE_DIR) + "/RPTFRAME").out, "next: KVXDISPL\n");
    scenario.setKeys("PgDn snap SECOND PgDn snap THIRD PgDn PgUp snap BACK Esc");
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
