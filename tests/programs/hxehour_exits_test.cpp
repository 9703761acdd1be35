// HXEHOUR's application exits called as the engine calls them, on the fixture's files: the
// descriptions beside the codes, the field checks of its screen with them, the look-up lists
// and the room for open files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "support/terminal/console.h"
#include "tests/entry/entrytest.h"
#include "tests/programs/hxehourdata.h"
#include "tests/programs/maintenance.h"

namespace velmo {
namespace {

// A row of the screen from a column to its end.
std::string rowFrom(Maintenance& station, int row, int column) {
    // Screen columns count from 1 and the string from 0, so column 36 begins at index 35 and the
    // result runs on to column 80.
    return station.program.screen().rowText(row).substr(column - 1);
}

// Resizing cuts as well as fills: a text longer than the width loses its end, which the job case
// below relies on.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The base Scenario is constructed first, so its folder exists when the constructor body loads the
// files, and they are in place before a Maintenance is made on it.
struct MaintenanceScenario : Scenario {
    MaintenanceScenario() { loadMaintenanceData(*this); }
};

// Each row is filled with "x" from the description's column before the exit is called, so the "x"
// characters that survive show exactly where the exit stopped writing.
TEST(MaintenanceExits, DescriptionsStandAfterTheFieldAndEndAtColumn79) {
    MaintenanceScenario scenario;
    Maintenance station(scenario);
    // At 49 characters this is longer than the 39 columns from 41 to 79, so only its first 39
    // characters may appear and column 80 must keep its "x".
    const std::string job = "Catalogue reprint for the autumn trade fair, 1988";
    struct Case {
        const char* name;
        int field;
        std::vector<std::string> values;  // fields 1 to `field`
        int column;
        std::string shown;  // from the column to column 80, over a row of "x"
        int16_t status;
    };
    // A client description covers 32 columns, 41 to 72, which leaves the 8 columns 73 to 80
    // untouched.
    const std::string x8(8, 'x');
    // Every expected text is 81 minus the column long. From column 40 a category or employee takes
    // 25 characters and leaves 16; from column 38 the billing text takes 12 and leaves 31. A blank
    // code is not an error: it clears its columns and answers 0, while an amount has no
    // description and leaves every "x".
    const Case cases[] = {
        {"a client", 1, {"0001"}, 41, padded("Harbour Foods", 32) + x8, 0},
        {"a client not on file", 1, {"0009"}, 41, padded("*** Not in file ***", 32) + x8, 1},
        {"a job cut at column 79", 2, {"0001", "0002"}, 41, padded(job, 39) + "x", 0},
        {"a job of another client",
         2,
         {"0001", "0003"},
         41,
         padded("*** Not in Job file ***", 39) + "x",
         1},
        {"a category",
         3,
         {"", "", "005"},
         40,
         padded("Media Planning", 25) + std::string(16, 'x'),
         0},
        {"a category not on file",
         3,
         {"", "", "009"},
         40,
         "** Not a billing category" + std::string(16, 'x'),
         1},
        {"an employee",
         4,
         {"", "", "", "ABC"},
         40,
         padded("Alice Brown", 25) + std::string(16, 'x'),
         0},
        {"an employee not assigned",
         4,
         {"", "", "", "000"},
         40,
         padded("* Not Assigned  *", 25) + std::string(16, 'x'),
         1},
        {"an employee not on file",
         4,
         {"", "", "", "XYZ"},
         40,
         padded("* Not in Employee file *", 25) + std::string(16, 'x'),
         1},
        {"billable", 5, {"", "", "", "", "B"}, 38, "Billable    " + std::string(31, 'x'), 0},
        {"non-billable", 5, {"", "", "", "", "N"}, 38, "Non-billable" + std::string(31, 'x'), 0},
        {"a blank code", 1, {"    "}, 41, std::string(39, ' ') + "x", 0},
        {"an amount", 6, {"", "", "", "", "", "   12.50"}, 45, std::string(36, 'x'), 0},
    };
    for (const Case& c : cases) {
        station.show("");
        // Fields count from 1 and the list from 0. An empty entry becomes a field of blanks, so
        // the category and employee cases run with the fields before them blank.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            station.engine.table.FieldValues[i + 1] =
                padded(c.values[i], station.engine.table.Fields[i + 1].Length);
        const int row = station.engine.table.Fields[c.field].Row;
        // For column 41 this writes 40 characters, up to column 80. It must come before the exit
        // is called, or it would cover the description.
        station.program.screen().write(row, c.column, std::string(81 - c.column, 'x'));
        // 2 is neither of the expected answers, so an exit that returned its status without also
        // storing it here would fail the check below.
        station.engine.FieldStatus = 2;
        const int16_t status = station.exits.DescribeField(station.engine, c.field);
        EXPECT_EQ(rowFrom(station, row, c.column), c.shown) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(station.engine.FieldStatus, c.status) << c.name;
    }
}

// A new record entered on HXEHOUR's screen, each code described as its field is left; a code
// not on file is accepted.
TEST(MaintenanceExits, FieldsEnteredOnTheScreenAreCheckedStoredAndDescribed) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int16_t status;
        std::vector<std::string> values;
        int bells;
        std::vector<std::pair<int, std::string>> rows;  // rows 5 to 9 from column 37
    };
    // The keys for fields 6 to 9, the four amounts, shared by the cases that enter a whole record.
    const std::vector<std::string> amounts{"1.5", "Enter", "30", "Enter",
                                           "1.5", "Enter", "30", "Enter"};
    // The list is taken by value, so the shared amounts are appended to a copy that belongs to one
    // case.
    const auto with = [&](std::vector<std::string> words) {
        words.insert(words.end(), amounts.begin(), amounts.end());
        return words;
    };
    // Amounts are stored right-aligned with two decimals in the width of their field: "1.5"
    // becomes 8 characters in field 6 but 9 in field 8.
    const std::vector<std::string> figures{"    1.50", "       30.00", "     1.50",
                                           "        30.00"};
    const auto fields = [&](std::vector<std::string> codes) {
        codes.insert(codes.end(), figures.begin(), figures.end());
        return codes;
    };
    // An Enter with nothing typed at field 5 keeps the default "B". In the limits case 100000 and
    // -10000 each ring the bell, 99999.99 is taken, and Esc at the next field ends the entry with
    // status 1. A refused letter still stands in the field, in upper case.
    const Case cases[] = {
        {"employee 0 is stored 000 and is not assigned",
         keys(with({"1", "Enter", "2", "Enter", "5", "Enter", "0", "Enter", "Enter"})),
         0,
         fields({"0001", "0002", "005", "000", "B"}),
         0,
         {{8, "000 * Not Assigned  *"}, {9, "B Billable    "}}},
        {"n is stored N and is non-billable",
         keys(with({"1", "Enter", "1", "Enter", "1", "Enter", "abc", "Enter", "n", "Enter"})),
         0,
         fields({"0001", "0001", "001", "ABC", "N"}),
         0,
         {{5, "0001 Harbour Foods"},
          {6, "0001 Spring campaign"},
          {7, "001 Account Service"},
          {8, "ABC Alice Brown"},
          {9, "N Non-billable"}}},
        {"a job of another client is described so and accepted",
         keys(with({"1", "Enter", "3", "Enter", "2", "Enter", "bob", "Enter", "Enter"})),
         0,
         fields({"0001", "0003", "002", "BOB", "B"}),
         0,
         {{6, "0003 *** Not in Job file ***"}}},
        {"amounts outside the limits are refused",
         keys({"1", "Enter", "1", "Enter", "1", "Enter", "abc", "Enter", "Enter", "100000", "Enter",
               "-10000", "Enter", "99999.99", "Enter", "Esc"}),
         1,
         {"0001", "0001", "001", "ABC", "B", "99999.99", "", "", ""},
         2,
         {}},
        {"a letter other than B or N is refused",
         keys({"1", "Enter", "1", "Enter", "1", "Enter", "abc", "Enter", "x", "Enter", "Esc"}),
         1,
         {"0001", "0001", "001", "ABC", "X"},
         1,
         {}},
    };
    for (const Case& c : cases) {
        MaintenanceScenario scenario;
        Maintenance station(scenario);
        Engine& engine = station.engine;
        // The entry starts from the defaults, as a new record does; the cases that only press
        // Enter at the billing status depend on this.
        for (int i = 1; i <= engine.table.FieldCount; ++i)
            engine.table.FieldValues[i] = engine.table.Fields[i].DefaultValue;
        ListKeyboard keyboard(c.keys);
        engine.setKeyboard(keyboard);
        engine.EntryMode = entrymode::Add;
        // Bells may be counted by the keyboard or by the console. The console is shared between
        // cases, so only its rise since this point is added.
        const int before = Console::get().bells();
        EXPECT_EQ(engine.EnterRecord(), c.status) << c.name;
        // Keys left over would mean that the entry ended sooner than the case intends.
        EXPECT_TRUE(keyboard.exhausted()) << c.name;
        EXPECT_EQ(keyboard.bells + Console::get().bells() - before, c.bells) << c.name;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const int field = static_cast<int>(i) + 1;
            // An empty expected value means the field is not checked, as for the amounts never
            // reached before Esc.
            if (c.values[i].empty()) continue;
            EXPECT_EQ(engine.table.FieldValues[field], c.values[i]) << c.name << " field " << field;
        }
        // Only the length of the expected text is compared, so whatever follows it on the row is
        // left open.
        for (const auto& [row, text] : c.rows)
            EXPECT_EQ(rowFrom(station, row, 36).substr(0, text.size()), text)
                << c.name << " row " << row;
    }
}

