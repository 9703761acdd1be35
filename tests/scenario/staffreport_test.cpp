// The employee time history report run whole on small fixtures: to the report file and to the
// printer, whole range and part range, the edge cases of its sums and projection, the work file
// beyond 400 categories, the operator's keys, printer failures and program errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/scenario/reportdata.h"
#include "tests/support/recordfixture.h"
#include "tests/support/stations.h"

namespace velmo {
namespace {

const std::string Golden = "scenario/golden/";

// A report run on the fixture with the given options, started as KVXROPTS starts it.
class StaffScenario : public Scenario {
  public:
    explicit StaffScenario(const std::string& options, const std::string& fixture = "staff",
                           const std::vector<std::pair<std::string, std::string>>& replaced = {}) {
        loadFixture(*this, fixture, replaced);
        HandOverArea area = menuArea();
        area.StartCode = "2";
        area.ProgramName = "HXPSTAF";
        area.ReportOptions = options;
        writeHandOver(area);
        ::mkdir(printerFolder().c_str(), 0775);
        setKeys("");
    }
    std::string printerFolder() const { return folder() + "/printer"; }
    std::string reportFile() const { return readFile(dataPath() + "REPORT.001"); }
    bool exists(const std::string& name) const {
        struct stat info;
        return ::stat((dataPath() + name).c_str(), &info) == 0;
    }
};

TEST(EmployeeReport, WholeRangeOnTheScreenGoesToTheReportFileAndTheDisplay) {
    StaffScenario scenario("      S");
    const RunResult result = scenario.run("HXPSTAF");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "next: KVXDISPL\n");
    expectGolden(scenario.reportFile(), Golden + "staff-whole.prn");
    EXPECT_EQ(scenario.readHandOver().NextProgram, "KVXROPTS");
    EXPECT_TRUE(printJobs(scenario.printerFolder()).empty());
}

TEST(EmployeeReport, WholeRangeOnThePrinterIsOneJobAndReturnsToTheMenu) {
    StaffScenario scenario("      P");
    const RunResult result = scenario.run("HXPSTAF");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::vector<std::string> jobs = printJobs(scenario.printerFolder());
    ASSERT_EQ(jobs.size(), 1u);
    expectGolden(jobs[0], Golden + "staff-whole.prn");
    EXPECT_FALSE(scenario.exists("REPORT.001"));
}

TEST(EmployeeReport, RangeOfOneEmployeeEndsWithRangeTotalsAndReturnsToTheOptions) {
    for (const char* options : {"ABC   P", "ABCABCP", "ABC"}) {
        StaffScenario scenario(options);
        const RunResult result = scenario.run("HXPSTAF");
        EXPECT_EQ(result.out, "next: KVXROPTS\n") << options << result.err;
        const std::vector<std::string> jobs = printJobs(scenario.printerFolder());
        ASSERT_EQ(jobs.size(), 1u) << options;
        expectGolden(jobs[0], Golden + "staff-range-abc.prn");
        EXPECT_EQ(scenario.readHandOver().NextProgram, "KVXROPTS");
    }
}

TEST(EmployeeReport, RangeWithoutRecordsPrintsTheNoRecordsLineAndZeroTotals) {
    StaffScenario scenario("QQQ   S");
    EXPECT_EQ(scenario.run("HXPSTAF").out, "next: KVXDISPL\n");
    expectGolden(scenario.reportFile(), Golden + "staff-empty-range.prn");
}

TEST(EmployeeReport, CategoriesBeyondFourHundredAreSummedInTheWorkFileWhichIsDeleted) {
    StaffScenario scenario("      S", "overflow");
    const RunResult result = scenario.run("HXPSTAF");
    EXPECT_EQ(result.out, "next: KVXDISPL\n") << result.err;
    expectGolden(scenario.reportFile(), Golden + "staff-overflow.prn");
    EXPECT_FALSE(scenario.exists("HXPSTAF.001"));
}

// With categories 000 to 970, category 970 is the 571st beyond the 400 kept in memory: the work
// file holds a record for it, and every record is blank again for the next employee.
TEST(EmployeeReport, EveryWorkFileRecordIsClearedForTheNextEmployee) {
    StaffScenario scenario("      S", "widerange");
    const RunResult result = scenario.run("HXPSTAF");
    EXPECT_EQ(result.out, "next: KVXDISPL\n") << result.err;
    expectGolden(scenario.reportFile(), Golden + "staff-widerange.prn");
    EXPECT_FALSE(scenario.exists("HXPSTAF.001"));
}

// The projected column of employee 000's one line (40.00 hours, 800.00 payroll to date) and
// the heading's month name, by first month, report month and report year.
TEST(EmployeeReport, ProjectionFollowsTheAgencyYearAndLeapYears) {
    struct Case {
        const char* runControl;
        const char* monthName;
        const char* projected;
    };
    const Case cases[] = {
        // First month = report month: 365 days over June's 30.
        {"000106061987", "--JUNE---", "     486.67       9,733.33"},
        // July to June with the February of 88: 366 days over 366.
        {"000107061988", "--JUNE---", "      40.00         800.00"},
        // February to January of 89: the February of 88 again, 366 over 366.
        {"000102011989", "-JANUARY-", "      40.00         800.00"},
        // July to December 87: the agency year's February lies in 88, 366 over 184.
        {"000107121987", "DECEMBER-", "      79.57       1,591.30"},
        // A two-digit year as the posting stores it, left-justified or right-justified: the
        // year ending in 87 has 365 days, the one ending in 88 366.
        {"0001060687  ", "--JUNE---", "     486.67       9,733.33"},
        // 365 / 31 as a float is 11.7741938: 800 times it is 9,419.355.
        {"0001010187  ", "-JANUARY-", "     470.97       9,419.36"},
        {"0001070688  ", "--JUNE---", "      40.00         800.00"},
        {"00010606  88", "--JUNE---", "     488.00       9,760.00"},
    };
    for (const Case& c : cases) {
        StaffScenario scenario("000   S", "staff",
                               {{"THRUNCTL", std::string(c.runControl) + "\n"}});
        EXPECT_EQ(scenario.run("HXPSTAF").out, "next: KVXDISPL\n");
        const std::string report = scenario.reportFile();
        EXPECT_NE(report.find("-----------" + std::string(c.monthName) + "----------"),
                  std::string::npos)
            << c.runControl;
        const std::string line =
            "   001 Account Service              10.00        200.00   100.0"
            "      40.00         800.00   100.0" +
            std::string(c.projected) + "   100.0\r\n";
        EXPECT_NE(report.find(line), std::string::npos) << c.runControl << "\n" << report;
    }
}

TEST(EmployeeReport, WithoutBillingControlEveryRecordGoesToTheTotalsOnly) {
    StaffScenario scenario("ABC   S");
    HandOverArea area = scenario.readHandOver();
    area.BillingInstalled = 0;
    area.ParamBlock[160] = ' ';
    scenario.writeHandOver(area);
    EXPECT_EQ(scenario.run("HXPSTAF").out, "next: KVXDISPL\n");
    const std::string report = scenario.reportFile();
    // The category range is 0..0: no detail line, the same sums as with the categories. The
    // employee's shares are worked out with its detail lines, so without any they stay 0.0;
    // the range totals work out their own.
    const std::string golden =
        readFile(std::string(VELMO_TEST_DIR) + "/" + Golden + "staff-range-abc.prn");
    const std::string employee =
        "ABC   Alice Brown              \r\n"
        "                                --------- -------------         ---------- ------------"
        "--        ----------- --------------\r\n"
        "   ***** EMPLOYEE TOTALS *****      38.50        937.50             192.25       4,756."
        "25             382.41       9,460.80\r\n"
        "\r\n"
        "         BILLABLE                   33.50        837.50     0.0     182.25       4,556."
        "25     0.0     362.52       9,062.98     0.0\r\n"
        "         NON BILLABLE                5.00        100.00     0.0      10.00         200."
        "00     0.0      19.89         397.83     0.0\r\n"
        "\r\n\r\n";
    // From the dash line of the range totals to the end.
    const size_t grand = golden.rfind("\r\n\r\n", golden.find("RANGE TOTALS")) + 4;
    EXPECT_EQ(report.substr(report.find("ABC   Alice")), employee + golden.substr(grand)) << report;
}

TEST(EmployeeReport, WithoutTheTimeHistoryFilesThereAreNoRecords) {
    StaffScenario scenario("      S");
    HandOverArea area = scenario.readHandOver();
    area.HistoryInstalled = 0;
    scenario.writeHandOver(area);
    EXPECT_EQ(scenario.run("HXPSTAF").out, "next: KVXDISPL\n");
    EXPECT_NE(scenario.reportFile().find("***** THERE ARE NO RECORDS TO PRINT *****\r\n"),
              std::string::npos);
}

TEST(EmployeeReport, StartedFromTheMenuAsksForItsOptionsFirst) {
    StaffScenario scenario("");
    HandOverArea area = scenario.menuArea();
    scenario.writeHandOver(area);
    EXPECT_EQ(scenario.run("HXPSTAF").out, "next: KVXROPTS\n");
    const HandOverArea after = scenario.readHandOver();
    EXPECT_EQ(after.StartCode, "2");
    EXPECT_EQ(after.ProgramName, "HXPSTAF");
    EXPECT_EQ(after.NextProgram, "HXPSTAF");
    EXPECT_EQ(after.ProgramTitle, "Print Employee Time History Report");
    EXPECT_FALSE(scenario.exists("REPORT.001"));
}

// The first lines of the whole report: the page heading, employee 000's line and its detail.
std::string wholeReportThroughFirstDetail() {
    const std::string whole =
        readFile(std::string(VELMO_TEST_DIR) + "/" + Golden + "staff-whole.prn");
    size_t at = 0;
    for (int line = 0; line < 12; ++line) at = whole.find("\r\n", at) + 2;
    return whole.substr(0, at);
}

TEST(EmployeeReport, EscWhilePrintingFinishesTheLineAndEndsWithTheTerminatedText) {
    StaffScenario scenario("      S");
    // Two records are read; the key check after employee 000's detail line meets Esc.
    scenario.setKeys("idle 2 !Esc");
    EXPECT_EQ(scenario.run("HXPSTAF").out, "next: KVXROPTS\n");
    EXPECT_EQ(scenario.reportFile(), wholeReportThroughFirstDetail() +
                                         "*****  PRINTING TERMINATED BY THE OPERATOR *****"
                                         "\f\r\n");
}

TEST(EmployeeReport, EscWhileSuspendedIsIgnoredAndPrintingGoesOnAfterF10) {
    StaffScenario scenario("      S");
    scenario.setKeys("!F10 snap SUSPENDED Esc x F10 snap GOING");
    EXPECT_EQ(scenario.run("HXPSTAF").out, "next: KVXDISPL\n");
    expectGolden(scenario.reportFile(), Golden + "staff-whole.prn");
    const std::string suspended = scenario.snapshot("SUSPENDED");
    EXPECT_NE(suspended.find("Press <F10> to continue printing."), std::string::npos) << suspended;
    EXPECT_NE(scenario.snapshot("GOING").find("Press <F10> to suspend printing."),
              std::string::npos);
}

// While the report waits for F10 it holds none of its files' locks: another station rewrites a
// master record meanwhile (the report stops until it has, and fails if it never does).
TEST(EmployeeReport, SuspendedReportHoldsNoLock) {
    StaffScenario scenario("      S");
    const std::string data = scenario.dataPath();
    const std::string waiting = scenario.folder() + "/waiting";
    const pid_t other = startStation([&] {
        if (!awaitFile(waiting)) return 10;
        TestPair master(data.substr(0, data.size() - 1), "THMASTER");
        if (master.run(op::Open) != 0 || master.run(op::First) != 0) return 11;
        if (master.run(op::Rewrite) != 0 || master.request.ErrorNumber != 0) return 12;
        writeFile(scenario.folder() + "/written", "");
        return 0;
    });
    // The moment without a key ends the flush of typed-ahead keys; the wait for F10 follows.
    scenario.setKeys("!F10 idle post waiting await written F10");
    const RunResult result = scenario.run("HXPSTAF");
    EXPECT_EQ(stationResult(other), 0);
    EXPECT_EQ(result.out, "next: KVXDISPL\n") << result.err;
    expectGolden(scenario.reportFile(), Golden + "staff-whole.prn");
}

TEST(EmployeeReport, ShowsWhatItReadsAndPrintsOnRowTwelve) {
    StaffScenario scenario("      S");
    // The snapshot is taken at the second record's key check, after the first was read.
    scenario.setKeys("idle snap FIRST");
    scenario.run("HXPSTAF");
    const std::string first = scenario.snapshot("FIRST");
    EXPECT_NE(first.find("Reading  Employee No. 000, Category No. 001"), std::string::npos)
        << first;
    const std::string last = scenario.snapshot("EXIT");
    EXPECT_NE(last.find("Printing Employee No. ZZZ, Category No. 005"), std::string::npos) << last;
}

TEST(EmployeeReport, CategoryAboveTheTableIsAProgramErrorThatReturnsToTheMenu) {
    struct Fault {
        const char* file;
        const char* text;
        const char* keys;  // the master's record is read after one key check
    };
    const Fault faults[] = {
        {"THMASTER", "00010001975000N   10.00      200.00    40.00       800.00\n",
         "idle snap ERROR Enter"},
        {"PBCONTRL", "0000001980\n", "snap ERROR Enter"},
    };
    for (const Fault& fault : faults) {
        StaffScenario scenario("      S", "staff", {{fault.file, fault.text}});
        scenario.setKeys(fault.keys);
        const RunResult result = scenario.run("HXPSTAF");
        EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
        const std::string screen = scenario.snapshot("ERROR");
        EXPECT_NE(screen.find("ERROR 9: "), std::string::npos) << screen;
        // The file whose record holds the category.
        EXPECT_NE(screen.find(std::string("File:       ") + fault.file + " "), std::string::npos)
            << screen;
    }
}

// A master whose index was rebuilt with other keys than its VEIDX entry (the same records, so
// data and index agree) is refused as damaged: by the report and by velmo-data check.
TEST(EmployeeReport, AMasterIndexedWithOtherKeysIsRefusedAsDamaged) {
    StaffScenario scenario("      S");
    const std::string entries = std::string(VELMO_TEST_DIR) + "/scenario/posting/veidx.txt";
    velmoDataOutput({"create", scenario.dataPath(), "VEIDX", "--length", "379", "--key", "1:8"});
    velmoDataOutput({"load", scenario.dataPath(), "VEIDX", entries});
    velmoDataOutput(
        {"reindex", scenario.dataPath(), "THMASTER", "--length", "64", "--key", "15:1+1:14"});
    scenario.setKeys("snap ERROR Enter");
    const RunResult result = scenario.run("HXPSTAF");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::string screen = scenario.snapshot("ERROR");
    EXPECT_NE(screen.find("ERROR 230: "), std::string::npos) << screen;
    EXPECT_NE(screen.find("File:       THMASTER "), std::string::npos) << screen;
    const RunResult check = velmoData({"check", scenario.dataPath(), "THMASTER"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(
        check.out.find("THMASTER.IDX was built for length 64, keys 15:1+1:14; its VEIDX entry"),
        std::string::npos)
        << check.out;
}

// The report file or the work file cannot be written (a folder of its name is in the way): the
// error report names the file with its station and the write, and the menu follows.
TEST(EmployeeReport, AFileThatCannotBeWrittenIsNamedWithItsStation) {
    const std::pair<const char*, const char*> cases[] = {{"staff", "REPORT.001"},
                                                         {"overflow", "HXPSTAF.001"}};
    for (const auto& [fixture, name] : cases) {
        StaffScenario scenario("      S", fixture);
        ASSERT_EQ(::mkdir((scenario.dataPath() + name).c_str(), 0775), 0);
        scenario.setKeys("snap ERROR Enter");
        const RunResult result = scenario.run("HXPSTAF");
        EXPECT_EQ(result.out, "next: VELMENU\n") << name << result.err;
        const std::string screen = scenario.snapshot("ERROR");
        EXPECT_NE(screen.find(std::string(name) + " "), std::string::npos) << screen;
        EXPECT_NE(screen.find("Operation:  77 (write) "), std::string::npos) << screen;
    }
}

// The names of the finished jobs in a printer folder.
std::vector<std::string> jobNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// After a report printed to a folder, the screen that follows it says where the job is: the
// menu after every employee, on its message line, the options after a range, above theirs;
// once, for the next screen shows it no more. A CUPS job is named by lp's request; a report
// on the screen has no job.
TEST(EmployeeReport, TheScreenAfterAPrintedReportSaysWhereTheJobWent) {
    TestDirectory tools;
    writeFile(tools.path() + "/lp",
              "#!/bin/sh\ncat >/dev/null\necho 'request id is office-12 (0 file(s))'\n");
    std::filesystem::permissions(tools.path() + "/lp", std::filesystem::perms::owner_all);
    const struct {
        const char* options;
        const char* printer;  // VELMO_PRINTER; empty: the scenario's folder
        const char* next;
        int row;  // where the next screen says it
    } cases[] = {
        {"      P", "", "VELMENU", 25},
        {"ABC   P", "", "KVXROPTS", 24},
        {"ABC   P", "cups:office", "KVXROPTS", 24},
        {"      S", "", "KVXDISPL", 0},
    };
    for (const auto& c : cases) {
        StaffScenario scenario(c.options);
        if (*c.printer) {
            scenario.setEnvironment("VELMO_PRINTER", c.printer);
            scenario.setEnvironment("PATH", tools.path() + ":" + std::getenv("PATH"));
        }
        ASSERT_EQ(scenario.run("HXPSTAF").out, std::string("next: ") + c.next + "\n");
        const std::vector<std::string> jobs = jobNames(scenario.printerFolder());
        std::string printed;
        if (*c.printer) {
            printed = "CUPS request office-12";
        } else if (c.row) {
            ASSERT_EQ(jobs.size(), 1u);
            printed = scenario.printerFolder() + "/" + jobs[0];
        }
        EXPECT_EQ(scenario.readHandOver().PrintedJob, printed) << c.options << c.printer;
        if (!c.row) continue;

        const std::string conf = scenario.folder() + "/velmo.conf";
        writeFile(conf, "DataPath = " + scenario.dataPath() + "\n");
        scenario.setKeys("snap NEXT Esc");
        // The menu is started on the installation file; the options program takes no arguments.
        scenario.run(c.next, std::string(c.next) == "VELMENU" ? std::vector<std::string>{conf}
                                                              : std::vector<std::string>{});
        const std::string screen = scenario.snapshot("NEXT");
        std::istringstream lines(screen);
        std::string row;
        for (int n = 0; n < c.row; ++n) std::getline(lines, row);
        const std::string named = *c.printer ? printed : jobs[0];
        EXPECT_NE(row.find("Printed: "), std::string::npos) << screen;
        EXPECT_NE(row.find(named), std::string::npos) << screen;
        EXPECT_EQ(scenario.readHandOver().PrintedJob, "") << c.next;
    }
}

// Enter once the printer is put right prints the report anew, whole.
TEST(EmployeeReport, FailingPrinterAnsweredWithEnterPrintsAgainAndEndsWithTheMenu) {
    StaffScenario scenario("ABC   P");
    FailingPrinter printer(scenario);
    scenario.setEnvironment("VELMO_PRINTER", printer.destination());
    // x is refused with the bell while the question waits; the snapshot follows it.
    scenario.setKeys("x snap FAILED Enter");
    const RunResult result = scenario.run("HXPSTAF");
    EXPECT_EQ(result.status, 0) << result.err;
    // The part range would return to the options; the failure marks the run aborted.
    EXPECT_EQ(result.out, "next: VELMENU\n");
    const std::string failed = scenario.snapshot("FAILED");
    EXPECT_NE(failed.find("Printer error.  Press <Enter> to go on or <Esc> to stop printing."),
              std::string::npos)
        << failed;
    EXPECT_EQ(scenario.snapshot("EXIT").find("bells 0"), std::string::npos);
    expectGolden(printer.printed(), Golden + "staff-range-abc.prn");
}

TEST(EmployeeReport, FailingPrinterAnsweredWithEscLeavesForTheMenu) {
    StaffScenario scenario("ABC   P");
    scenario.setEnvironment("VELMO_PRINTER", "|false");
    // One answer only: a second question would find the script at its end.
    scenario.setKeys("Esc");
    const RunResult result = scenario.run("HXPSTAF");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "next: VELMENU\n");
}

}  // namespace
}  // namespace velmo
