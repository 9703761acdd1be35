// The client time history report run whole on small fixtures: to the report file and to the
// printer, with and without the job sections, the page rules and page breaks inside sections,
// the edge cases of its sums and shares, the operator's keys, printer failures, program errors,
// and the road from the menu.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "tests/scenario/reportdata.h"

namespace velmo {
namespace {

const std::string Golden = "scenario/golden/";

// Compares a report with the one expected, naming the first line that differs.
void expectReport(const std::string& actual, const std::string& expected, const std::string& what) {
    if (actual == expected) return;
    size_t at = 0;
    int line = 1;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        if (actual[at] == '\n') ++line;
        ++at;
    }
    const size_t start = actual.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    ADD_FAILURE() << what << ": line " << line
                  << " differs\nexpected: " << expected.substr(from, expected.find('\n', at) - from)
                  << "\nactual:   " << actual.substr(from, actual.find('\n', at) - from);
}

// A report run on the fixture with the given options, started as KVXROPTS starts it.
class ClientScenario : public Scenario {
  public:
    explicit ClientScenario(const std::string& options,
                            const std::vector<std::pair<std::string, std::string>>& replaced = {}) {
        loadFixture(*this, "client", replaced);
        HandOverArea area = menuArea();
        area.StartCode = "2";
        area.ProgramName = "HXPACCT";
        area.ReportOptions = options;
        writeHandOver(area);
        ::mkdir(printerFolder().c_str(), 0775);
        setKeys("");
    }
    std::string printerFolder() const { return folder() + "/printer"; }
    std::string reportFile() const { return readFile(dataPath() + "REPORT.001"); }
};

TEST(ClientReport, EveryClientOnTheScreenEachOnItsOwnPage) {
    ClientScenario scenario("         S");
    const RunResult result = scenario.run("HXPACCT");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "next: KVXDISPL\n");
    expectGolden(scenario.reportFile(), Golden + "client-whole.prn");
    EXPECT_EQ(scenario.readHandOver().NextProgram, "KVXROPTS");
    EXPECT_TRUE(printJobs(scenario.printerFolder()).empty());
}

TEST(ClientReport, EveryClientOnThePrinterIsOneJobAndReturnsToTheMenu) {
    ClientScenario scenario("N         ");
    const RunResult result = scenario.run("HXPACCT");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::vector<std::string> jobs = printJobs(scenario.printerFolder());
    ASSERT_EQ(jobs.size(), 1u);
    expectGolden(jobs[0], Golden + "client-whole.prn");
}

TEST(ClientReport, JobSectionsComeFirstAndTheClientSectionOnANewPage) {
    for (const char* options : {"Y        S", "Y        P"}) {
        ClientScenario scenario(options);
        const RunResult result = scenario.run("HXPACCT");
        EXPECT_EQ(result.status, 0) << result.err;
        const bool screen = options[9] == 'S';
        EXPECT_EQ(result.out, screen ? "next: KVXDISPL\n" : "next: VELMENU\n") << options;
        const std::vector<std::string> jobs = printJobs(scenario.printerFolder());
        ASSERT_EQ(jobs.size(), screen ? 0u : 1u) << options;
        expectGolden(screen ? scenario.reportFile() : jobs[0], Golden + "client-jobs.prn");
    }
}

TEST(ClientReport, RangeOfOneClientReturnsToTheOptions) {
    for (const char* options : {" 0002    P", " 00020002P", "N0002"}) {
        ClientScenario scenario(options);
        const RunResult result = scenario.run("HXPACCT");
        EXPECT_EQ(result.out, "next: KVXROPTS\n") << options << result.err;
        const std::vector<std::string> jobs = printJobs(scenario.printerFolder());
        ASSERT_EQ(jobs.size(), 1u) << options;
        expectGolden(jobs[0], Golden + "client-range-0002.prn");
        EXPECT_EQ(scenario.readHandOver().NextProgram, "KVXROPTS");
    }
}