// A new record as Add starts it: every field at its default, the status "B" described.
TEST(MaintenanceExits, ANewRecordShowsBillableBeforeAnythingIsTyped) {
    MaintenanceScenario scenario;
    Maintenance station(scenario);
    Engine& engine = station.engine;
    for (int i = 1; i <= engine.table.FieldCount; ++i)
        engine.table.FieldValues[i] = engine.table.Fields[i].DefaultValue;
    engine.DrawPage();
    engine.ShowAllFields();
    // The 14 characters of code and description and 31 blanks fill columns 36 to 80.
    EXPECT_EQ(rowFrom(station, 9, 36), "B Billable    " + std::string(31, ' '));
    // The blank client code must show nothing at all, not the text for a code that is not on file.
    EXPECT_EQ(rowFrom(station, 5, 36), std::string(45, ' '));
}

TEST(MaintenanceExits, LookUpListsNameTheFileThePrefixAndTheKeyRange) {
    MaintenanceScenario scenario;
    Maintenance station(scenario);
    Engine& engine = station.engine;
    // Puts client 0002 in the first field; the job list is expected to take it as its prefix.
    station.show("0002");
    struct Case {
        int field;
        std::string prefix, low, high;
    };
    // Bounds of zero bytes and \xFF bytes take in every possible key of that width, while the
    // category list is bounded by real codes, 001 to 005.
    const Case cases[] = {
        {1, "", std::string(4, '\0'), std::string(4, '\xFF')},
        {2, "0002", std::string(12, ' '), std::string(12, '\xFF')},
        {3, "", "001", "005"},
        {4, "", std::string(3, '\0'), std::string(3, '\xFF')},
    };
    std::vector<std::array<int16_t, 2>> handles;
    for (const Case& c : cases) {
        // A stale prefix is planted before each call, so the lists that expect none prove that the
        // exit clears it.
        engine.LookUpPrefix = "left over";
        station.exits.PrepareLookUp(engine, c.field);
        EXPECT_NE(engine.LookUpHandles[0], 0) << c.field;
        EXPECT_NE(engine.LookUpHandles[1], 0) << c.field;
        EXPECT_EQ(engine.LookUpPrefix, c.prefix) << c.field;
        EXPECT_EQ(engine.LookUpLow, c.low) << c.field;
        EXPECT_EQ(engine.LookUpHigh, c.high) << c.field;
        handles.push_back(engine.LookUpHandles);
    }
    // Each pair of handles is compared with every later one, so no two fields may be given the
    // same list.
    for (std::size_t i = 0; i < handles.size(); ++i)
        for (std::size_t j = i + 1; j < handles.size(); ++j)
            EXPECT_NE(handles[i], handles[j]) << "fields " << i + 1 << " and " << j + 1;
    // These fields have no list. The handles still hold those of field 4 when the loop starts, so
    // the first call has to set both to zero.
    for (int field : {5, 6, 9}) {
        station.exits.PrepareLookUp(engine, field);
        EXPECT_EQ(engine.LookUpHandles, (std::array<int16_t, 2>{0, 0})) << field;
    }
}

