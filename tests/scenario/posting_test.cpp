// The month-end posting driven through its real chain of programs: the menu, HXFXFER, the copy
// program, HXFXFER again and the ledger stand-in, with one key script, compared with the
// results worked out by hand in tests/scenario/posting/golden.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "tests/scenario/postingdata.h"

namespace velmo {

namespace {

// Golden files are compared as whole strings, so a differing blank or line end fails the test as
// surely as a wrong amount.
std::string golden(const std::string& name) {
    return readFile(postingFile("golden/" + name));
}

// Each test gets a fresh fixture object and so a Scenario of its own. SetUp has a fixed order: the
// data is loaded, the menu's hand-over area is written, and only then are the six guarded files
// read into `before`. A test that replaces one of those files must read `before` again, or its
// comparison fails on the test's own change.
class Posting : public ::testing::Test {
  protected:
    void SetUp() override {
        loadPostingData(scenario);
        writeMenuHandOver(scenario);
        before = untouchedFiles(scenario);
    }

    // The whole chain from the menu: item 5 is the posting.
    RunResult runFromMenu(const std::string& keys) {
        // The configuration lies in the scenario's folder, outside the data folder. File names are
        // appended to dataPath() without a separator throughout, so that path has to end with one.
        const std::string conf = scenario.folder() + "/velmo.conf";
        writeFile(conf, "DataPath = " + scenario.dataPath() + "\nStation = 001\n");
        scenario.setKeys(keys);
        return scenario.run("VELMENU", {conf}, true);
    }

