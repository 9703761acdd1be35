// The master file verification run whole: its three starts, the record tests, the bad-record
// report, the result, the replacement of the master and the hand-over to the reindex, the
// listing that follows it, the operator's keys and answers, and the master's edge cases.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/scenario/reportdata.h"
#include "tests/scenario/verificationdata.h"

namespace velmo {
namespace {

const std::string Golden = "scenario/verification/golden/";

struct TestCase {
    const char* record;
    const char* reason;  // empty: the record passes every test
    bool statusOnly;     // fails also when only the billing status is verified
};

// One record for each of the eight tests (and two that pass), in the order of the report.
const TestCase Cases[] = {
    {"00010001001ABCB    1.00       10.00     1.00        10.00", "", false},
    {"\\x000010001001ABCB    1.00       10.00     1.00        10.00", "blank", true},
    {"00010001001ABDB    1.00       10.00     1.00        10.00  \\x7F", "blank", true},
    {"00010001001ABEb    1.00       10.00     1.00        10.00",
     "Invalid character in billing status field", true},
    {"09990001001ABCB    1.00       10.00     1.00        10.00", "Not in Client File ", false},
    {"000100A1001ABCB    1.00       10.00     1.00        10.00", "Invalid character in job field ",
     false},
    {"00010009001ABCB    1.00       10.00     1.00        10.00", "Not in Job File ", false},
    {"000100010A1ABCN    1.00       10.00     1.00        10.00",
     "Invalid character in billing category field ", false},
    {"00010001009ABCN    1.00       10.00     1.00        10.00", "Not in Billing Category File ",
     false},
    {"00010001001ABFB    1.00       1O.00     1.00        10.00", "Invalid hours or amount ",
     false},
    {"00010002002ABCN   1..00     1-0.00      1.00        10.00", "", false},
    {"01000001002XYZN    2.50       25.00     2.50        25.00", "", false},
};

std::vector<std::string> caseRecords() {
    std::vector<std::string> records;
    for (const TestCase& test : Cases) records.push_back(test.record);
    return records;
}

// The records that stay, packed in their old order.
std::string keptRecords(bool statusOnly) {
    std::vector<std::string> kept;
    for (const TestCase& test : Cases) {
        const bool fails = std::string(test.reason).size() > 0 && (!statusOnly || test.statusOnly);
        if (!fails) kept.push_back(test.record);
    }
    return VerificationScenario::recordBytes(kept);
}

std::string onlyJob(const std::vector<std::string>& jobs) {
    return jobs.size() == 1 ? jobs[0] : std::string();
}

TEST(Verification, FromTheMenuGoesThroughTheOptionsProgramStraightBackToItself) {
    VerificationScenario scenario(caseRecords());
    scenario.writeStart("MENU");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: KVXROPTS\n");
    const HandOverArea area = scenario.readHandOver();
    EXPECT_EQ(area.StartCode, "1");
    EXPECT_EQ(area.NextProgram, "HXUCHECK");
    EXPECT_EQ(area.ParamBlock.substr(299, 2), std::string("\x02\x04"));
    EXPECT_EQ(scenario.run("KVXROPTS").out, "next: HXUCHECK\n");
}

// Every test fails once; the report lists the invalid records and not the blank ones, the
// master keeps the good records packed, its index goes and the reindex is asked for.
TEST(Verification, AllFieldsPrintedListsEachReasonAndHandsTheRepairedMasterToTheReindex) {
    VerificationScenario scenario(caseRecords());
    velmoDataOutput({"create", scenario.dataPath(), "THMASTER", "--replace"});
    scenario.writeMasterBytes(VerificationScenario::recordBytes(caseRecords()));
    scenario.setKeys(verificationKeys("1", "1") + "Enter");
    const RunResult run = scenario.run("HXUCHECK");
    EXPECT_EQ(run.out, "next: KVXREIDX\n") << run.err;
    expectGolden(onlyJob(printJobs(scenario.printerFolder())), Golden + "bad-records.prn");
    EXPECT_EQ(scenario.masterBytes(), keptRecords(false));
    EXPECT_FALSE(scenario.exists("THMASTER.IDX"));
    EXPECT_FALSE(scenario.exists("THNMAST.DAT"));
    EXPECT_EQ(readFile(scenario.dataPath() + "HXUCHECK.001"), "THMASTER\r\n");
    const HandOverArea area = scenario.readHandOver();
    EXPECT_EQ(area.ReindexRequestName, "HXUCHECK.001");
    EXPECT_EQ(area.StartCode, "AUTO");
    EXPECT_EQ(area.NextProgram, "HXUCHECK");
    EXPECT_NE(scenario.snapshot("EXIT").find("File verification successfully completed."),
              std::string::npos);

    // The reindex, then the listing in key order, and the menu.
    scenario.setKeys("Enter");
    EXPECT_EQ(scenario.run("KVXREIDX").out, "next: HXUCHECK\n");
    std::filesystem::remove_all(scenario.printerFolder());
    std::filesystem::create_directory(scenario.printerFolder());
    const RunResult listed = scenario.run("HXUCHECK");
    EXPECT_EQ(listed.out, "next: VELMENU\n") << listed.err;
    expectGolden(onlyJob(printJobs(scenario.printerFolder())), Golden + "listing.prn");
    EXPECT_FALSE(scenario.exists("HXUCHECK.001"));
    EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THMASTER"}).status, 0);
}

TEST(Verification, BillingStatusOnlyKeepsRecordsThatTheLookUpsWouldRemove) {
    VerificationScenario scenario(caseRecords());
    scenario.setKeys(verificationKeys("2", "2") + "idle 11 snap COUNTS Enter Enter");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: KVXREIDX\n");
    EXPECT_EQ(scenario.masterBytes(), keptRecords(true));
    const std::string counts = scenario.snapshot("COUNTS");
    EXPECT_NE(counts.find(" ***  2 Blank or unprintable records were removed. *** "),
              std::string::npos)
        << counts;
    EXPECT_NE(counts.find(" *****  1 Invalid records were removed. ***** "), std::string::npos);
    EXPECT_TRUE(printJobs(scenario.printerFolder()).empty());
}

// A look-up file of more records than the master is not read whole but looked up a code at a
// time: here the job file (three jobs) beside a master of two records, one of whose jobs comes
// after the two that a whole reading would have stopped at.
TEST(Verification, ALookUpFileLargerThanTheMasterIsLookedUpCodeByCode) {
    const std::vector<std::string> records{
        "00010009001ABCB    1.00       10.00     1.00        10.00",
        "01000001002XYZN    2.50       25.00     2.50        25.00"};
    VerificationScenario scenario(records);
    scenario.setKeys(verificationKeys("2", "1") + "idle 1 snap COUNTS Enter Enter");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: KVXREIDX\n");
    EXPECT_EQ(scenario.masterBytes(), VerificationScenario::recordBytes({records[1]}));
    EXPECT_NE(scenario.snapshot("COUNTS").find(" *****  1 Invalid records were removed. ***** "),
              std::string::npos);
}

TEST(Verification, FiftySixBadRecordsFillAPageAndTheFiftySeventhBeginsTheNext) {
    std::vector<std::string> records;
    for (int n = 1; n <= 57; ++n) {
        char record[32];
        std::snprintf(record, sizeof record, "0001%04d001ABCX", n);
        records.push_back(record);
    }
    VerificationScenario scenario(records);
    scenario.setKeys(verificationKeys("1", "2") + "Enter");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: KVXREIDX\n");
    expectGolden(onlyJob(printJobs(scenario.printerFolder())), Golden + "bad-records-57.prn");
    EXPECT_EQ(scenario.masterBytes(), "");
}

TEST(Verification, AnEmptyOrMissingMasterCompletesWithNoRecordsAndLeavesAnEmptyMaster) {
    for (const bool present : {true, false}) {
        VerificationScenario scenario({}, present);
        scenario.setKeys(verificationKeys("2", "1") + "snap COUNTS Enter Enter  Y Enter");
        EXPECT_EQ(scenario.run("HXUCHECK").out, "next: KVXREIDX\n") << present;
        EXPECT_NE(scenario.snapshot("COUNTS").find(" ***  0 Blank"), std::string::npos);
        EXPECT_NE(scenario.snapshot("COUNTS").find(" *****  0 Invalid"), std::string::npos);
        EXPECT_EQ(scenario.masterBytes(), "") << present;
        EXPECT_EQ(scenario.run("KVXREIDX").out, "next: HXUCHECK\n") << present;
        EXPECT_EQ(scenario.run("HXUCHECK").out, "next: VELMENU\n") << present;
        expectGolden(onlyJob(printJobs(scenario.printerFolder())), Golden + "listing-empty.prn");
    }
}

TEST(Verification, ThePieceOfAMasterShorterThanARecordIsDropped) {
    VerificationScenario scenario;
    const std::string record = VerificationScenario::recordBytes({Cases[0].record});
    scenario.writeMasterBytes(record + "Z");
    scenario.setKeys(verificationKeys("2", "1") + "Enter Enter");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: KVXREIDX\n");
    EXPECT_EQ(scenario.masterBytes(), record);
}

TEST(Verification, AMasterOfMoreThan32767RecordsIsRefusedAndNothingChanges) {
    VerificationScenario scenario;
    const std::string bytes =
        VerificationScenario::recordBytes({Cases[0].record}) + std::string(32767L * 64, '\0');
    scenario.writeMasterBytes(bytes);
    scenario.setKeys("\"2\" Enter \"1\" Enter Enter snap REFUSED Enter");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: VELMENU\n");
    EXPECT_NE(scenario.snapshot("REFUSED").find("no more than 32,767 can be verified"),
              std::string::npos)
        << scenario.snapshot("REFUSED");
    EXPECT_EQ(scenario.masterBytes(), bytes);
    EXPECT_FALSE(scenario.exists("THNMAST.DAT"));
}

// The answer's number, taken to the nearest whole number, selects; anything else asks again.
TEST(Verification, AnOptionAnswerSelectsByItsRoundedNumber) {
    const struct {
        const char* answer;
        const char* confirmed;  // the first choice's line, or empty when asked again
    } answers[] = {
        {"1", "Remove bad records and print out bad records."},
        {"1.6", "Remove bad records but don't print out bad records."},
        {"2.5", "Remove bad records but don't print out bad records."},
        {" 1abc", "Remove bad records and print out bad records."},
        {"", ""},
        {"1.5x", "Remove bad records but don't print out bad records."},  // to the even 2
        {"0.4", ""},
        {"3", ""},
        {"yes", ""},
    };
    for (const auto& [answer, confirmed] : answers) {
        VerificationScenario scenario;
        const std::string typed = "\"" + std::string(answer) + "\" Enter snap AFTER \"1\" Enter ";
        scenario.setKeys(typed + (*confirmed ? "snap CONFIRM Esc" : "\"1\" Enter Esc"));
        EXPECT_EQ(scenario.run("HXUCHECK").out, "next: VELMENU\n") << answer;
        const std::string after = scenario.snapshot("AFTER");
        if (*confirmed == '\0') {
            EXPECT_NE(after.find("First Options"), std::string::npos) << answer;
        } else {
            EXPECT_NE(after.find("Second Options"), std::string::npos) << answer;
            EXPECT_NE(scenario.snapshot("CONFIRM").find(confirmed), std::string::npos) << answer;
        }
        EXPECT_FALSE(scenario.exists("THNMAST.DAT")) << answer;
    }
}

// After the last record no key is read: an Esc typed then does not abort; one typed earlier
// does, and leaves the master as it was with the good records so far in THNMAST.DAT.
TEST(Verification, EscAtTheLastRecordCompletesAndEarlierAborts) {
    const std::vector<std::string> records{Cases[0].record, Cases[3].record, Cases[11].record};
    {
        VerificationScenario scenario(records);
        scenario.setKeys(verificationKeys("2", "2") + "idle 2 !Esc Enter");
        EXPECT_EQ(scenario.run("HXUCHECK").out, "next: KVXREIDX\n");
        EXPECT_EQ(scenario.masterBytes(),
                  VerificationScenario::recordBytes({Cases[0].record, Cases[11].record}));
    }
    {
        VerificationScenario scenario(records);
        scenario.setKeys(verificationKeys("2", "2") + "idle 1 !Esc snap ABORTED Enter");
        EXPECT_EQ(scenario.run("HXUCHECK").out, "next: VELMENU\n");
        EXPECT_NE(scenario.snapshot("ABORTED").find("File verification aborted."),
                  std::string::npos);
        EXPECT_EQ(scenario.masterBytes(), VerificationScenario::recordBytes(records));
        EXPECT_EQ(readFile(scenario.dataPath() + "THNMAST.DAT"),
                  VerificationScenario::recordBytes({Cases[0].record}));
    }
}

TEST(Verification, F10SuspendsTheScanUntilF10AndIgnoresEscMeanwhile) {
    const std::vector<std::string> records{Cases[0].record, Cases[3].record, Cases[11].record};
    VerificationScenario scenario(records);
    scenario.setKeys(verificationKeys("1", "2") + "!F10 snap SUSPENDED Esc F10 Enter");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: KVXREIDX\n");
    const std::string suspended = scenario.snapshot("SUSPENDED");
    EXPECT_NE(suspended.find("Press <F10> to continue printing."), std::string::npos) << suspended;
    EXPECT_NE(suspended.find(" Checking record #    1  "), std::string::npos) << suspended;
    EXPECT_EQ(scenario.masterBytes(),
              VerificationScenario::recordBytes({Cases[0].record, Cases[11].record}));
}

// A run that cannot go on after the master was put in place says where the records are.
TEST(Verification, AnErrorAfterTheReplacementTellsTheOperatorWhereTheRecordsAre) {
    VerificationScenario scenario(caseRecords());
    // Beside a copy of the program there is no reindex program (nor a menu) to start.
    const std::string bin = scenario.folder() + "/bin";
    std::filesystem::create_directory(bin);
    std::filesystem::copy_file(std::string(VELMO_BIN_DIR) + "/HXUCHECK", bin + "/HXUCHECK");
    scenario.setKeys(verificationKeys("2", "2") +
                     "Enter Enter snap ERROR Enter snap WHERE Enter Esc");
    EXPECT_EQ(scenario.run(bin + "/HXUCHECK", {}, true).status, 1);
    EXPECT_NE(scenario.snapshot("ERROR").find("KVXREIDX"), std::string::npos)
        << scenario.snapshot("ERROR");
    const std::string where = scenario.snapshot("WHERE");
    EXPECT_NE(where.find("THMASTER.DAT holds the verified records; its index is not rebuilt yet."),
              std::string::npos)
        << where;
    EXPECT_EQ(scenario.masterBytes(), keptRecords(true));
}

// Every record that the verification removes is on its report: one holding letters of code page
// 437 that the maintenance took before (Ü, é) and one holding a control code (shown as "?")
// as much as the others. Only an empty slot, whose first byte is code 0, holds no record.
TEST(Verification, EveryRecordRemovedButAnEmptySlotIsListed) {
    const struct {
        const char* record;
        const char* listed;  // the detail line's fields, or null
    } cases[] = {
        {"M\\x9AL10001001ABCB    1.00       10.00     1.00        10.00",
         "  M\x9AL1   0001   001       ABC        B        Un-printable characters "},
        {"00010001001ABCN    1.00       10.00     1.00        10.00   Caf\\x82",
         "  0001   0001   001       ABC        N        Un-printable characters "},
        {"00010001001A\\x07DB    1.00       10.00     1.00        10.00",
         "  0001   0001   001       A?D        B        Un-printable characters "},
        {"\\x000010001001ABEB    1.00       10.00     1.00        10.00", nullptr},
        {"00010001001ABFB    1.00       10.00     1.00        10.00", nullptr},
    };
    std::vector<std::string> records;
    for (const auto& c : cases) records.push_back(c.record);
    VerificationScenario scenario(records);
    scenario.setKeys(verificationKeys("1", "2") + "Enter");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: KVXREIDX\n");
    const std::string job = onlyJob(printJobs(scenario.printerFolder()));
    std::size_t listed = 0;
    for (const auto& c : cases) {
        if (c.listed == nullptr) continue;
        ++listed;
        EXPECT_NE(job.find("<S>" + std::string(c.listed)), std::string::npos) << c.record << job;
    }
    std::size_t reasons = 0;
    for (std::size_t at = 0; (at = job.find("Un-printable", at)) != std::string::npos; ++at)
        ++reasons;
    EXPECT_EQ(reasons, listed) << job;
    EXPECT_NE(job.find(" *****  4  Blank or unprintable records were removed. ***** "),
              std::string::npos)
        << job;
    EXPECT_EQ(scenario.masterBytes(), VerificationScenario::recordBytes({cases[4].record}));
}

// A disk that fills up under the new master once the counts are given: the error, then the
// word that nothing was removed after all, the master as it was, and the menu.
TEST(Verification, ADiskFullBeforeTheReplacementSaysThatNothingWasChanged) {
    // The scan's checks of the keyboard take the moments without a key.
    const struct {
        const char* print;
        const char* keys;  // after the ready message
    } cases[] = {
        {"2", "idle 20 snap COUNTS Enter snap ERROR Enter snap TOLD Enter"},
        {"1", "idle 20 snap ERROR Enter snap TOLD Enter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("option ") + c.print);
        VerificationScenario scenario(caseRecords());
        scenario.setEnvironment("LD_PRELOAD", VELMO_FAILOPEN_LIBRARY);
        scenario.setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
        scenario.setEnvironment("FAILWRITE_NAME", "THNMAST.DAT");
        scenario.setEnvironment("FAILWRITE_ERRNO", std::to_string(ENOSPC));
        scenario.setKeys("\"" + std::string(c.print) + "\" Enter \"2\" Enter Enter Enter " +
                         c.keys);
        EXPECT_EQ(scenario.run("HXUCHECK").out, "next: VELMENU\n");
        if (std::string(c.print) == "2") {
            EXPECT_NE(scenario.snapshot("COUNTS").find(" Invalid records were removed. "),
                      std::string::npos);
        }
        const std::string error = scenario.snapshot("ERROR");
        EXPECT_NE(error.find("ERROR 61: Disk full"), std::string::npos) << error;
        EXPECT_NE(error.find("File:       THNMAST "), std::string::npos) << error;
        const std::string told = scenario.snapshot("TOLD");
        EXPECT_NE(told.find("No record was removed: the verified records were not put in place."),
                  std::string::npos)
            << told;
        EXPECT_NE(told.find("Nothing was changed."), std::string::npos) << told;
        EXPECT_EQ(scenario.masterBytes(), VerificationScenario::recordBytes(caseRecords()));
    }
}

// A printer that fails: the printer error text; Esc gives the run up, and the master stays.
TEST(Verification, EscAtAPrinterFailureLeavesTheMasterAsItWas) {
    VerificationScenario scenario(caseRecords());
    scenario.setEnvironment("VELMO_PRINTER", scenario.folder() + "/no-such-folder/printer");
    scenario.setKeys("\"1\" Enter \"2\" Enter Enter snap PRINTER Esc");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: VELMENU\n");
    EXPECT_NE(scenario.snapshot("PRINTER").find("Printer error."), std::string::npos)
        << scenario.snapshot("PRINTER");
    EXPECT_EQ(scenario.masterBytes(), VerificationScenario::recordBytes(caseRecords()));
}

// The listing start: fifty records a page, the answers that print and those that do not.
TEST(MasterListing, FiftyRecordsFillAPageAndTheFiftyFirstBeginsTheNext) {
    std::vector<std::string> records;
    for (int n = 1; n <= 51; ++n) {
        char record[32];
        std::snprintf(record, sizeof record, "0001%04d001ABCB", n);
        records.push_back(record);
    }
    VerificationScenario scenario;
    scenario.loadMaster(records);
    scenario.writeStart("AUTO");
    scenario.setKeys("Enter");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: VELMENU\n");
    expectGolden(onlyJob(printJobs(scenario.printerFolder())), Golden + "listing-51.prn");
}

TEST(MasterListing, AnswersWithinYyNnAreTakenAndOnlyNOrNSaysNo) {
    const struct {
        const char* keys;
        bool printed;
    } answers[] = {
        {"\"Y\" Enter", true},
        {"\"y\" Enter", true},
        {"Enter", true},
        {"\"Nn\" Enter", true},
        {"\"N\" Enter", false},
        {"\"n\" Enter", false},
        {"\"yes\" Enter snap AGAIN \"n\" Enter", false},
    };
    for (const auto& [keys, printed] : answers) {
        VerificationScenario scenario;
        scenario.loadMaster({Cases[0].record});
        scenario.writeStart("AUTO");
        writeFile(scenario.dataPath() + "HXUCHECK.001", "THMASTER\r\n");
        scenario.setKeys(keys);
        EXPECT_EQ(scenario.run("HXUCHECK").out, "next: VELMENU\n") << keys;
        EXPECT_EQ(printJobs(scenario.printerFolder()).size(), printed ? 1u : 0u) << keys;
        EXPECT_FALSE(scenario.exists("HXUCHECK.001")) << keys;
        if (std::string(keys).find("AGAIN") != std::string::npos) {
            EXPECT_NE(scenario.snapshot("AGAIN").find("Do you want to print your master?"),
                      std::string::npos);
        }
    }
}

TEST(MasterListing, EscBeforeTheFirstRecordLeavesTheHeadingAlone) {
    VerificationScenario scenario;
    scenario.loadMaster({Cases[0].record});
    scenario.writeStart("AUTO");
    scenario.setKeys("Enter !Esc");
    EXPECT_EQ(scenario.run("HXUCHECK").out, "next: VELMENU\n");
    expectGolden(onlyJob(printJobs(scenario.printerFolder())), Golden + "listing-heading.prn");
}

}  // namespace
}  // namespace velmo