// An unknown client, a range past every client, with and without the job sections: the
// no-records line before any page, then one client section for a blank client.
TEST(ClientReport, RangeWithoutRecordsPrintsTheNoRecordsLineAndABlankClient) {
    for (const char* options : {" 0004    S", " QQQQ    S", "Y0004    S"}) {
        ClientScenario scenario(options);
        EXPECT_EQ(scenario.run("HXPACCT").out, "next: KVXDISPL\n") << options;
        expectGolden(scenario.reportFile(), Golden + "client-empty.prn");
    }
}

TEST(ClientReport, WithoutTheTimeHistoryFilesThereAreNoRecords) {
    ClientScenario scenario("         S");
    HandOverArea area = scenario.readHandOver();
    area.HistoryInstalled = 0;
    scenario.writeHandOver(area);
    EXPECT_EQ(scenario.run("HXPACCT").out, "next: KVXDISPL\n");
    EXPECT_EQ(scenario.reportFile().find("\r\n***** THERE ARE NO RECORDS TO PRINT *****\r\n"), 0u);
}

// The job lines with jobs of VEJOB that the master does not name before, between and after
// those it does, and a job it does not hold followed by one it does.
TEST(ClientReport, JobLinesNameEachJobOfVejobOrSayItIsNotThere) {
    ClientScenario scenario("Y        S", {{"VEJOB",
                                            "00000009Before every client\n"
                                            "00010001Spring campaign\n"
                                            "00010003Not in the master\n"
                                            "00020001Brief\n"
                                            "00029999Not in the master either\n"
                                            "00030001Launch\n"
                                            "00040001After the last client\n"}});
    EXPECT_EQ(scenario.run("HXPACCT").out, "next: KVXDISPL\n");
    std::string jobLines;
    const std::string report = scenario.reportFile();
    for (size_t at = report.find(" JOB:"); at != std::string::npos;
         at = report.find(" JOB:", at + 1)) {
        jobLines += report.substr(at, report.find('\r', at) - at) + "|";
    }
    const auto line = [](const std::string& job, const std::string& description) {
        return " JOB:    " + job + " " + description + std::string(50 - description.size(), ' ') +
               "|";
    };
    EXPECT_EQ(jobLines, line("0001", "Spring campaign") + line("0002", "*** Not in Job file ***") +
                            line("0001", "Brief") + line("0001", "Launch"));
}

// The page breaks inside the sections, on one client with one job and one employee: category
// 001 holds all payroll, each of the others one hour a column and none. The expected report is
// built from the lines as they are laid out, page by page.
class PageBreaks {
  public:
    explicit PageBreaks(int categories) : categories_(categories) {}

    std::string master() const {
        std::string text;
        for (int c = 1; c <= categories_; ++c) {
            char line[80];
            std::snprintf(line, sizeof line, "00010001%03dABCB    1.00%12s     1.00%13s\n", c,
                          c == 1 ? "100.00" : "0.00", c == 1 ? "100.00" : "0.00");
            text += line;
        }
        return text;
    }

