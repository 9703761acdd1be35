// The data entry verification list and the purge of the audit trail, run whole: the list in
// both date orders, its pages and totals, the operator's F10 and Esc, every answer of the purge
// question, the trail with and without its index, an empty or missing trail, printer failures,
// another station's entry while the list prints, and the exit routine's NOT FOUND prompt.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/records/pairhold.h"
#include "tests/kit/scenario.h"
#include "tests/scenario/reportdata.h"

namespace velmo {
namespace {

const std::string Fixture = std::string(VELMO_TEST_DIR) + "/scenario/fixtures/journal/";
const std::string Golden = "scenario/golden/";

// The first n lines of a fixture file.
std::string firstLines(const std::string& text, int n) {
    std::istringstream in(text);
    std::string line, kept;
    for (int i = 0; i < n && std::getline(in, line); ++i) kept += line + "\n";
    return kept;
}

// Row n (from 1) of a snapshot, without trailing blanks.
std::string row(const std::string& snapshot, int n) {
    std::istringstream lines(snapshot);
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(lines, line);
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

// A snapshot without the count of bells (which depends on what came before it).
std::string screenOf(const std::string& snapshot) {
    const size_t at = snapshot.rfind(" bells ");
    return at == std::string::npos ? snapshot : snapshot.substr(0, at) + "\n";
}

// The bells counted in a snapshot's cursor line.
int bells(const std::string& snapshot) {
    const size_t at = snapshot.rfind("bells ");
    return at == std::string::npos ? -1 : std::stoi(snapshot.substr(at + 6));
}

// A trail of the given records, as the record maintenance program leaves it (a pair whose key
// is the entry's date and time, then the master image), started from the menu.
class JournalScenario : public Scenario {
  public:
    explicit JournalScenario(const std::string& records = readFile(Fixture + "THDAUDT.txt"),
                             unsigned char dateOrder = 0) {
        const RunResult create =
            velmoData({"create", dataPath(), "THDAUDT", "--length", "81", "--key", "65:10+1:64"});
        EXPECT_EQ(create.status, 0) << create.err;
        if (!records.empty()) {
            writeFile(folder() + "/trail.txt", records);
            const RunResult load =
                velmoData({"load", dataPath(), "THDAUDT", folder() + "/trail.txt"});
            EXPECT_EQ(load.status, 0) << load.err;
        }
        HandOverArea area = menuArea();
        area.ParamBlock[105] = static_cast<char>(dateOrder);
        area.NotReadyText = "Printer or disk not ready.  Press <Enter> or <Esc>.";
        area.DiskFullText = "The disk is full.  Press <Enter> or <Esc>.";
        area.TooManyFilesText = "Too many files are open.  Press <Enter> or <Esc>.";
        area.DiskMediaText = "The disk cannot be read.  Press <Enter> or <Esc>.";
        area.WriteProtectedText = "The disk is write-protected.  Press <Enter> or <Esc>.";
        writeHandOver(area);
        ::mkdir(printerFolder().c_str(), 0775);
    }
    std::string printerFolder() const { return folder() + "/printer"; }
    std::vector<std::string> jobs() const { return printJobs(printerFolder()); }
    std::string trailData() const { return readFile(dataPath() + "THDAUDT.DAT"); }
    bool exists(const std::string& name) const {
        struct stat info;
        return ::stat((dataPath() + name).c_str(), &info) == 0;
    }
    // Nothing of the trail is left in the data folder.
    void expectNoTrail() const {
        for (const char* name : {"THDAUDT.DAT", "THDAUDT.IDX", "THDAUDT.HLD"})
            EXPECT_FALSE(exists(name)) << name;
        expectNothingBeside();
    }
    // The trail is purged: an empty, sound pair in its place, for the stations that write to it.
    void expectPurged() const {
        EXPECT_EQ(trailData(), "");
        const RunResult check = velmoData({"check", dataPath(), "THDAUDT"});
        EXPECT_EQ(check.out, "THDAUDT: sound, 0 records\n") << check.err;
        EXPECT_FALSE(exists("THDAUDT.HLD"));
        expectNothingBeside();
    }
    // Nothing that a purge makes is left beside the trail.
    void expectNothingBeside() const {
        for (const char* name : {"THDAUDTN.DAT", "THDAUDTN.IDX", "REPLACE.JNL", "REPLACE.JNL.new"})
            EXPECT_FALSE(exists(name)) << name;
    }
};

TEST(VerificationList, PrintsEveryEntryInBothDateOrdersAndKeepsTheTrailOnN) {
    struct Case {
        unsigned char dateOrder;
        const char* golden;
    };
    for (const Case& c : {Case{0, "journal-dayfirst.prn"}, Case{1, "journal-monthfirst.prn"},
                          Case{2, "journal-dayfirst.prn"}}) {
        JournalScenario scenario(readFile(Fixture + "THDAUDT.txt"), c.dateOrder);
        const std::string before = scenario.trailData();
        const std::string index = readFile(scenario.dataPath() + "THDAUDT.IDX");
        // Each entry's key check is a read: the snapshot comes at the question after the six.
        scenario.setKeys("idle 6 snap QUESTION n Enter");
        const RunResult result = scenario.run("HXPJRNL");
        EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
        const std::vector<std::string> jobs = scenario.jobs();
        ASSERT_EQ(jobs.size(), 1u);
        expectGolden(jobs[0], Golden + c.golden);
        expectGolden(screenOf(scenario.snapshot("QUESTION")), Golden + "journal-question.snap");
        // "n" leaves both files as they were; the next list shows the same entries.
        EXPECT_EQ(scenario.trailData(), before);
        EXPECT_EQ(readFile(scenario.dataPath() + "THDAUDT.IDX"), index);
        EXPECT_EQ(scenario.readHandOver().ProgramName, "HXPJRNL");
    }
}

TEST(VerificationList, EveryAnswerOfThePurgeQuestion) {
    struct Case {
        const char* keys;
        bool purged;
        int bells;  // the question's own bell, then one for each refused answer or key
    };
    const Case cases[] = {
        {"y Enter", true, 1},
        {"Y Esc", true, 1},
        {"N Enter", false, 1},
        {"Enter Esc n Enter", false, 3},
        {"x Enter F3 Enter y Enter", true, 3},
        {"Up n Enter", false, 2},
        {"y y n Enter", true, 3},
        {"Bksp y Bksp n Enter", false, 1},
    };
    for (const Case& c : cases) {
        JournalScenario scenario;
        const std::string before = scenario.trailData();
        scenario.setKeys(std::string(c.keys));
        const RunResult result = scenario.run("HXPJRNL");
        EXPECT_EQ(result.out, "next: VELMENU\n") << c.keys << result.err;
        if (c.purged) {
            scenario.expectPurged();
        } else {
            EXPECT_EQ(scenario.trailData(), before) << c.keys;
            EXPECT_FALSE(scenario.exists("THDAUDT.HLD")) << c.keys;
        }
        EXPECT_EQ(bells(scenario.snapshot("EXIT")), c.bells) << c.keys;
        EXPECT_EQ(scenario.jobs().size(), 1u) << c.keys;
    }
}

// A second character is refused and the first kept; Backspace puts the "_" back.
TEST(VerificationList, TheOneCharacterEntryShowsWhatIsTyped) {
    JournalScenario scenario;
    scenario.setKeys("x snap TYPED z snap SECOND Bksp snap ERASED Enter snap AGAIN n Enter");
    scenario.run("HXPJRNL");
    const std::string typed = scenario.snapshot("TYPED");
    EXPECT_EQ(row(typed, 14), "      I will purge the file. Did the report print ok (Y/N) x");
    EXPECT_NE(typed.find("cursor 14 61 shown"), std::string::npos) << typed;
    EXPECT_EQ(row(scenario.snapshot("SECOND"), 14), row(typed, 14));
    EXPECT_EQ(bells(scenario.snapshot("SECOND")), bells(typed) + 1);
    const std::string erased = scenario.snapshot("ERASED");
    EXPECT_EQ(row(erased, 14), "      I will purge the file. Did the report print ok (Y/N) _");
    EXPECT_NE(erased.find("cursor 14 60 shown"), std::string::npos) << erased;
    // Enter with nothing typed: the bell and the question again on a blanked area.
    EXPECT_EQ(bells(scenario.snapshot("AGAIN")), bells(erased) + 1);
    expectGolden(screenOf(scenario.snapshot("AGAIN")), Golden + "journal-question.snap");
}

TEST(VerificationList, FortyFourDetailLinesAPageAndTheTotalsMoveWhenTheyDoNotFit) {
    const std::string many = readFile(Fixture + "many.txt");
    {
        JournalScenario scenario(firstLines(many, 45));
        scenario.setKeys("n Enter");
        scenario.run("HXPJRNL");
        ASSERT_EQ(scenario.jobs().size(), 1u);
        expectGolden(scenario.jobs()[0], Golden + "journal-pages.prn");
    }
    struct Case {
        int entries;
        std::vector<int> detailLines;  // per page
        int totalsPage;
    };
    const Case cases[] = {
        {41, {41}, 1}, {42, {42, 0}, 2}, {44, {44, 0}, 2}, {45, {44, 1}, 2}, {88, {44, 44, 0}, 3},
    };
    for (const Case& c : cases) {
        JournalScenario scenario(firstLines(many, c.entries));
        scenario.setKeys("n Enter");
        scenario.run("HXPJRNL");
        ASSERT_EQ(scenario.jobs().size(), 1u) << c.entries;
        std::istringstream pages(scenario.jobs()[0]);
        std::vector<int> details;
        int totalsPage = 0, page = 0;
        std::string line;
        while (std::getline(pages, line)) {
            if (line.find("DATA ENTRY VERIFICATION LIST") != std::string::npos) {
                ++page;
                details.push_back(0);
                EXPECT_NE(line.find("PAGE " + std::to_string(page)), std::string::npos) << line;
            }
            if (line.size() > 22 && line.substr(13, 9) == "22/12/87 ") ++details.back();
            if (line.find("NET DATA ENTRY TOTALS") != std::string::npos) totalsPage = page;
        }
        EXPECT_EQ(details, c.detailLines) << c.entries;
        EXPECT_EQ(totalsPage, c.totalsPage) << c.entries;
    }
}

// Esc stops before the next entry: the totals of the lines printed, the page ejected, no
// question, the trail kept.
TEST(VerificationList, EscDuringTheListingPrintsTheTotalsSoFarAndReturnsToTheMenu) {
    JournalScenario scenario;
    const std::string before = scenario.trailData();
    scenario.setKeys("idle 2 !Esc");
    const RunResult result = scenario.run("HXPJRNL");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::vector<std::string> jobs = scenario.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const std::string& job = jobs[0];
    const std::string whole =
        readFile(std::string(VELMO_TEST_DIR) + "/" + Golden + "journal-dayfirst.prn");
    const size_t third = whole.find("             21/12/87  09:16  TO ");
    ASSERT_NE(third, std::string::npos);
    // The first two lines, then the totals of the two: +7.50 and -7.50 and so on.
    EXPECT_EQ(job.substr(0, third), whole.substr(0, third));
    EXPECT_EQ(job.substr(third),
              "                                                                   ---------  "
              "-------------  ----------   --------------\r\n"
              "             NET DATA ENTRY TOTALS ****                                 0.00"
              "           0.00        0.00             0.00            \r\n\f\r\n");
    EXPECT_EQ(scenario.snapshot("EXIT").find("Did the report print ok"), std::string::npos);
    EXPECT_EQ(scenario.trailData(), before);
}

// Esc before the first entry prints nothing and leaves no print job.
TEST(VerificationList, EscBeforeTheFirstEntryPrintsNothing) {
    JournalScenario scenario;
    const std::string before = scenario.trailData();
    scenario.setKeys("!Esc");
    EXPECT_EQ(scenario.run("HXPJRNL").out, "next: VELMENU\n");
    EXPECT_TRUE(scenario.jobs().empty());
    EXPECT_EQ(scenario.trailData(), before);
}

TEST(VerificationList, F10OrZeroSuspendsAndEscDoesNothingMeanwhile) {
    for (const char* resume : {"F10", "0"}) {
        JournalScenario scenario;
        scenario.setKeys(std::string("idle 1 !F10 snap SUSPENDED Esc x F9 ") + resume +
                         " idle 4 snap QUESTION n Enter");
        const RunResult result = scenario.run("HXPJRNL");
        EXPECT_EQ(result.out, "next: VELMENU\n") << resume;
        const std::string suspended = scenario.snapshot("SUSPENDED");
        EXPECT_EQ(row(suspended, 23), "                       Press F10 to Continue Printing");
        // Nothing is lost by the pause: the whole list, with the question after it.
        ASSERT_EQ(scenario.jobs().size(), 1u);
        expectGolden(scenario.jobs()[0], Golden + "journal-dayfirst.prn");
        expectGolden(screenOf(scenario.snapshot("QUESTION")), Golden + "journal-question.snap");
    }
    JournalScenario scenario;
    scenario.setKeys("!0 snap SUSPENDED 0 n Enter");
    scenario.run("HXPJRNL");
    EXPECT_EQ(row(scenario.snapshot("SUSPENDED"), 23),
              "                       Press F10 to Continue Printing");
}

TEST(VerificationList, TheListingPromptWhilePrinting) {
    JournalScenario scenario;
    scenario.setKeys("snap LISTING idle 6 n Enter");
    scenario.run("HXPJRNL");
    EXPECT_EQ(row(scenario.snapshot("LISTING"), 23),
              "       Press F10 to Suspend Printing - Press ESC to Discontinue Printing");
}

// The trail without its index is listed alike, and "y" deletes it and returns to the menu.
TEST(VerificationList, TheTrailWithoutItsIndexIsListedAndPurged) {
    JournalScenario scenario;
    ::unlink((scenario.dataPath() + "THDAUDT.IDX").c_str());
    scenario.setKeys("y Enter");
    const RunResult result = scenario.run("HXPJRNL");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    ASSERT_EQ(scenario.jobs().size(), 1u);
    expectGolden(scenario.jobs()[0], Golden + "journal-dayfirst.prn");
    scenario.expectNoTrail();
}

// Empty slots (every character code 0) are passed over; a trail of nothing else prints nothing
// and goes straight to the question.
TEST(VerificationList, EmptySlotsArePassedOver) {
    const std::string records = readFile(Fixture + "THDAUDT.txt");
    std::string data;
    std::istringstream lines(records);
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
        line.resize(81, ' ');
        data += (n == 1 ? std::string(81, '\0') + line : line);
    }
    {
        JournalScenario scenario("");
        writeFile(scenario.dataPath() + "THDAUDT.DAT", data);
        ::unlink((scenario.dataPath() + "THDAUDT.IDX").c_str());
        scenario.setKeys("n Enter");
        scenario.run("HXPJRNL");
        ASSERT_EQ(scenario.jobs().size(), 1u);
        expectGolden(scenario.jobs()[0], Golden + "journal-dayfirst.prn");
    }
    JournalScenario scenario("");
    writeFile(scenario.dataPath() + "THDAUDT.DAT", std::string(3 * 81, '\0'));
    ::unlink((scenario.dataPath() + "THDAUDT.IDX").c_str());
    scenario.setKeys("snap QUESTION y Enter");
    EXPECT_EQ(scenario.run("HXPJRNL").out, "next: VELMENU\n");
    EXPECT_NE(scenario.snapshot("QUESTION").find("Did the report print ok"), std::string::npos);
    EXPECT_TRUE(scenario.jobs().empty());
    scenario.expectNoTrail();
}

// An empty trail and a missing one: the message, Esc only. An empty trail stays for the stations
// that write to it; a missing one is not made.
TEST(VerificationList, AnEmptyOrMissingTrailShowsTheMessageAndLeavesNothingBehind) {
    for (const bool missing : {false, true}) {
        JournalScenario scenario("");
        if (missing) ::unlink((scenario.dataPath() + "THDAUDT.DAT").c_str());
        scenario.setKeys("snap NOTHING Enter y Esc");
        const RunResult result = scenario.run("HXPJRNL");
        EXPECT_EQ(result.out, "next: VELMENU\n") << missing << result.err;
        const std::string nothing = scenario.snapshot("NOTHING");
        EXPECT_EQ(row(nothing, 23),
                  "     There Are No New Data Entry Transactions - Press ESC to Return to Menu");
        EXPECT_EQ(bells(nothing), 1);
        EXPECT_EQ(bells(scenario.snapshot("EXIT")), 3);
        if (missing)
            EXPECT_FALSE(scenario.exists("THDAUDT.DAT"));
        else
            scenario.expectPurged();
        EXPECT_TRUE(scenario.jobs().empty());
    }
}

TEST(VerificationList, APrinterFailureAnsweredWithEnterSendsTheListAgain) {
    JournalScenario scenario;
    FailingPrinter printer(scenario);
    scenario.setEnvironment("VELMO_PRINTER", printer.destination());
    // The command takes the whole job and fails at its end, when the printer is closed.
    scenario.setKeys("idle 6 snap FAILED x Enter snap QUESTION y Enter");
    const RunResult result = scenario.run("HXPJRNL");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::string failed = scenario.snapshot("FAILED");
    EXPECT_EQ(row(failed, 23),
              " 25  4 Hardware (printer?) Error--Press ENTER to retry, Press ESC to end.");
    EXPECT_NE(row(failed, 24).find("the command ended with status 1"), std::string::npos) << failed;
    expectGolden(printer.printed(), Golden + "journal-dayfirst.prn");
    expectGolden(screenOf(scenario.snapshot("QUESTION")), Golden + "journal-question.snap");
    scenario.expectPurged();
}

TEST(VerificationList, APrinterFailureAnsweredWithEscKeepsTheTrail) {
    JournalScenario scenario;
    const std::string before = scenario.trailData();
    FailingPrinter printer(scenario);
    scenario.setEnvironment("VELMO_PRINTER", printer.destination());
    scenario.setKeys("idle 6 Esc snap GIVEN_UP x");
    const RunResult result = scenario.run("HXPJRNL");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::string givenUp = scenario.snapshot("GIVEN_UP");
    EXPECT_EQ(row(givenUp, 12),
              "PRINTING NOT SUCCESSFUL.  PRESS ANY KEY TO RETURN TO THE MAIN MENU.");
    EXPECT_EQ(givenUp.find("Did the report print ok"), std::string::npos);
    EXPECT_EQ(scenario.trailData(), before);
    EXPECT_TRUE(scenario.exists("THDAUDT.IDX"));
}

// A printer folder that does not exist: Enter tries again once it is there.
TEST(VerificationList, AMissingPrinterFolderIsTriedAgainWithEnter) {
    JournalScenario scenario;
    const std::string folder = scenario.folder() + "/later/";
    scenario.setEnvironment("VELMO_PRINTER", folder);
    scenario.setKeys("idle 1 snap FAILED post failed await ready Enter n Enter");
    std::thread mount([&] {
        EXPECT_TRUE(awaitFile(scenario.folder() + "/failed"));
        ::mkdir(folder.c_str(), 0775);
        writeFile(scenario.folder() + "/ready", "");
    });
    const RunResult result = scenario.run("HXPJRNL");
    mount.join();
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_EQ(row(scenario.snapshot("FAILED"), 23).substr(0, 10), " 25  3 Har");
    const std::vector<std::string> jobs = printJobs(folder);
    ASSERT_EQ(jobs.size(), 1u);
    expectGolden(jobs[0], Golden + "journal-dayfirst.prn");
}

// An entry that another station writes while the list prints is not on the list and
// survives the purge; the listed entries are gone.
TEST(VerificationList, AnEntryAddedWhileTheListPrintsSurvivesThePurge) {
    JournalScenario scenario;
    const std::string added =
        "ZED 0009009009B    1.00        2.00     3.00         4.00ADDED  1221870929";
    writeFile(scenario.folder() + "/added.txt", added + "\n");
    scenario.setKeys("idle 2 post listing await added y Enter snap KEPT Enter");
    std::thread station([&] {
        EXPECT_TRUE(awaitFile(scenario.folder() + "/listing"));
        const RunResult load =
            velmoData({"load", scenario.dataPath(), "THDAUDT", scenario.folder() + "/added.txt"});
        EXPECT_EQ(load.status, 0) << load.err;
        writeFile(scenario.folder() + "/added", "");
    });
    const RunResult result = scenario.run("HXPJRNL");
    station.join();
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    ASSERT_EQ(scenario.jobs().size(), 1u);
    expectGolden(scenario.jobs()[0], Golden + "journal-dayfirst.prn");
    EXPECT_EQ(row(scenario.snapshot("KEPT"), 23),
              "       1 entry made meanwhile on another station kept for the next list.");
    EXPECT_EQ(velmoDataOutput({"dump", scenario.dataPath(), "THDAUDT"}),
              added + std::string(7, ' ') + "\n");
    EXPECT_EQ(velmoData({"check", scenario.dataPath(), "THDAUDT"}).status, 0);
    EXPECT_FALSE(scenario.exists("THDAUDT.HLD"));
}

// Another run holding the trail (a purge at the same moment): the trail is kept and the
// operator told who holds it.
TEST(VerificationList, ATrailHeldByAnotherRunIsKept) {
    JournalScenario scenario;
    const std::string before = scenario.trailData();
    std::string heldBy;
    ASSERT_TRUE(holdPair(scenario.dataPath() + "THDAUDT", "TEST", "a test on station 009", heldBy));
    scenario.setKeys("y Enter snap HELD x");
    const RunResult result = scenario.run("HXPJRNL");
    releaseHeldPairs();
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::string held = scenario.snapshot("HELD");
    EXPECT_EQ(row(held, 23),
              "         The audit trail is held by a test on station 009: it is kept.");
    EXPECT_EQ(row(held, 24), "                      Press any key to return to the menu.");
    EXPECT_EQ(scenario.trailData(), before);
    EXPECT_TRUE(scenario.exists("THDAUDT.IDX"));
}

// A read of the trail that fails with a device error is shown and tried again with Enter;
// Esc gives the printing up and keeps the trail.
TEST(VerificationList, ATrailThatCannotBeReadIsGivenUpWithEsc) {
    JournalScenario scenario("");
    ::unlink((scenario.dataPath() + "THDAUDT.DAT").c_str());
    ::mkdir((scenario.dataPath() + "THDAUDT.DAT").c_str(), 0775);
    scenario.setKeys("snap FAILED Enter snap AGAIN Esc snap GIVEN_UP x");
    const RunResult result = scenario.run("HXPJRNL");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_EQ(row(scenario.snapshot("FAILED"), 23),
              " 57  2 Hardware (printer?) Error--Press ENTER to retry, Press ESC to end.");
    EXPECT_EQ(row(scenario.snapshot("AGAIN"), 23), row(scenario.snapshot("FAILED"), 23));
    EXPECT_EQ(row(scenario.snapshot("GIVEN_UP"), 12),
              "PRINTING NOT SUCCESSFUL.  PRESS ANY KEY TO RETURN TO THE MAIN MENU.");
    EXPECT_TRUE(scenario.jobs().empty());
    EXPECT_TRUE(scenario.exists("THDAUDT.DAT"));
}

// A disk full, too many files or a bad disk: the list cannot go on without the step, so it is
// given up as after a printer failure, and the trail stays.
TEST(VerificationList, ErrorsThatCannotBeTriedAgainGiveThePrintingUp) {
    struct Case {
        int systemError;
        const char* shown;
    };
    const Case cases[] = {
        {ENOSPC, " 61  1 The disk is full.  Press <Enter> or <Esc>."},
        {EMFILE, " 67  1 Too many files are open.  Press <Enter> or <Esc>."},
        {EIO, " 72  1 The disk cannot be read.  Press <Enter> or <Esc>."},
    };
    for (const Case& c : cases) {
        JournalScenario scenario;
        const std::string before = scenario.trailData();
        scenario.setEnvironment("LD_PRELOAD", VELMO_FAILOPEN_LIBRARY);
        scenario.setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
        scenario.setEnvironment("FAILOPEN_NAME", "THDAUDT.DAT");
        scenario.setEnvironment("FAILOPEN_ERRNO", std::to_string(c.systemError));
        scenario.setKeys("snap FAILED x Enter snap GIVEN_UP x");
        const RunResult result = scenario.run("HXPJRNL");
        EXPECT_EQ(result.out, "next: VELMENU\n") << c.shown << result.err;
        const std::string failed = scenario.snapshot("FAILED");
        EXPECT_EQ(row(failed, 23), c.shown);
        EXPECT_EQ(bells(scenario.snapshot("GIVEN_UP")), 1) << c.shown;
        EXPECT_EQ(row(scenario.snapshot("GIVEN_UP"), 12),
                  "PRINTING NOT SUCCESSFUL.  PRESS ANY KEY TO RETURN TO THE MAIN MENU.");
        EXPECT_TRUE(scenario.jobs().empty());
        EXPECT_EQ(scenario.trailData(), before);
        EXPECT_TRUE(scenario.exists("THDAUDT.IDX"));
    }
}

// A write-protected trail is shown and its opening tried again after Enter or Esc alike.
TEST(VerificationList, AWriteProtectedTrailIsTriedAgain) {
    JournalScenario scenario;
    scenario.setEnvironment("LD_PRELOAD", VELMO_FAILOPEN_LIBRARY);
    scenario.setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
    scenario.setEnvironment("FAILOPEN_NAME", "THDAUDT.DAT");
    scenario.setEnvironment("FAILOPEN_ERRNO", std::to_string(EACCES));
    scenario.setKeys("snap FAILED Enter snap AGAIN Esc snap THIRD");
    const RunResult result = scenario.run("HXPJRNL");
    // The script ends while the step is still refused.
    EXPECT_EQ(result.status, 3) << result.err;
    const std::string shown = " 70  1 The disk is write-protected.  Press <Enter> or <Esc>.";
    for (const char* name : {"FAILED", "AGAIN", "THIRD"})
        EXPECT_EQ(row(scenario.snapshot(name), 23), shown) << name;
}

// The exit routine looks for the next program beside this one: when it is missing, the NOT
// FOUND prompt; Esc ends to the system, Enter once it is there starts it.
TEST(VerificationList, TheNextProgramMissingGivesTheNotFoundPrompt) {
    for (const bool mounted : {false, true}) {
        JournalScenario scenario("");
        const std::string bin = scenario.folder() + "/bin";
        std::filesystem::create_directory(bin);
        std::filesystem::copy_file(std::string(VELMO_BIN_DIR) + "/HXPJRNL", bin + "/HXPJRNL");
        scenario.setKeys(mounted ? "Esc snap NOTFOUND x post missing await mounted Enter"
                                 : "Esc snap NOTFOUND x Enter Esc");
        std::thread mount([&] {
            if (!mounted) return;
            EXPECT_TRUE(awaitFile(scenario.folder() + "/missing"));
            writeFile(bin + "/VELMENU", "#!/bin/sh\n");
            writeFile(scenario.folder() + "/mounted", "");
        });
        const RunResult result = scenario.run(bin + "/HXPJRNL");
        mount.join();
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, mounted ? "next: VELMENU\n" : "") << mounted;
        const std::string notFound = scenario.snapshot("NOTFOUND");
        EXPECT_EQ(row(notFound, 24),
                  "VELMENU Program NOT FOUND - Press ESC to Terminate or Mount and Press ENTER");
        if (!mounted) {
            const std::string exit = scenario.snapshot("EXIT");
            EXPECT_EQ(row(exit, 24), "");
            EXPECT_NE(exit.find("cursor 1 1 shown"), std::string::npos) << exit;
        }
    }
}

// From the menu: item 8 prints the list, "y" purges the trail, and the menu comes back.
TEST(VerificationList, FromTheMenuThroughThePurgeBackToTheMenu) {
    JournalScenario scenario;
    const std::string conf = scenario.folder() + "/velmo.conf";
    writeFile(conf, "DataPath = " + scenario.dataPath() +
                        "\nStation = 1\nCompany = Harbour Lane\nPrinterDevice = " +
                        scenario.printerFolder() + "\nPageEjectText = \\x0C\n");
    scenario.writeHandOver(HandOverArea{});
    scenario.setEnvironment("VELMO_PRINTER", "");
    scenario.setKeys("8 y Enter snap MENU Esc");
    const RunResult result = scenario.run("VELMENU", {conf}, true);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> jobs = scenario.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    expectGolden(jobs[0], Golden + "journal-dayfirst.prn");
    scenario.expectPurged();
    EXPECT_NE(scenario.snapshot("MENU").find("Data entry verification list"), std::string::npos);
}

TEST(VerificationList, StartedWithoutTheMenuItEndsAtOnce) {
    JournalScenario scenario;
    HandOverArea area = scenario.menuArea();
    area.StartCode.clear();
    scenario.writeHandOver(area);
    const RunResult result = scenario.run("HXPJRNL");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(scenario.jobs().empty());
    EXPECT_TRUE(scenario.exists("THDAUDT.DAT"));
}

}  // namespace
}  // namespace velmo
