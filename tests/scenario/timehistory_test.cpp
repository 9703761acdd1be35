// HXEHOUR itself, driven by key scripts on the maintenance fixture's data folder: the codes
// described beside the fields as they are stored, a search by client code walked to its end,
// add, change and delete with their audit records, and two stations changing one record.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <vector>

#include "tests/programs/hxehourdata.h"

namespace velmo {
namespace {

const std::string Golden = "scenario/golden/";

// A snapshot's 25 rows without its cursor line.
[[maybe_unused]] std::string rowsOf(const std::string& snapshot) {
    return snapshot.substr(0, snapshot.rfind("cursor "));
}

// The row of a snapshot (from 1).
[[maybe_unused]] std::string rowOf(const std::string& snapshot, int row) {
    std::size_t at = 0;
    for (int i = 1; i < row; ++i) at = snapshot.find('\n', at) + 1;
    return snapshot.substr(at, snapshot.find('\n', at) - at);
}

// Client 0001's three records and one of client 0002, in key order.
const std::string ClientRecords =
    "00010001001ABCB   12.50      250.00   120.00      2400.00\n"
    "00010001005BOBN    3.00       60.00    30.00       600.00\n"
    "00010002002ABCB    8.00      160.00    80.00      1600.00\n"
    "00020003002BOBN    4.00       80.00    40.00       800.00\n";

struct TimeHistoryRun {
    Scenario scenario;