    static std::string heading(int page) {
        std::string first = "21DEC87  09:30" + std::string(107, ' ') + "Page " +
                            std::string(3, ' ') + std::to_string(page);
        first.replace(52, 26, "CLIENT TIME HISTORY REPORT");
        std::string second = "TH" + std::string(128, ' ');
        second.replace(50, 29, "Harbour Lane Advertising Ltd.");
        return std::string(page > 1 ? "\f" : "") + "\r\n" + first + "\r\n" + second + "\r\n" +
               margin("                        TIME HISTORY") +
               margin("                       (THRU 12-1987)") + "\r\n" +
               margin(
                   "                               ----------DECEMBER------------  "
                   "----------YEAR TO DATE----------") +
               margin(
                   "      BILLING CATEGORY           HOURS      PAYROLL       $%     HOURS   "
                   "    PAYROLL        $% ") +
               margin(
                   "-----------------------------  --------  ------------   -----  ---------"
                   "  -------------   -----");
    }
    static std::string client() { return "\r\n CLIENT: 0001 Harbour Foods                  \r\n"; }
    static std::string job() {
        return " JOB:    0001 Spring campaign" + std::string(35, ' ') + "\r\n";
    }
    static std::string clientLabels() {
        return "\r\n" + margin("******* CLIENT TOTALS *******") + "\r\n" +
               margin("---- BY BILLING CATEGORY ----") + "\r\n";
    }
    // Category lines first..last.
    static std::string categories(int first, int last) {
        const char* names[] = {"",
                               "Account Service          ",
                               "Creative                 ",
                               "Media Planning           ",
                               "** Not a billing category",
                               "Production               "};
        std::string text;
        for (int c = first; c <= last; ++c) {
            char code[8];
            std::snprintf(code, sizeof code, "%03d ", c);
            text += margin(code + std::string(c <= 5 ? names[c] : names[4]) +
                           (c == 1 ? "      1.00        100.00   100.0       1.00         100.00"
                                     "   100.0"
                                   : "      1.00          0.00     0.0       1.00           0.00"
                                     "     0.0"));
        }
        return text;
    }
    std::string totals(bool jobSection) const {
        char figures[80];
        std::snprintf(figures, sizeof figures,
                      "  %5d.00        100.00          %6d.00         100.00", categories_,
                      categories_);
        return margin(
                   "                              --------- -------------         ---------- "
                   "--------------") +
               margin((jobSection ? "******   JOB TOTALS   *******"
                                  : "*** CATEGORY TOTALS  ***     ") +
                      std::string(figures)) +
               "\r\n" + margin("-------- BY EMPLOYEE --------") + "\r\n";
    }
    std::string employee() const {
        char figures[120];
        std::snprintf(figures, sizeof figures,
                      "  ABC Alice Brown              %5d.00        100.00   100.0  %6d.00"
                      "         100.00   100.0",
                      categories_, categories_);
        return margin(figures);
    }

  private:
    static std::string margin(const std::string& text) {
        return std::string(34, ' ') + text + "\r\n";
    }
    int categories_;
};

TEST(ClientReport, PageBreaksInsideSectionsRepeatTheClientAndJobLines) {
    const std::string end = "\f\r\n";
    struct Case {
        int categories;
        std::string expected;
    };
    auto withJobs = [&](int k, const std::string& jobSection, const std::string& clientSection) {
        const PageBreaks p(k);
        return PageBreaks::heading(1) + PageBreaks::client() + PageBreaks::job() + jobSection +
               clientSection + end;
    };
    using P = PageBreaks;
    const Case cases[] = {
        // The job section breaks at its 51st category line, the client section at its 47th.
        {51, withJobs(51,
                      P::categories(1, 50) + P::heading(2) + P::client() + P::job() +
                          P::categories(51, 51) + P(51).totals(true) + P(51).employee() + "\r\n",
                      P::heading(3) + P::client() + P::clientLabels() + P::categories(1, 46) +
                          P::heading(4) + P::client() + P::categories(47, 51) +
                          P(51).totals(false) + P(51).employee())},
        // Both totals blocks find the page full.
        {46, withJobs(46,
                      P::categories(1, 46) + P::heading(2) + P::client() + P::job() +
                          P(46).totals(true) + P(46).employee() + "\r\n",
                      P::heading(3) + P::client() + P::clientLabels() + P::categories(1, 46) +
                          P::heading(4) + P::client() + P(46).totals(false) + P(46).employee())},
        // The job's employee line goes to a new page; the client's totals block does.
        {45, withJobs(45,
                      P::categories(1, 45) + P(45).totals(true) + P::heading(2) + P::client() +
                          P::job() + P(45).employee() + "\r\n",
                      P::heading(3) + P::client() + P::clientLabels() + P::categories(1, 45) +
                          P::heading(4) + P::client() + P(45).totals(false) + P(45).employee())},
        // The client's employee line goes to a new page.
        {41, withJobs(41, P::categories(1, 41) + P(41).totals(true) + P(41).employee() + "\r\n",
                      P::heading(2) + P::client() + P::clientLabels() + P::categories(1, 41) +
                          P(41).totals(false) + P::heading(3) + P::client() + P(41).employee())},
    };
    for (const Case& c : cases) {
        ClientScenario scenario("Y        S", {{"THMASTER", PageBreaks(c.categories).master()},
                                               {"PBCONTRL", "0000001060\n"}});
        EXPECT_EQ(scenario.run("HXPACCT").out, "next: KVXDISPL\n");
        expectReport(scenario.reportFile(), c.expected,
                     std::to_string(c.categories) + " categories");
    }
}