    Scenario scenario;
    std::string before;
};

TEST_F(Posting, MonthEndRunsThroughTheCopyAndTheSecondStartToTheLedger) {
    // Menu 5, Enter at the go-ahead; the copy runs; the month reset (4 records) and the posting
    // (9 transactions) each look for a key after every step; Esc at "completed"; any key in the
    // ledger stand-in; Esc leaves the menu.
    const RunResult result =
        runFromMenu("5 snap ASK Enter idle 13 snap DONE Esc snap LEDGER x snap MENU Esc");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(
        shows(scenario, "ASK", "Press <Enter> to Post or <Esc> to return to Time History menu."));
    EXPECT_TRUE(shows(scenario, "DONE", PostedMessage));
    EXPECT_TRUE(shows(scenario, "DONE", "Press <Esc> to continue."));
    EXPECT_TRUE(shows(scenario, "LEDGER", "Ledger Posting"));
    EXPECT_TRUE(shows(scenario, "MENU", "T I M E   H I S T O R Y"));

    EXPECT_EQ(dump(scenario, "THMASTER"), golden("master_posted.txt"));
    EXPECT_EQ(dump(scenario, "THRUNCTL"), golden("runcontrol_posted.txt"));
    // A posted transaction must not be posted twice, so the interface file has to end up empty.
    // The check that follows also proves that its index agrees with the emptied data file.
    EXPECT_EQ(dump(scenario, "PBTRINT"), "");
    EXPECT_EQ(velmoDataOutput({"check", scenario.dataPath(), "PBTRINT"}),
              "PBTRINT: sound, 0 records\n");
    // These are the working files of the chain: the new master, the copy instructions, the
    // replacement journal and the .HLD files. One left behind would mean that some step did not
    // finish its clearing up.
    for (const char* gone : {"THMSTNEW.DAT", "THMSTNEW.IDX", "KVXCOPY.001", "REPLACE.JNL",
                             "THMASTER.HLD", "PBTRINT.HLD", "THRUNCTL.HLD", "THMSTNEW.HLD"})
        EXPECT_FALSE(std::ifstream(scenario.dataPath() + gone).good()) << gone;
    // CopyMode tells HXFXFER which of its two starts it is in. Left at "COPY", it would make the
    // next posting begin as a second start, without prompt or copy.
    const HandOverArea area = scenario.readHandOver();
    EXPECT_EQ(area.CopyMode, "");
}

TEST_F(Posting, AfterACompletedPostingTheNextFirstStartFindsNothingToPost) {
    runFromMenu("5 Enter Esc x Esc");
    // The files are read after the first posting, because the claim is that a second attempt
    // changes nothing further. The hand-over area is written anew since the finished chain has
    // used the earlier one.
    const std::string posted = untouchedFiles(scenario);
    writeMenuHandOver(scenario);
    scenario.setKeys("Enter snap AGAIN Esc");
    const RunResult result = scenario.run("HXFXFER");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_TRUE(shows(scenario, "AGAIN", "Billing Not Yet Run or Time History Already Posted."));
    EXPECT_EQ(untouchedFiles(scenario), posted);
}

// A process that died as it began a transaction leaves an empty database journal: it holds
// nothing, goes at the next open and stops no posting.
TEST_F(Posting, AnEmptyJournalLeftBesideTheMasterDoesNotStopThePosting) {
    writeFile(scenario.dataPath() + "THMASTER.IDX-journal", "");
    runFromMenu("5 Enter idle 13 snap DONE Esc x Esc");
    EXPECT_TRUE(shows(scenario, "DONE", PostedMessage)) << scenario.snapshot("DONE");
    EXPECT_EQ(dump(scenario, "THMASTER"), golden("master_posted.txt"));
    EXPECT_FALSE(std::ifstream(scenario.dataPath() + "THMASTER.IDX-journal").good());
}

// HXFXFER runs alone here, so the state it leaves for the copy program can be examined: the
// instruction file, the hand-over area and the still unchanged data.
TEST_F(Posting, TheFirstStartAsksForACopyOfTheMaster) {
    scenario.setKeys("Enter");
    const RunResult result = scenario.run("HXFXFER");
    ASSERT_EQ(result.out, "next: KVXCOPY2\n") << result.err;
    EXPECT_EQ(readFile(scenario.dataPath() + "KVXCOPY.001"), golden("KVXCOPY.001"));
    const HandOverArea area = scenario.readHandOver();
    EXPECT_EQ(area.CopyMode, "COPY");
    EXPECT_EQ(area.NextProgram, "HXFXFER");
    // The status is already non-zero before the copy has run. The second start takes a non-zero
    // status as failure, so a copy program that never reports back cannot pass for a successful
    // one.
    EXPECT_NE(area.CopyStatus, 0);
    EXPECT_EQ(untouchedFiles(scenario), before);
}

TEST_F(Posting, TheCopyInstructionFileTakesTheStationWithoutItsTrailingBlanks) {
    // The station fills three characters of the parameter block, hence the two blanks after the 7.
    // The file must be named KVXCOPY.7, while its contents equal those for station 001: the
    // station affects the name alone.
    writeMenuHandOver(scenario, "7  ");
    scenario.setKeys("Enter");
    ASSERT_EQ(scenario.run("HXFXFER").out, "next: KVXCOPY2\n");
    EXPECT_EQ(readFile(scenario.dataPath() + "KVXCOPY.7"), golden("KVXCOPY.001"));
}

// A failed precondition: its message, the bell, the menu next, and no file changed.
struct Precondition {
    // Becomes the last part of the generated test's name, so it must be unique in the table and
    // hold only letters, digits or underscores.
    const char* name;
    const char* file;  // fixture to replace ("" for none)
    // The whole new content. For PBTRCTL.DAT these are the exact bytes, line end included; for the
    // others it is text for velmo-data to load, and "" gives a file pair without records.
    const char* records;
    const char* message;  // expected on the screen, or "" for none of the three
};

// Several values lie close to valid ones, to show that the text itself is judged and not just the
// number it could be read as: 1e1 could pass for 10 and 003 for 3, yet both are refused. A year
// needs two or four digits, so 198 fails. In a run-control record such as 0999130287 the first
// four characters must not be blank and the next two are the first month, here 13 and out of
// range. Transactions whose first four characters are blank count as none at all.
const Precondition Preconditions[] = {
    {"NoTransactions", "PBTRINT", "", "Billing Not Yet Run or Time History Already Posted."},
    {"OnlyBlankClients", "PBTRINT",
     "    00010010071.50  B    37.50          000001\n    00020010071.00  B    25.00          "
     "000002\n",
     "Billing Not Yet Run or Time History Already Posted."},
    {"MonthZero", "PBTRCTL.DAT", "0,\"1987\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"MonthThirteen", "PBTRCTL.DAT", "13,\"1987\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"MonthBlank", "PBTRCTL.DAT", "  ,\"1987\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"MonthWithExponent", "PBTRCTL.DAT", "1e1,\"2026\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"MonthWithDecimals", "PBTRCTL.DAT", "3.5,\"1987\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"MonthOfThreeDigits", "PBTRCTL.DAT", "003,\"1987\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"MonthNotANumber", "PBTRCTL.DAT", "x3,\"1987\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"YearNotDigits", "PBTRCTL.DAT", "12,\"abcd\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"YearOfThreeDigits", "PBTRCTL.DAT", "12,\"198\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"YearBlank", "PBTRCTL.DAT", "12,\"\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"YearWithABlankInside", "PBTRCTL.DAT", "12,\"19 87\"\r\n",
     "You must close the month in Production Billing before you can continue."},
    {"FirstMonthZero", "THRUNCTL", "0999000287\n",
     "You must set the Time History Control file before posting."},
    {"FirstMonthThirteen", "THRUNCTL", "0999130287\n",
     "You must set the Time History Control file before posting."},
    {"CompanyClientBlank", "THRUNCTL", "    010287\n",
     "You must set the Time History Control file before posting."},
    {"NoRunControlRecord", "THRUNCTL", "",
     "You must set the Time History Control file before posting."},
};

// Takes the loaded data folder and SetUp from Posting and adds GetParam, so every row of the table
// runs against a fresh scenario.
class FailedPrecondition : public Posting, public ::testing::WithParamInterface<Precondition> {};

TEST_P(FailedPrecondition, ReportsItsMessageAndChangesNothing) {
    const Precondition& c = GetParam();
    const std::string file = c.file;
    // PBTRCTL.DAT is a plain text file and is written directly. The other fixtures are pairs of
    // data and index, which must be rebuilt together through velmo-data.
    if (file == "PBTRCTL.DAT")
        writeFile(scenario.dataPath() + file, c.records);
    else
        reload(scenario, file, c.records);
    // Read again because reload may just have rewritten PBTRINT or THRUNCTL, which are among the
    // compared files.
    before = untouchedFiles(scenario);
    scenario.setKeys("Enter snap REPORT Esc");
    const RunResult result = scenario.run("HXFXFER");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_TRUE(shows(scenario, "REPORT", c.message)) << scenario.snapshot("REPORT");
    EXPECT_TRUE(shows(scenario, "REPORT", "Press <Esc> to return to the menu."));
    // The script's one Enter is accepted silently, so the single bell belongs to the message.
    EXPECT_TRUE(shows(scenario, "REPORT", "bells 1"));
    EXPECT_EQ(untouchedFiles(scenario), before);
    // No instruction file and an empty CopyMode show that the checks come before anything is
    // prepared for the copy; the next start is again a first start.
    EXPECT_FALSE(std::ifstream(scenario.dataPath() + "KVXCOPY.001").good());
    EXPECT_EQ(scenario.readHandOver().CopyMode, "");
}

// The generator puts the row's name in place of an index, so a failure reads as .../MonthZero and
// not as .../2.
INSTANTIATE_TEST_SUITE_P(Posting, FailedPrecondition, ::testing::ValuesIn(Preconditions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Posting, EscAtTheFirstPromptEndsWithoutAnyCheck) {
    // Month 13 would fail the check and bring up a "You must" message. Its absence from the last
    // screen is therefore the proof that Esc left before the period was examined.
    writeFile(scenario.dataPath() + "PBTRCTL.DAT", "13,1987\r\n");
    scenario.setKeys("x snap ASK Esc");
    const RunResult result = scenario.run("HXFXFER");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    // The key script takes no snapshot of this name: it shows the screen as the program left it.
    const std::string screen = scenario.snapshot("EXIT");
    EXPECT_NE(screen.find("Checking interface files......"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("You must"), std::string::npos);
    EXPECT_TRUE(shows(scenario, "ASK", "bells 1"));  // the refused x
    EXPECT_EQ(untouchedFiles(scenario), before);
}

// A billing-period file that is missing or ends before its year goes to the error trap, which
// names the file and its read, and back to the menu.
TEST_F(Posting, AnUnreadableBillingPeriodFileGoesToTheErrorTrapAndBackToTheMenu) {
    // A null text stands for a missing file, and "" for one that is there but empty. In the third
    // case the month 3 can be read and the input ends where the year should follow.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "ERROR 53: File not found"},
        {"", "ERROR 62: Input past end of file"},
        {"3\r\n", "ERROR 62: Input past end of file"},
    };
    for (const auto& [text, error] : cases) {
        // Each case needs its own folder, as the one before has altered or removed the period
        // file. That is also why the files are read anew below and the fixture's `before` is not
        // used.
        Scenario posting;
        loadPostingData(posting);
        writeMenuHandOver(posting);
        const std::string period = posting.dataPath() + "PBTRCTL.DAT";
        if (text)
            writeFile(period, text);
        else
            std::remove(period.c_str());
        const std::string files = untouchedFiles(posting);
        posting.setKeys("Enter snap ERROR Enter");
        const RunResult result = posting.run("HXFXFER");
        EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
        // The blank that ends each expected text keeps a longer file name or operation from
        // matching.
        for (const std::string& shown :
             {std::string(error), std::string("File:       PBTRCTL.DAT "),
              std::string("Operation:  76 (read) ")}) {
            EXPECT_TRUE(shows(posting, "ERROR", shown)) << shown << "\n"
                                                        << posting.snapshot("ERROR");
        }
        EXPECT_EQ(posting.readHandOver().CopyMode, "");
        EXPECT_EQ(untouchedFiles(posting), files);
    }
}

// The copy instruction file cannot be written (a folder of its name is in the way): the error
// report names the file with its station and the write.
TEST_F(Posting, ACopyInstructionFileThatCannotBeWrittenIsNamedWithItsStation) {
    // A folder in the file's place makes the write fail for every user, whereas withdrawn
    // permissions would not stop a test run as root.
    ASSERT_EQ(::mkdir((scenario.dataPath() + "KVXCOPY.001").c_str(), 0775), 0);
    scenario.setKeys("Enter snap ERROR Enter");
    const RunResult result = scenario.run("HXFXFER");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_TRUE(shows(scenario, "ERROR", "File:       KVXCOPY.001 ")) << scenario.snapshot("ERROR");
    EXPECT_TRUE(shows(scenario, "ERROR", "Operation:  77 (write) "));
    // CopyMode must not be set when the instructions could not be written, or the next start would
    // wait for the result of a copy that nobody asked for.
    EXPECT_EQ(scenario.readHandOver().CopyMode, "");
    EXPECT_EQ(untouchedFiles(scenario), before);
}

TEST_F(Posting, AtTheStartOfANewYearOneStartPostsIntoAnEmptyMaster) {
    // Month 1 equals the run control's first month 01, which makes this the start of a year. The
    // odd layout is deliberate input too: a quoted month with blanks around it and a year without
    // quotes must both be read.
    writeFile(scenario.dataPath() + "PBTRCTL.DAT", " \"1\" , 1988\r\n");
    // A new master left by a stopped run must not leak into the new year.
    velmoDataOutput({"create", scenario.dataPath(), "THMSTNEW"});
    // The leftover holds last year's records, so any that survived would show up in the dump of
    // the master.
    velmoDataOutput({"load", scenario.dataPath(), "THMSTNEW", postingFile("master.txt")});
    // Nine idle looks suffice, one for each transaction: the empty master has no records to reset,
    // which would take four more. The program goes straight on to the ledger, without the copy
    // program.
    scenario.setKeys("Enter idle 9 snap DONE Esc");
    const RunResult result = scenario.run("HXFXFER");
    EXPECT_EQ(result.out, "next: LEDGPOST\n") << result.err;
    EXPECT_TRUE(shows(scenario, "DONE", PostedMessage));
    EXPECT_EQ(dump(scenario, "THMASTER"), golden("master_newyear.txt"));
    EXPECT_EQ(dump(scenario, "THRUNCTL"), golden("runcontrol_newyear.txt"));
    EXPECT_EQ(dump(scenario, "PBTRINT"), "");
}

// The closed month and its year of two or four digits go into the run control as written,
// left-justified (here at the start of a new year, which the run control's first month 01 makes
// one start).
TEST_F(Posting, TheClosedMonthGoesIntoTheRunControlAsWritten) {
    // The expected text is four fields side by side: 0999, the first month 01, the closed month in
    // two characters and the year in four. So 1,87 gives "1 " and "87  ", and "01","1988" fills
    // both fields exactly. Blanks around a value are dropped, but no zero or century is added.
    const std::pair<const char*, const char*> cases[] = {
        {"1,87\r\n", "0999011 87  "},
        {"\"01\",\"1988\"\r\n", "099901011988"},
        {" 1 , 88 \r\n", "0999011 88  "},
    };
    for (const auto& [period, runControl] : cases) {
        Scenario posting;
        loadPostingData(posting);
        writeMenuHandOver(posting);
        writeFile(posting.dataPath() + "PBTRCTL.DAT", period);
        posting.setKeys("Enter idle 9 snap DONE Esc");
        EXPECT_EQ(posting.run("HXFXFER").out, "next: LEDGPOST\n") << period;
        // 4 + 2 + 2 + 4 = 12 characters cover exactly those fields; the rest of the record is not
        // compared here.
        EXPECT_EQ(dump(posting, "THRUNCTL").substr(0, 12), runControl) << period;
    }
}

TEST_F(Posting, AFailedCopyPostsNothing) {
    HandOverArea area = scenario.menuArea();
    // "COPY" with a non-zero status is what a second start finds after a failed copy. The script
    // has no Enter before the snapshot because a second start does not ask for a go-ahead.
    area.CopyMode = "COPY";
    area.CopyStatus = 1;
    scenario.writeHandOver(area);
    scenario.setKeys("snap FAILED Esc");
    const RunResult result = scenario.run("HXFXFER");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_TRUE(shows(scenario, "FAILED", UnsuccessfulMessage));
    EXPECT_EQ(untouchedFiles(scenario), before);
    // Cleared after the failure too, so that the operator's next attempt begins with a new copy.
    EXPECT_EQ(scenario.readHandOver().CopyMode, "");
}

TEST_F(Posting, TheCopyProgramRefusesInstructionsThatLeaveTheDataFolder) {
    // The first start is run for its hand-over area, which the copy program needs. Its instruction
    // file is then overwritten with one whose first target climbs out of the data folder.
    scenario.setKeys("Enter");
    ASSERT_EQ(scenario.run("HXFXFER").out, "next: KVXCOPY2\n");
    writeFile(
        scenario.dataPath() + "KVXCOPY.001",
        "\"THMASTER.DAT\",\"../THMSTNEW.DAT\",64\r\n\"THMASTER.IDX\",\"THMSTNEW.IDX\",256\r\n");
    scenario.setKeys("");
    const RunResult copy = scenario.run("KVXCOPY2");
    EXPECT_EQ(copy.out, "next: HXFXFER\n") << copy.err;
    EXPECT_NE(scenario.readHandOver().CopyStatus, 0);
    // The data folder lies directly in the scenario's folder, so this is where ../THMSTNEW.DAT
    // would have landed.
    EXPECT_FALSE(std::ifstream(scenario.folder() + "/THMSTNEW.DAT").good());
    // The refusal reaches the operator only through the second start, which turns the non-zero
    // status into its message.
    scenario.setKeys("snap FAILED Esc");
    EXPECT_EQ(scenario.run("HXFXFER").out, "next: VELMENU\n");
    EXPECT_TRUE(shows(scenario, "FAILED", UnsuccessfulMessage));
    EXPECT_EQ(untouchedFiles(scenario), before);
}

TEST_F(Posting, EscDuringTheMonthResetLeavesEveryFileAsItWas) {
    // The reset reads a key after each record: the Esc typed ahead stops it after the first.
    const RunResult result = runFromMenu("5 Enter !Esc snap STOPPED Esc Esc");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(shows(scenario, "STOPPED", UnsuccessfulMessage));
    EXPECT_TRUE(shows(scenario, "STOPPED", "Press <Esc> to return to the menu."));
    EXPECT_EQ(untouchedFiles(scenario), before);
    // The copy and its instruction file stay until the next first start begins again.
    EXPECT_TRUE(std::ifstream(scenario.dataPath() + "KVXCOPY.001").good());
    EXPECT_EQ(scenario.readHandOver().CopyMode, "");

    // A plain Esc waits for a prompt, unlike !Esc, so it does not interrupt the passes. The
    // expected master shows that the leftovers of the stopped run are not built upon: amounts
    // carried over from it would give other sums.
    runFromMenu("5 Enter Esc x Esc");
    EXPECT_EQ(dump(scenario, "THMASTER"), golden("master_posted.txt"));
}

TEST_F(Posting, EscDuringThePostingLeavesEveryFileAsItWasAndRemovesTheNewMaster) {
    // Four records reset without a key, then the Esc reaches the posting pass.
    const RunResult result = runFromMenu("5 Enter idle 4 !Esc snap STOPPED Esc Esc");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(shows(scenario, "STOPPED", UnsuccessfulMessage));
    EXPECT_EQ(untouchedFiles(scenario), before);
    // Compare the stop during the reset, after which the instruction file is still there. Once the
    // posting pass has begun, stopping must clear away both halves of the new master and the
    // instructions.
    for (const char* gone : {"THMSTNEW.DAT", "THMSTNEW.IDX", "KVXCOPY.001"})
        EXPECT_FALSE(std::ifstream(scenario.dataPath() + gone).good()) << gone;
}

TEST_F(Posting, ASumTooLargeForItsFieldStopsThePostingAndNamesTheRecord) {
    // The master is cut down to one record whose last amount already fills its field.
    // 9999999999.99 takes 13 characters; one cent more would be 10000000000.00 and need 14. The
    // message names the record by its first 15 characters.
    reload(scenario, "THMASTER", "00420001001007B   10.00      250.00   120.50 9999999999.99\n");
    // reload has replaced the master, so the state to be kept is the one after it.
    before = untouchedFiles(scenario);
    // One record reset, then the first transaction finds the sum too large.
    const RunResult result = runFromMenu("5 Enter idle 2 snap STOPPED Esc Esc");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(shows(scenario, "STOPPED",
                      "Year-to-date payroll costs of 00420001001007B would be too large."))
        << scenario.snapshot("STOPPED");
    EXPECT_TRUE(shows(scenario, "STOPPED", UnsuccessfulMessage));
    EXPECT_EQ(untouchedFiles(scenario), before);
    EXPECT_FALSE(std::ifstream(scenario.dataPath() + "THMSTNEW.DAT").good());
}

TEST_F(Posting, AnInterfaceFileWithoutItsIndexKeepsItsTransactions) {
    // Only the index goes; the data file still holds the transactions. Taking the pair for a new,
    // empty file would lose them, and the master would then differ from the expected one.
    std::remove((scenario.dataPath() + "PBTRINT.IDX").c_str());
    runFromMenu("5 Enter Esc x Esc");
    EXPECT_EQ(dump(scenario, "THMASTER"), golden("master_posted.txt"));
}

}  // namespace

}  // namespace velmo

namespace velmo {

namespace {

// The state a crash leaves half-way through putting the new master in place: the journal
// written, the data file moved, the index not yet.
void halfReplaced(const Scenario& scenario, const std::string& journal) {
    // The new master is loaded from the expected result, so a replacement that is finished
    // properly yields exactly that file, whichever master was there before.
    loadPostingData(scenario);
    velmoDataOutput({"create", scenario.dataPath(), "THMSTNEW"});
    velmoDataOutput(
        {"load", scenario.dataPath(), "THMSTNEW", postingFile("golden/master_posted.txt")});
    writeFile(scenario.dataPath() + "REPLACE.JNL", journal);
    // From here on THMASTER.DAT is new while THMASTER.IDX still belongs to the old records, and
    // THMSTNEW.IDX waits without its data file. Neither pair is usable until the journal is
    // carried out.
    std::rename((scenario.dataPath() + "THMSTNEW.DAT").c_str(),
                (scenario.dataPath() + "THMASTER.DAT").c_str());
}

TEST(Replacement, AReplacementLeftHalfDoneIsFinishedByTheNextOpen) {
    Scenario scenario;
    // The MOVE is half done, so finishing it means accepting that the data file has already gone
    // and moving just the index. The DELETE has not begun and covers both files of the pair.
    halfReplaced(scenario, "MOVE THMSTNEW THMASTER\nDELETE PBTRINT\nEND\n");
    // The dump is itself the next open that completes the replacement, so it must come before the
    // checks for remaining files.
    EXPECT_EQ(dump(scenario, "THMASTER"), golden("master_posted.txt"));
    EXPECT_EQ(velmoDataOutput({"check", scenario.dataPath(), "THMASTER"}),
              "THMASTER: sound, 7 records\n");
    for (const char* gone : {"REPLACE.JNL", "THMSTNEW.IDX", "PBTRINT.DAT", "PBTRINT.IDX"})
        EXPECT_FALSE(std::ifstream(scenario.dataPath() + gone).good()) << gone;
}

TEST(Replacement, AJournalNamingFilesOutsideTheFolderIsRefusedAndTouchesNothing) {
    Scenario scenario;
    // The bad name stands in the second line, after a MOVE that is valid by itself. As the index
    // must still be unmoved afterwards, the journal has to be judged as a whole before its first
    // line is carried out.
    halfReplaced(scenario, "MOVE THMSTNEW THMASTER\nDELETE ../PBTRINT\nEND\n");
    // Run directly because the exit status and the error text are needed, and velmoDataOutput
    // hands back just the output.
    const RunResult result = runExecutable(std::string(VELMO_BIN_DIR) + "/velmo-data",
                                           {"dump", scenario.dataPath(), "THMASTER"}, {});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("REPLACE.JNL"), std::string::npos) << result.err;
    EXPECT_TRUE(std::ifstream(scenario.dataPath() + "THMSTNEW.IDX").good());
    EXPECT_TRUE(std::ifstream(scenario.dataPath() + "PBTRINT.DAT").good());
}

}  // namespace

}  // namespace velmo