// The program allows itself 40 open files while its files are open, and gives the room back.
TEST(MaintenanceExits, TheRoomForFortyOpenFilesIsTakenWithTheFilesAndGivenBack) {
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    // A soft limit cannot go above the hard one, so the 40 files could not be granted here.
    if (original.rlim_max < 40) GTEST_SKIP() << "the hard limit is below 40";
    rlimit small = original;
    // Starting below 40 makes the raise visible, and 30 is also the value that must be back at the
    // end.
    small.rlim_cur = 30;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
    MaintenanceScenario scenario;
    {
        // The inner block ends the station's life before the limit is read again, so its
        // destructor has run by then.
        Maintenance station(scenario);
        EXPECT_EQ(station.program.area.ProgramName, "HXEHOUR");
        EXPECT_EQ(station.program.area.NextProgram, "VELMENU");
        rlimit during{};
        ::getrlimit(RLIMIT_NOFILE, &during);
        EXPECT_GE(during.rlim_cur, 40u);
    }
    rlimit after{};
    ::getrlimit(RLIMIT_NOFILE, &after);
    // A failed EXPECT does not leave the test, so the limit, which holds for the whole process, is
    // still restored for the tests that follow.
    EXPECT_EQ(after.rlim_cur, 30u);
    ::setrlimit(RLIMIT_NOFILE, &original);
}

}  // namespace
}  // namespace velmo