// Esc at the key check of a full page: the line waiting for the new page and the rest of the
// report are left out, and the report ends with the terminated line.
TEST(ClientReport, EscAtAPageBreakStopsTheReportThere) {
    const PageBreaks p(47);
    ClientScenario scenario("         S", {{"THMASTER", p.master()}, {"PBCONTRL", "0000001060\n"}});
    // One key check for each of the 47 records; the 48th is the full page's.
    scenario.setKeys("idle 47 !Esc");
    EXPECT_EQ(scenario.run("HXPACCT").out, "next: KVXROPTS\n");
    const std::string terminated = "*****  PRINTING TERMINATED BY THE OPERATOR *****";
    EXPECT_EQ(scenario.reportFile(), PageBreaks::heading(1) + PageBreaks::client() +
                                         PageBreaks::clientLabels() +
                                         PageBreaks::categories(1, 46) + "\r\n" + terminated +
                                         "\r\n" + terminated + "\f\r\n");
}

TEST(ClientReport, EscWhileReadingEndsWithTheTerminatedTextAndNoSection) {
    ClientScenario scenario("Y        S");
    // The second record's key check meets Esc: the first page holds the client line alone.
    scenario.setKeys("idle !Esc");
    EXPECT_EQ(scenario.run("HXPACCT").out, "next: KVXROPTS\n");
    EXPECT_EQ(scenario.reportFile(), PageBreaks::heading(1) + PageBreaks::client() + "\r\n" +
                                         "*****  PRINTING TERMINATED BY THE OPERATOR *****\f\r\n");
}

// The table of employees holds more than the 250 taken from EMPLOYEE: an employee beyond them
// has its own line, and the figures of the employee next to it stay its own.
TEST(ClientReport, EmployeesBeyondTheFirstTwoHundredAndFiftyKeepTheirOwnLines) {
    std::string employees;
    for (int e = 1; e <= 250; ++e) {
        char line[40];
        std::snprintf(line, sizeof line, "%03dEmployee\n", e);
        employees += line;
    }
    const std::string master =
        "00010001001250B    1.00       10.00     1.00        10.00\n"
        "00010001001ZZZB    3.00       30.00     3.00        30.00\n";
    ClientScenario scenario("         S", {{"EMPLOYEE", employees}, {"THMASTER", master}});
    EXPECT_EQ(scenario.run("HXPACCT").out, "next: KVXDISPL\n");
    const std::string report = scenario.reportFile();
    const std::string margin(34, ' ');
    EXPECT_NE(report.find(margin +
                          "  250 Employee                     1.00         10.00    25.0       1.00"
                          "          10.00    25.0\r\n" +
                          margin +
                          "  ZZZ * Not in Employee file       3.00         30.00    75.0       3.00"
                          "          30.00    75.0\r\n"),
              std::string::npos)
        << report;
}

TEST(ClientReport, StartedFromTheMenuAsksForItsOptionsFirst) {
    ClientScenario scenario("");
    scenario.writeHandOver(scenario.menuArea());
    EXPECT_EQ(scenario.run("HXPACCT").out, "next: KVXROPTS\n");
    const HandOverArea after = scenario.readHandOver();
    EXPECT_EQ(after.StartCode, "2");
    EXPECT_EQ(after.ProgramName, "HXPACCT");
    EXPECT_EQ(after.NextProgram, "HXPACCT");
    EXPECT_EQ(after.ProgramTitle, "Print Client Time History Report");
}