    TimeHistoryRun() {
        loadMaintenanceData(scenario);
        station(scenario, "001");
    }
    // The hand-over of a station on this folder, with the keys of the demo installation: the
    // help key F1, the pop-up key F2 and the list key F4 (the look-up keys F1 and F4).
    void station(Scenario& on, const std::string& number) const {
        HandOverArea area = on.menuArea();
        area.DataPath = scenario.dataPath();
        area.ParamBlock.replace(1, 3, number);
        area.ParamBlock[173] = 59;
        area.ParamBlock[174] = 60;
        area.ParamBlock[175] = 60;
        area.ParamBlock[176] = 62;
        on.writeHandOver(area);
    }
    RunResult start(const std::string& keys) { return start(scenario, keys); }
    // Station 001 on the folder and station 002 (`second`) at once, meeting by the post and
    // await tokens of their key scripts; both results, station 001's first.
    std::pair<RunResult, RunResult> bothStations(Scenario& second, const std::string& firstKeys,
                                                 const std::string& secondKeys) {
        station(second, "002");
        scenario.setEnvironment("VELMO_SYNC", scenario.folder());
        second.setEnvironment("VELMO_SYNC", scenario.folder());
        auto first = std::async(std::launch::async, [&] { return start(scenario, firstKeys); });
        const RunResult two = start(second, secondKeys);
        return {first.get(), two};
    }
    static RunResult start(Scenario& on, const std::string& keys) {
        on.setKeys(keys);
        return on.run("HXEHOUR");
    }
    // Puts other records in place of the fixture's master.
    void reloadMaster(const std::string& records) const {
        for (const char* extension : {".DAT", ".IDX"})
            std::filesystem::remove(scenario.dataPath() + "THMASTER" + extension);
        writeFile(scenario.folder() + "/THMASTER.txt", records);
        velmoDataOutput({"create", scenario.dataPath(), "THMASTER"});
        velmoDataOutput(
            {"load", scenario.dataPath(), "THMASTER", scenario.folder() + "/THMASTER.txt"});
    }
    std::string master() const { return dumpOf(scenario, "THMASTER"); }
    std::string trail() const { return dumpOf(scenario, "THDAUDT"); }
};

// The trail's dump is in the order of its key, the date and time; entries of one minute come in
// the order they were written.
// The audit record of a master record: the record, the action at position 58, the start date
// and the time of writing, as MMDDYYhhmm (the clock stands still in these runs unless ticked).
std::string audited(const std::string& record, const std::string& action,
                    const std::string& moment = "1221870930") {
    std::string text = record;
    text.resize(57, ' ');
    std::string word = action;
    word.resize(7, ' ');
    return text + word + moment + std::string(7, ' ') + "\n";
}

const std::string Harbour = "00010001001ABCB   12.50      250.00   120.00      2400.00";
const std::string Lindqvist = "00020003002BOBN    4.00       80.00    40.00       800.00";
// Lindqvist's record with 20 current month hours.
const std::string LindqvistChanged = "00020003002BOBN   20.00       80.00    40.00       800.00";
// From the record bar: the change of the current month hours to 20, saved.
const std::string ChangeHours = "F2 Enter Enter Enter Enter Enter \"20\" F9 ";

TEST(TimeHistory, StoresTheCodesAsTheyAreDescribed) {
    // Employee 0 is 000, which EMPLOYEE does not hold: not assigned; n is N, non-billable.
    TimeHistoryRun run;
    const RunResult result = run.start(
        "Enter snap NEW \"1\" Enter \"1\" Enter \"1\" Enter \"0\" Enter \"n\" Enter snap CODES "
        "\"1\" Enter \"1\" Enter \"1\" Enter \"1\" F9 Esc Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    expectGolden(run.scenario.snapshot("NEW"), Golden + "hxehour-new.snap");
    expectGolden(run.scenario.snapshot("CODES"), Golden + "hxehour-codes.snap");
    const std::string added = "00010001001000N    1.00        1.00     1.00         1.00";
    EXPECT_EQ(run.master(), added + std::string(7, ' ') + "\n" + Harbour + std::string(7, ' ') +
                                "\n" + Lindqvist + std::string(7, ' ') + "\n");
    EXPECT_EQ(run.trail(), audited(added, "ADDED"));
}

TEST(TimeHistory, ASearchByClientCodeWalksItsRecordsToTheEnd) {
    TimeHistoryRun run;
    run.reloadMaster(ClientRecords);
    const RunResult result = run.start(
        "F4 \"1\" F9 snap FIRST F5 snap SECOND F5 snap THIRD F5 snap END Enter snap KEPT Esc Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const struct {
        const char* snap;
        const char* job;
        const char* category;
        const char* employee;
    } shown[] = {{"FIRST", "0001 Spring campaign", "001 Account Service", "ABC Alice Brown"},
                 {"SECOND", "0001 Spring campaign", "005 Media Planning", "BOB Robert Carr"},
                 {"THIRD", "0002 Catalogue reprint", "002 Creative", "ABC Alice Brown"}};
    for (const auto& record : shown) {
        const std::string screen = run.scenario.snapshot(record.snap);
        EXPECT_NE(rowOf(screen, 5).find("0001 Harbour Foods"), std::string::npos) << screen;
        EXPECT_NE(rowOf(screen, 6).find(record.job), std::string::npos) << screen;
        EXPECT_NE(rowOf(screen, 7).find(record.category), std::string::npos) << screen;
        EXPECT_NE(rowOf(screen, 8).find(record.employee), std::string::npos) << screen;
    }
    expectGolden(run.scenario.snapshot("END"), Golden + "hxehour-search-end.snap");
    EXPECT_EQ(rowsOf(run.scenario.snapshot("KEPT")), rowsOf(run.scenario.snapshot("THIRD")));
    EXPECT_EQ(run.trail(), "");
}

TEST(TimeHistory, ASearchByEmployeeCodeAloneFindsItsRecordsAcrossClients) {
    // Client, job and category left blank: no key prefix, the code is looked for in each record.
    TimeHistoryRun run;
    run.reloadMaster(ClientRecords);
    const RunResult result = run.start(
        "F4 Enter Enter Enter \"bob\" F9 snap FIRST F5 snap SECOND F5 snap END Enter Esc Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_NE(rowOf(run.scenario.snapshot("FIRST"), 7).find("005 Media Planning"),
              std::string::npos)
        << run.scenario.snapshot("FIRST");
    EXPECT_NE(rowOf(run.scenario.snapshot("SECOND"), 5).find("0002 Lindqvist Marine"),
              std::string::npos)
        << run.scenario.snapshot("SECOND");
    EXPECT_NE(run.scenario.snapshot("END").find("End of file."), std::string::npos);
}

TEST(TimeHistory, OneAddAndOneChangeGiveThreeAuditRecords) {
    TimeHistoryRun run;
    const RunResult result = run.start(
        "Enter \"3\" Enter \"7\" Enter \"2\" Enter \"abc\" Enter \"b\" Enter \"1.5\" Enter \"30\" "
        "Enter \"1.5\" Enter \"30\" F9 Esc F4 \"3\" F9 " +
        ChangeHours + "Esc Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::string added = "00030007002ABCB    1.50       30.00     1.50        30.00";
    const std::string changed = "00030007002ABCB   20.00       30.00     1.50        30.00";
    EXPECT_EQ(run.trail(),
              audited(added, "ADDED") + audited(added, "CHANGED") + audited(changed, "TO"));
    EXPECT_NE(run.master().find(changed), std::string::npos) << run.master();
}

TEST(TimeHistory, ADeleteAfterAFindWritesTheRecordFound) {
    TimeHistoryRun run;
    const RunResult result = run.start("F4 \"2\" F9 F3 \"y\" snap EMPTY Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_NE(run.scenario.snapshot("EMPTY").find("Press <Enter> to ADD"), std::string::npos);
    EXPECT_EQ(run.master(), Harbour + std::string(7, ' ') + "\n");
    EXPECT_EQ(run.trail(), audited(Lindqvist, "DELETED"));
}

TEST(TimeHistory, ADeleteAfterAChangeWritesTheRecordAsChanged) {
    // The record deleted is the one written by the change, not the one the change began from:
    // the trail's records then add up to the record's removal.
    TimeHistoryRun run;
    const RunResult result = run.start("F4 \"2\" F9 " + ChangeHours + "F3 \"y\" Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_EQ(run.master(), Harbour + std::string(7, ' ') + "\n");
    EXPECT_EQ(run.trail(), audited(Lindqvist, "CHANGED") + audited(LindqvistChanged, "TO") +
                               audited(LindqvistChanged, "DELETED"));
}

// The help texts name the keys that the installation gives: F1 shows a field's help, F4 the
// list of its values.
TEST(TimeHistory, HelpAndTheLookUpOfClients) {
    TimeHistoryRun run;
    const RunResult result = run.start(
        "? snap GENERAL Esc Enter snap HINT F1 snap FIELD Esc F4 snap LIST Down Enter snap PICKED "
        "Esc Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::string general = run.scenario.snapshot("GENERAL");
    EXPECT_NE(general.find("Hand corrections of the time history master"), std::string::npos);
    EXPECT_NE(general.find("In a field, <F1> shows what the field takes, <F4> lists the"),
              std::string::npos)
        << general;
    EXPECT_NE(rowOf(run.scenario.snapshot("HINT"), 25)
                  .find("Type the client code, or press <F4> for the list of clients."),
              std::string::npos)
        << run.scenario.snapshot("HINT");
    const std::string field = run.scenario.snapshot("FIELD");
    for (const char* text : {"Field 1 of Time History Records", "<F4> lists the clients.",
                             "<Esc>=Return   <F4> or <L>=List"})
        EXPECT_NE(field.find(text), std::string::npos) << text << "\n" << field;
    const std::string list = run.scenario.snapshot("LIST");
    EXPECT_NE(list.find("0001"), std::string::npos) << list;
    EXPECT_NE(list.find("0002"), std::string::npos) << list;
    EXPECT_NE(rowOf(run.scenario.snapshot("PICKED"), 5).find("0002 Lindqvist Marine"),
              std::string::npos);
    EXPECT_EQ(run.trail(), "");
}

// The list of each code field names every code with the name its file holds, as the
// description beside the field does.
TEST(TimeHistory, EachLookUpListNamesItsCodes) {
    struct Case {
        const char* keys;  // to the field and its list
        std::vector<const char*> rows;
    };
    const Case cases[] = {
        {"F4", {"0001  Harbour Foods", "0002  Lindqvist Marine"}},
        {"\"1\" Enter F4",
         {"0001  Spring campaign", "0002  Catalogue reprint for the autumn trade fair, 1988"}},
        {"\"1\" Enter \"1\" Enter F4",
         {"001  Account Service", "002  Creative", "005  Media Planning"}},
        {"\"1\" Enter \"1\" Enter \"1\" Enter F4", {"ABC  Alice Brown", "BOB  Robert Carr"}},
    };
    for (const Case& c : cases) {
        TimeHistoryRun run;
        const RunResult result =
            run.start(std::string("Enter ") + c.keys + " snap LIST Esc Esc Esc");
        EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
        const std::string list = run.scenario.snapshot("LIST");
        for (const char* row : c.rows)
            EXPECT_NE(list.find("\u2551 " + std::string(row) + " "), std::string::npos)
                << c.keys << "\n"
                << list;
    }
    TimeHistoryRun run;
    run.start("Enter F4 snap LIST Esc Esc Esc");
    expectGolden(run.scenario.snapshot("LIST"), Golden + "hxehour-lookup.snap");
}

// What is typed in a list goes to the first code that begins with it; Enter takes the code.
TEST(TimeHistory, TypingInALookUpListGoesToTheFirstCodeThatBeginsWithIt) {
    struct Case {
        const char* keys;   // in the list
        const char* taken;  // the field with its description afterwards
        int bells;
    };
    const std::string employee = "\"1\" Enter \"1\" Enter \"1\" Enter F4 ";
    const Case cases[] = {
        {"F4 \"0002\" Enter", "0002 Lindqvist Marine", 0},
        {"F4 \"00\" Enter", "0001 Harbour Foods", 0},
        // No code begins with 3: the bell, and the highlight stays.
        {"F4 \"3\" Enter", "0001 Harbour Foods", 1},
        {"F4 \"0003\" Enter", "0001 Harbour Foods", 1},
        // Bksp takes back what was typed (000 goes to 0001), and rings when nothing is left; a
        // move forgets it.
        {"F4 \"0002\" Bksp Enter", "0001 Harbour Foods", 0},
        {"F4 \"0002\" Bksp Bksp Bksp Bksp Bksp Enter", "0001 Harbour Foods", 1},
        {"F4 \"0002\" Up \"0002\" Enter", "0002 Lindqvist Marine", 0},
        {"F4 End \"00\" Enter", "0001 Harbour Foods", 0},
    };
    for (const Case& c : cases) {
        TimeHistoryRun run;
        const RunResult result = run.start(std::string("Enter ") + c.keys + " snap TAKEN Esc Esc");
        EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
        const std::string taken = run.scenario.snapshot("TAKEN");
        EXPECT_NE(rowOf(taken, 5).find(c.taken), std::string::npos) << c.keys << "\n" << taken;
        EXPECT_NE(taken.find("bells " + std::to_string(c.bells)), std::string::npos)
            << c.keys << "\n"
            << taken;
    }
    // Letters typed in small letters go to the codes in capitals.
    const std::pair<const char*, const char*> employees[] = {
        {"\"b\" Enter", "BOB Robert Carr"},
        {"\"ab\" Enter", "ABC Alice Brown"},
        {"\"b\" Bksp \"a\" Enter", "ABC Alice Brown"},
    };
    for (const auto& [keys, taken] : employees) {
        TimeHistoryRun run;
        run.start("Enter " + employee + keys + " snap TAKEN Esc Esc");
        EXPECT_NE(rowOf(run.scenario.snapshot("TAKEN"), 8).find(taken), std::string::npos)
            << keys << "\n"
            << run.scenario.snapshot("TAKEN");
    }
}

TEST(TimeHistory, OfTwoStationsOnOneRecordOnlyTheFirstChangeIsWrittenAndInTheTrail) {
    // Both show Harbour Foods' record; station 001 changes it first, station 002's change is
    // refused and shows the record as stored; Esc leaves its change unsaved.
    TimeHistoryRun run;
    Scenario second;
    const auto [one, two] = run.bothStations(
        second, "F4 F9 post ONE await TWO " + ChangeHours + "post CHANGED Esc Esc",
        "F4 F9 post TWO await ONE await CHANGED F2 Enter Enter Enter Enter Enter \"30\" "
        "F9 snap CONFLICT Enter snap STORED Esc Esc Esc");
    EXPECT_EQ(one.out, "next: VELMENU\n") << one.err;
    EXPECT_EQ(two.out, "next: VELMENU\n") << two.err;
    const std::string conflict = rowOf(second.snapshot("CONFLICT"), 25);
    EXPECT_TRUE(conflict.find("Another station has changed this record.") != std::string::npos ||
                conflict.find("Record changed or removed by another station.") != std::string::npos)
        << conflict;
    EXPECT_NE(rowOf(second.snapshot("STORED"), 11).find("20.00"), std::string::npos)
        << second.snapshot("STORED");
    const std::string harbourChanged = "00010001001ABCB   20.00      250.00   120.00      2400.00";
    EXPECT_EQ(run.master(),
              harbourChanged + std::string(7, ' ') + "\n" + Lindqvist + std::string(7, ' ') + "\n");
    EXPECT_EQ(run.trail(), audited(Harbour, "CHANGED") + audited(harbourChanged, "TO"));
}

// Station 002 meets "Another station has changed this record." and makes its change again
// from the record as stored: its "before" is that record, not the one it first found, so the
// trail's net is the master's change.
TEST(TimeHistory, AChangeMadeAgainAfterAnotherStationsTakesTheStoredRecordAsItsBefore) {
    TimeHistoryRun run;
    Scenario second;
    const auto [one, two] = run.bothStations(
        second, "F4 F9 post ONE await TWO " + ChangeHours + "post CHANGED Esc Esc",
        "F4 F9 post TWO await ONE await CHANGED F2 Enter Enter Enter Enter Enter \"30\" F9 "
        "snap CONFLICT Enter Enter Enter Enter Enter Enter \"30\" F9 Esc Esc Esc");
    EXPECT_EQ(one.out, "next: VELMENU\n") << one.err;
    EXPECT_EQ(two.out, "next: VELMENU\n") << two.err;
    EXPECT_NE(
        rowOf(second.snapshot("CONFLICT"), 25).find("Another station has changed this record."),
        std::string::npos)
        << second.snapshot("CONFLICT");
    const std::string twenty = "00010001001ABCB   20.00      250.00   120.00      2400.00";
    const std::string thirty = "00010001001ABCB   30.00      250.00   120.00      2400.00";
    EXPECT_EQ(run.master(),
              thirty + std::string(7, ' ') + "\n" + Lindqvist + std::string(7, ' ') + "\n");
    EXPECT_EQ(run.trail(), audited(Harbour, "CHANGED") + audited(twenty, "TO") +
                               audited(twenty, "CHANGED") + audited(thirty, "TO"));
}

TEST(TimeHistory, ANewRecordShowsItAsBillable) {
    TimeHistoryRun run;
    const RunResult result = run.start("Enter snap NEW Esc Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    EXPECT_EQ(rowOf(run.scenario.snapshot("NEW"), 9).substr(35, 15), "B Billable     ")
        << run.scenario.snapshot("NEW");
}

// A client or employee code with a character outside the printable ones of 32 to 126 (an é, a
// ñ, as code page 437 stores them) is refused with the bell and nothing beside it: the master's
// verification would remove a record holding one. The other characters are taken.
TEST(TimeHistory, ACodeThatTheMasterCannotKeepIsRefusedWithTheBell) {
    const struct {
        const char* keys;     // in a new record, up to leaving the code's field
        int row;              // of the code's field
        const char* refused;  // the code as it stands refused, nothing beside it; or null
    } cases[] = {
        {"\"é1\" Enter", 5, "0é1"},
        {"\"ü\" Enter", 5, "000ü"},
        {"\"1\" Enter \"1\" Enter \"1\" Enter \"ñ\" Enter", 8, "00ñ"},
        {"\"a-1\" Enter", 5, nullptr},
        {"\"1\" Enter \"1\" Enter \"1\" Enter \"b~\" Enter", 8, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TimeHistoryRun run;
        const std::string before = run.master();
        const RunResult result = run.start("Enter " + std::string(c.keys) + " snap LEFT Esc Esc");
        EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
        const std::string screen = run.scenario.snapshot("LEFT");
        const std::string cursor = screen.substr(screen.rfind("cursor "));
        EXPECT_EQ(cursor.rfind("cursor " + std::to_string(c.refused ? c.row : c.row + 1) + " ", 0),
                  0u)
            << screen;
        EXPECT_NE(cursor.find(c.refused ? " bells 1" : " bells 0"), std::string::npos) << screen;
        if (c.refused) {
            std::string row = rowOf(screen, c.row);
            row.erase(row.find_last_not_of(' ') + 1);
            EXPECT_TRUE(row.ends_with(c.refused)) << screen;
        }
        EXPECT_EQ(run.master(), before);
    }
}

TEST(TimeHistory, AJobOfAnotherClientIsDescribedAsNotFoundAndAccepted) {
    // Job 0003 is Lindqvist Marine's; for Harbour Foods it is not on file, without a bell.
    TimeHistoryRun run;
    const RunResult result = run.start(
        "Enter \"1\" Enter \"3\" Enter snap JOB \"2\" Enter \"bob\" Enter Enter \"1\" Enter "
        "\"1\" Enter \"1\" Enter \"1\" F9 Esc Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::string screen = run.scenario.snapshot("JOB");
    EXPECT_EQ(rowOf(screen, 6).substr(35, 28), "0003 *** Not in Job file ***") << screen;
    EXPECT_NE(screen.find(" bells 0"), std::string::npos) << screen;
    const std::string added = "00010003002BOBB    1.00        1.00     1.00         1.00";
    EXPECT_NE(run.master().find(added), std::string::npos) << run.master();
    EXPECT_EQ(run.trail(), audited(added, "ADDED"));
}

TEST(TimeHistory, AChangeOfTheBillingStatusAloneIsAPairDifferingThere) {
    // The billing status is part of the key: the record moves under its new key.
    TimeHistoryRun run;
    const RunResult result = run.start("F4 \"2\" F9 F2 Enter Enter Enter Enter \"b\" F9 Esc Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::string billable = "00020003002BOBB    4.00       80.00    40.00       800.00";
    EXPECT_EQ(run.master(),
              Harbour + std::string(7, ' ') + "\n" + billable + std::string(7, ' ') + "\n");
    EXPECT_EQ(run.trail(), audited(Lindqvist, "CHANGED") + audited(billable, "TO"));
}

TEST(TimeHistory, ATrailRemovedBeforeARunIsBuiltAgainWithTheFirstChange) {
    // The verification list removes both files; a data file lost alone is built again too.
    const std::vector<std::vector<std::string>> removals = {{".DAT", ".IDX"}, {".DAT"}};
    for (const auto& removed : removals) {
        TimeHistoryRun run;
        EXPECT_EQ(run.start("F4 \"1\" F9 F3 \"y\" Esc").out, "next: VELMENU\n");
        ASSERT_EQ(run.trail(), audited(Harbour, "DELETED"));
        for (const std::string& extension : removed)
            std::filesystem::remove(run.scenario.dataPath() + "THDAUDT" + extension);
        const RunResult result = run.start("F4 \"2\" F9 " + ChangeHours + "Esc Esc");
        EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
        EXPECT_EQ(run.trail(), audited(Lindqvist, "CHANGED") + audited(LindqvistChanged, "TO"))
            << removed.size();
    }
}

TEST(TimeHistory, EntriesAfterMidnightCarryTheStartDateWithTheNewTime) {
    // Two changes of Lindqvist's hours, to 20 before midnight and to 30 after it. The trail's
    // key begins with the date and time as written, so the later pair comes first.
    TimeHistoryRun run;
    run.scenario.setClock("1987-12-21T23:59:30");
    const RunResult result =
        run.start("F4 \"2\" F9 " + ChangeHours +
                  "tick 60 F2 Enter Enter Enter Enter Enter \"30\" F9 Esc Esc");
    EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
    const std::string thirty = "00020003002BOBN   30.00       80.00    40.00       800.00";
    EXPECT_EQ(run.trail(), audited(LindqvistChanged, "CHANGED", "1221870000") +
                               audited(thirty, "TO", "1221870000") +
                               audited(Lindqvist, "CHANGED", "1221872359") +
                               audited(LindqvistChanged, "TO", "1221872359"));
}

TEST(TimeHistory, AmountsOutsideTheLimitsAreRefusedAndNothingIsWritten) {
    // Each amount of a new record typed beyond its limit: the bell, and again on F9; Esc then
    // leaves the record unwritten.
    const struct {
        int before;  // amounts before it, each given 1
        const char* amount;
    } cases[] = {{0, "100000"},  {0, "-10000"},  {1, "1000000000"},  {1, "-100000000"},
                 {2, "1000000"}, {2, "-100000"}, {3, "10000000000"}, {3, "-1000000000"}};
    for (const auto& c : cases) {
        TimeHistoryRun run;
        std::string keys = "Enter \"1\" Enter \"1\" Enter \"1\" Enter \"abc\" Enter Enter ";
        for (int i = 0; i < c.before; ++i) keys += "\"1\" Enter ";
        const RunResult result =
            run.start(keys + "\"" + c.amount + "\" Enter snap REFUSED F9 snap AGAIN Esc Esc Esc");
        EXPECT_EQ(result.out, "next: VELMENU\n") << result.err;
        EXPECT_NE(run.scenario.snapshot("REFUSED").find(" bells 1"), std::string::npos)
            << c.amount << run.scenario.snapshot("REFUSED");
        EXPECT_NE(run.scenario.snapshot("AGAIN").find(" bells 2"), std::string::npos)
            << c.amount << run.scenario.snapshot("AGAIN");
        EXPECT_EQ(run.master(),
                  Harbour + std::string(7, ' ') + "\n" + Lindqvist + std::string(7, ' ') + "\n")
            << c.amount;
        EXPECT_EQ(run.trail(), "") << c.amount;
    }
}

}  // namespace
}  // namespace velmo
