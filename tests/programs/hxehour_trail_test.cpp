// The audit trail of HXEHOUR: the records of an add, a change and a delete byte for byte, the
// start date with the time of writing, refused changes that leave no record, a trail deleted
// before a run, a missing VEIDX entry, and a change whose trail a killed program left to do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "programs/hxehour/auditnote.h"
#include "tests/programs/hxehourdata.h"
#include "tests/programs/maintenance.h"

namespace velmo {
namespace {

const std::string Golden = "programs/golden/hxehour/";

// A record of the fixture's master and a new one, as the nine fields stand on the screen.
const std::string Harbour = "00010001001ABCB   12.50      250.00   120.00      2400.00";
const std::string NewRecord = "00010002005BOBB    1.50       30.00     1.50        30.00";
const std::string Key(const std::string& record) {
    return record.substr(0, 15);
}

struct TrailScenario : Scenario {
    TrailScenario() { loadMaintenanceData(*this); }
    std::string trail() const { return dumpOf(*this, "THDAUDT"); }
};

// HXEHOUR's exits in a program of their own, started from the menu's hand-over on the folder.
RunResult runSteps(Scenario& scenario, const std::vector<std::string>& steps) {
    scenario.writeHandOver(scenario.menuArea());
    return scenario.run(std::string(VELMO_FIXTURE_DIR) + "/HXEHTST", steps);
}

// Each record written a minute after the one before (the script's ticks move the clock).
TEST(AuditTrail, AddChangeAndDeleteWriteTheirRecordsWithTheStartDateAndTheTimeOfWriting) {
    TrailScenario scenario;
    scenario.setKeys("tick 60 Enter tick 60 Enter");
    const std::string changedKey = Key(NewRecord).substr(0, 14) + "N";
    const RunResult result =
        runSteps(scenario, {"add", NewRecord, "key", "find", Key(NewRecord), "change", "5", "N",
                            "key", "find", changedKey, "delete"});
    EXPECT_EQ(result.out,
              "add 0\nkey 0\nfind 0\nchange 0\nkey 0\nfind 0\ndelete 0\nnext: VELMENU\n")
        << result.err;
    expectGolden(scenario.trail(), Golden + "add_change_delete.dump");
    EXPECT_EQ(dumpOf(scenario, "THMASTER"), dumpOf(TrailScenario(), "THMASTER"));
}

// A run that started before midnight writes the start date with the new time.
TEST(AuditTrail, AnEntryAfterMidnightCarriesTheStartDateWithTheNewTime) {
    TrailScenario scenario;
    scenario.setClock("1987-12-21T23:59:30");
    scenario.setKeys("tick 60 Enter");
    EXPECT_EQ(runSteps(scenario, {"key", "add", NewRecord}).out, "key 0\nadd 0\nnext: VELMENU\n");
    EXPECT_EQ(scenario.trail(), NewRecord + "ADDED  1221870000       \n");
}

// A change of the billing status only: the pair differs at position 15 alone.
TEST(AuditTrail, AChangeOfTheBillingStatusGivesAPairThatDiffersOnlyThere) {
    TrailScenario scenario;
    {
        Maintenance station(scenario);
        ASSERT_EQ(station.find(Key(Harbour)), 0);
        ASSERT_EQ(station.change(5, "N"), 0);
    }
    const std::string trail = scenario.trail();
    const std::string changed = trail.substr(0, trail.find('\n'));
    const std::string to =
        trail.substr(changed.size() + 1, trail.find('\n', changed.size() + 1) - changed.size() - 1);
    ASSERT_EQ(changed.substr(57, 7), "CHANGED");
    ASSERT_EQ(to.substr(57, 7), "TO     ");
    std::vector<int> differing;
    for (std::size_t i = 0; i < 57; ++i)
        if (changed[i] != to[i]) differing.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(differing, std::vector<int>{15});
}

TEST(AuditTrail, AFailedOrRefusedChangeWritesNothing) {
    TrailScenario scenario;
    {
        Maintenance station(scenario);
        EXPECT_NE(station.add(Harbour), 0) << "the key is held";

        // Another station's write since the record was read (here straight into the data).
        ASSERT_EQ(station.find(Key(Harbour)), 0);
        const std::string other = "00010001001ABCB   99.00";
        const int fd = ::open((scenario.dataPath() + "THMASTER.DAT").c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
        ::close(fd);
        EXPECT_EQ(station.change(6, "   13.00"), status::Changed);

        // A change to the key of another record.
        ASSERT_EQ(station.find("00020003002BOBN"), 0);
        station.exits.BeforeChange(station.engine);
        station.show(Harbour);
        EXPECT_EQ(station.exits.AccessRecordFile(station.engine, op::Rewrite), status::KeyHeld);
    }
    EXPECT_EQ(scenario.trail(), "");
}

TEST(AuditTrail, ATrailDeletedBeforeARunIsBuiltAnewAndEmptyBeforeTheFirstEntry) {
    TrailScenario scenario;
    { Maintenance(scenario).add(NewRecord); }
    ASSERT_NE(scenario.trail(), "");
    ASSERT_EQ(::unlink((scenario.dataPath() + "THDAUDT.DAT").c_str()), 0);
    ASSERT_EQ(::unlink((scenario.dataPath() + "THDAUDT.IDX").c_str()), 0);

    Maintenance station(scenario);
    EXPECT_EQ(::access((scenario.dataPath() + "THDAUDT.DAT").c_str(), F_OK), 0);
    EXPECT_EQ(scenario.trail(), "");
    ASSERT_EQ(station.find(Key(NewRecord)), 0);
    ASSERT_EQ(station.remove(), 0);
    station.close();
    const std::string trail = scenario.trail();
    EXPECT_EQ(trail.substr(0, 70), NewRecord + "DELETED122187");
    EXPECT_EQ(trail.size(), 82u);
}

// A build of the trail that a kill cut short leaves THDAUDT.DAT empty and no THDAUDT.IDX.
TEST(AuditTrail, ATrailWhoseBuildWasCutShortIsBuiltAgain) {
    TrailScenario scenario;
    writeFile(scenario.dataPath() + "THDAUDT.DAT", "");
    {
        Maintenance station(scenario);
        ASSERT_EQ(station.add(NewRecord), 0);
    }
    EXPECT_EQ(scenario.trail().substr(0, 64), NewRecord + "ADDED  ");
}

TEST(AuditTrail, AMissingTrailWithoutItsIndexEntryIsError244) {
    Scenario scenario;
    loadMaintenanceData(scenario, false);
    Maintenance station(scenario, false);
    try {
        station.open();
        ADD_FAILURE() << "the trail was opened";
    } catch (const ProgramError& failure) {
        EXPECT_EQ(failure.number(), 244);
    }
    station.close();
    EXPECT_NE(::access((scenario.dataPath() + "THDAUDT.DAT").c_str(), F_OK), 0);
}

// What a program that was killed in a change left in its note: the next start writes the
// records when the master shows the change, drops them when it does not, and removes the note.
TEST(AuditTrail, TheNextStartFinishesTheTrailOfAChangeThatAKilledProgramLeft) {
    const EntryMoment moment{"12", "20", "87", 17, 5};
    const std::string harbour = Harbour + "       ";
    const std::string changed = "00010001001ABCN   12.50      250.00   120.00      2400.00       ";
    const std::string added = auditRecord(harbour, action::Added, moment);
    const std::string deleted = auditRecord(NewRecord, action::Deleted, moment);
    struct Case {
        const char* name;
        PendingTrail pending;
        bool cutShort;
        std::string trail;
    };
    const Case cases[] = {
        {"an add the master holds", {Key(Harbour), true, harbour, {added}}, false, added + "\n"},
        {"a change the master does not hold",
         {Key(Harbour),
          true,
          changed,
          {auditRecord(harbour, action::Changed, moment),
           auditRecord(changed, action::To, moment)}},
         false,
         ""},
        {"a delete of a record not in the master",
         {Key(NewRecord), false, "", {deleted}},
         false,
         deleted + "\n"},
        {"a note cut short", {Key(Harbour), true, harbour, {added}}, true, ""},
    };
    for (const Case& c : cases) {
        TrailScenario scenario;
        std::string text = noteText(c.pending);
        if (c.cutShort) text.resize(text.size() - 4);
        const std::string note = scenario.dataPath() + "THDNOTE1.001";
        writeFile(note, text);
        Maintenance(scenario).close();
        EXPECT_EQ(scenario.trail(), c.trail) << c.name;
        EXPECT_NE(::access(note.c_str(), F_OK), 0) << c.name << ": the note is left";
    }
}

// Two programs of one station at once each hold a note of their own; a note that a killed
// program left under another number is finished too, and the next start removes the notes that
// programs which ended without closing their files left empty.
TEST(AuditTrail, TwoProgramsOfAStationHoldNotesOfTheirOwnAndDeadNotesAreFinished) {
    TrailScenario scenario;
    const std::string added =
        auditRecord(Harbour + "       ", action::Added, EntryMoment{"12", "20", "87", 17, 5});
    writeFile(scenario.dataPath() + "THDNOTE3.001",
              noteText({Key(Harbour), true, Harbour + "       ", {added}}));
    {
        Maintenance first(scenario);
        EXPECT_EQ(::access((scenario.dataPath() + "THDNOTE1.001").c_str(), F_OK), 0);
        EXPECT_NE(::access((scenario.dataPath() + "THDNOTE3.001").c_str(), F_OK), 0);
        ASSERT_EQ(first.add(NewRecord), 0);
        scenario.setKeys("");
        // The second program stops in the middle of its run, its note still there.
        EXPECT_EQ(runSteps(scenario, {"find", Key(Harbour), "delete", "key"}).out,
                  "find 0\ndelete 0\n");
        EXPECT_EQ(::access((scenario.dataPath() + "THDNOTE2.001").c_str(), F_OK), 0);
    }
    Maintenance(scenario).close();
    const std::string trail = scenario.trail();
    EXPECT_EQ(trail.substr(0, 82), added + "\n");
    EXPECT_NE(trail.find(NewRecord + "ADDED  "), std::string::npos);
    EXPECT_NE(trail.find(Harbour + "DELETED"), std::string::npos);
    for (const char* note : {"THDNOTE1.001", "THDNOTE2.001", "THDNOTE3.001"})
        EXPECT_NE(::access((scenario.dataPath() + note).c_str(), F_OK), 0) << note;
}

TEST(AuditTrail, TheNoteReadsBackWhatWasWrittenAndRefusesTextThatIsNotAWholeNote) {
    const PendingTrail pending{std::string("0001\x00\xFF", 6), true, "image", {"one", "two"}};
    const std::optional<PendingTrail> read = parseNote(noteText(pending));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->key, pending.key);
    EXPECT_TRUE(read->present);
    EXPECT_EQ(read->image, pending.image);
    EXPECT_EQ(read->records, pending.records);
    const std::string whole = noteText(pending);
    for (const std::string& bad : std::vector<std::string>{
             std::string(), whole.substr(0, whole.size() - 4), whole + "RECORD 41\n",
             "PRESENT 41\nKEY 41\nEND\n", "KEY 4\nABSENT\nEND\n", "KEY 41\nABSENT 41\nEND\n"})
        EXPECT_FALSE(parseNote(bad)) << bad;
}

}  // namespace
}  // namespace velmo