TEST(ClientReport, CategoryRangeTooWideOrMonthWithoutNameIsAProgramErrorThatReturnsToTheMenu) {
    struct Fault {
        const char* file;
        const char* text;
    };
    const Fault faults[] = {
        {"PBCONTRL", "0000001981\n"},    // 981 numbers
        {"THRUNCTL", "000101131987\n"},  // report month 13
    };
    for (const Fault& fault : faults) {
        ClientScenario scenario("         S", {{fault.file, fault.text}});
        scenario.setKeys("snap ERROR Enter");
        const RunResult result = scenario.run("HXPACCT");
        EXPECT_EQ(result.out, "next: VELMENU\n") << fault.text << result.err;
        EXPECT_NE(scenario.snapshot("ERROR").find(" 9"), std::string::npos)
            << scenario.snapshot("ERROR");
    }
    // 980 numbers are held: category 009 is now one of them.
    ClientScenario widest("         S", {{"PBCONTRL", "0000000979\n"}});
    EXPECT_EQ(widest.run("HXPACCT").out, "next: KVXDISPL\n");
    EXPECT_NE(widest.reportFile().find("009 ** Not a billing category      1.00         25.00"),
              std::string::npos);
}

// Enter once the printer is put right prints the report anew, whole.
TEST(ClientReport, FailingPrinterAnsweredWithEnterPrintsAgainAndGoesOnToTheUsualNextProgram) {
    ClientScenario scenario(" 0002    P");
    FailingPrinter printer(scenario);
    scenario.setEnvironment("VELMO_PRINTER", printer.destination());
    // x is refused with the bell while the question waits; the snapshot follows it.
    scenario.setKeys("x snap FAILED Enter");
    const RunResult result = scenario.run("HXPACCT");
    EXPECT_EQ(result.status, 0) << result.err;
    // No abort flag: a range returns to the options.
    EXPECT_EQ(result.out, "next: KVXROPTS\n");
    EXPECT_NE(scenario.snapshot("FAILED").find("Printer error.  Press <Enter> to go on"),
              std::string::npos)
        << scenario.snapshot("FAILED");
    expectGolden(printer.printed(), Golden + "client-range-0002.prn");
}

// From the menu to the options, the report on the screen, the display and back.
TEST(ClientReport, MenuOffersTheReportAndItsOptions) {
    ClientScenario scenario("");
    const std::string conf = scenario.folder() + "/velmo.conf";
    writeFile(conf, "DataPath = " + scenario.dataPath() +
                        "\nStation = 001\nCompany = Harbour Lane Advertising Ltd.\n"
                        "PageEjectText = \\x0C\n");
    scenario.writeHandOver(HandOverArea());
    scenario.setKeys(
        "snap MENU 4 snap OPTIONS \"1\" Tab \"1\" Tab \"y\" Tab \"s\" Enter Home snap DISPLAY Esc "
        "snap AGAIN Esc Esc");
    const RunResult result = scenario.run("VELMENU", {conf}, true);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(scenario.snapshot("MENU").find("4   Client time history report     "),
              std::string::npos)
        << scenario.snapshot("MENU");
    const std::string options = scenario.snapshot("OPTIONS");
    for (const char* text : {"Print Client Time History Report", "First client code",
                             "Last client code", "Print each job of the client first (Y/N)",
                             "Output to the screen or the printer (S/P)"}) {
        EXPECT_NE(options.find(text), std::string::npos) << text << "\n" << options;
    }
    EXPECT_NE(scenario.snapshot("DISPLAY").find("JOB:    0001 Spring campaign"), std::string::npos)
        << scenario.snapshot("DISPLAY");
    EXPECT_NE(scenario.snapshot("AGAIN").find("First client code"), std::string::npos);
    EXPECT_EQ(scenario.readHandOver().ReportOptions, "Y00010001S");
}

}  // namespace
}  // namespace velmo