namespace velmo {

namespace {

TEST(Reindex, RebuildsEachListedIndexFromItsDataFileAndStartsTheNextProgram) {
    Scenario scenario;
    loadPostingData(scenario);
    std::remove((scenario.dataPath() + "THMASTER.IDX").c_str());
    // The request mixes a CR LF line end, an empty line and a name with blanks around it; all of
    // these must be tolerated. THMASTER has lost its index, PBTRINT still has one, and both are
    // listed.
    writeFile(scenario.dataPath() + "HXUCHECK.001", "THMASTER\r\n\n  PBTRINT  \n");
    HandOverArea area = scenario.menuArea();
    area.ReindexRequestName = "HXUCHECK.001";
    // The program to start after a successful run. If the request is refused, control goes to
    // VELMENU instead, as the next test shows.
    area.NextProgram = "HXUCHECK";
    area.StartCode = "AUTO";
    scenario.writeHandOver(area);
    scenario.setKeys("");
    const RunResult result = scenario.run("KVXREIDX");
    EXPECT_EQ(result.out, "next: HXUCHECK\n") << result.err;
    EXPECT_EQ(dump(scenario, "THMASTER"), readFile(postingFile("master.txt")));
    EXPECT_EQ(velmoDataOutput({"check", scenario.dataPath(), "PBTRINT"}),
              "PBTRINT: sound, 9 records\n");
    // The request file is still there for the program that follows.
    EXPECT_TRUE(std::ifstream(scenario.dataPath() + "HXUCHECK.001").good());
}

TEST(Reindex, ARequestLineThatIsNotABaseNameIsAnErrorAndRebuildsNothing) {
    Scenario scenario;
    loadPostingData(scenario);
    // A name with a path in it would reach outside the data folder, so it must end in the error
    // report and not in a rebuilt index.
    writeFile(scenario.dataPath() + "HXUCHECK.001", "../THMASTER\n");
    HandOverArea area = scenario.menuArea();
    area.ReindexRequestName = "HXUCHECK.001";
    area.NextProgram = "HXUCHECK";
    scenario.writeHandOver(area);
    scenario.setKeys("snap ERROR Enter");
    const RunResult result = scenario.run("KVXREIDX");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_NE(scenario.snapshot("ERROR").find("230"), std::string::npos)
        << scenario.snapshot("ERROR");
}

}  // namespace

}  // namespace velmo
