// Field entry on the test screen: tables of keys with the values stored, the entry's status,
// the bells and the exits called; field order, passed and automatic fields, F9, PgDn, the
// next-row move, F10, Esc, the checks and the bell rules.
#include <gtest/gtest.h>

#include "entrytest.h"
#include "tests/fixtures/entrytst/testscreen.h"

namespace velmo {
namespace {

// The engine on the test screen with a new record started as Add starts it: every field at its
// default; the shown-only field holds "SHOW".
struct Entry {
    Program program;
    NotingExits exits;
    Engine engine;

    explicit Entry(unsigned char dateOrder = 1, const char* screen = TestScreen)
        : program(testProgram(dateOrder)), engine(program, exits, {"ENTRYTST", screen}) {
        engine.LoadScreen();
        newRecord();
    }
    void newRecord() {
        FieldTable& table = engine.table;
        for (int i = 1; i <= table.FieldCount; ++i)
            table.FieldValues[i] = table.Fields[i].DefaultValue;
        if (table.Fields[7].Type == DisplayOnly) table.FieldValues[7] = "SHOW";
    }
    // Runs one entry on the keys; gives the status; the bells of editor and engine are added.
    int16_t enter(const std::vector<std::string>& words, int16_t mode = entrymode::Add) {
        ListKeyboard keyboard(keysOf(words));
        engine.setKeyboard(keyboard);
        engine.EntryMode = mode;
        engine.SearchEntryActive = mode == entrymode::Records;
        const int before = Console::get().bells();
        const int16_t status = engine.EnterRecord();
        bells = keyboard.bells + Console::get().bells() - before;
        EXPECT_TRUE(keyboard.exhausted()) << "keys left over";
        return status;
    }
    std::vector<std::string> values() const {
        const FieldTable& table = engine.table;
        return {table.FieldValues.begin() + 1, table.FieldValues.begin() + 1 + table.FieldCount};
    }
    int bells = 0;
};

using Values = std::vector<std::string>;

struct EntryCase {
    const char* name;
    unsigned char dateOrder;
    int16_t mode;
    std::vector<std::string> keys;
    int16_t status;
    Values values;
    int bells;
};

TEST(FieldEntry, KeyScriptsOnTheTestScreen) {
    using namespace entrymode;
    const EntryCase cases[] = {
        {"every field in order",
         1,
         Add,
         {"Enter", "Enter", "Enter", "ab", "Enter", "1", "Enter", "pw", "Enter", "12.5", "Enter",
          "n", "Enter"},
         0,
         {"02", "29", "24", "00AB", "0001", "pw    ", "SHOW", "    12.5", "N"},
         0},
        {"F9 stops at the first field that is not valid",
         1,
         Add,
         {"F9", "x", "F9", "7", "F9"},
         0,
         {"02", "29", "24", "000X", "0007", "      ", "SHOW", "        ", "B"},
         2},
        {"Esc from a field keeps what was stored before it",
         1,
         Add,
         {"Enter", "Enter", "Enter", "ab", "Enter", "12", "Esc"},
         1,
         {"02", "29", "24", "00AB", "    ", "      ", "SHOW", "        ", "B"},
         0},
        {"the day first with date order 0",
         0,
         Add,
         {"3", "Enter", "1", "Enter", "Esc"},
         1,
         {"01", "03", "24", "    ", "    ", "      ", "SHOW", "        ", "B"},
         0},
        {"a blank month rings, a blank day and year are refused silently",
         1,
         Add,
         {"Del", "Del", "Enter", "2", "Enter", "Del", "Del", "Enter", "1", "Enter", "Del", "Del",
          "Enter", "Esc"},
         1,
         {"02", "01", "  ", "    ", "    ", "      ", "SHOW", "        ", "B"},
         1},
        {"limits of a number: 0 is refused, 1 accepted",
         1,
         Add,
         {"F9", "a", "Enter", "0", "Enter", "1", "Enter", "Esc"},
         1,
         {"02", "29", "24", "000A", "0001", "      ", "SHOW", "        ", "B"},
         2},
        {"a value refused is kept on a backward move",
         1,
         Add,
         {"F9", "a", "Enter", "0", "BackTab", "Enter", "Esc"},
         1,
         {"02", "29", "24", "000A", "0000", "      ", "SHOW", "        ", "B"},
         2},
        {"allowed values: 7 is refused, b accepted as B",
         1,
         Add,
         {"F9", "a", "Enter", "1", "Enter", "Enter", "Enter", "7", "Enter", "b", "Enter"},
         0,
         {"02", "29", "24", "000A", "0001", "      ", "SHOW", "        ", "B"},
         2},
        {"amount decimals as typed, too many refused",
         1,
         Add,
         {"F9", "a", "Enter", "1", "Enter", "Enter", "1.234", "Enter", "-0", "Enter", "Enter"},
         0,
         {"02", "29", "24", "000A", "0001", "      ", "SHOW", "    0.00", "B"},
         2},
        {"amount with as many decimals as typed",
         1,
         Add,
         {"F9", "a", "Enter", "1", "Enter", "Enter", "-12.5", "Enter", "Enter"},
         0,
         {"02", "29", "24", "000A", "0001", "      ", "SHOW", "   -12.5", "B"},
         1},
        {"search values: blanks allowed, dates as numbers, F9 ends at once",
         1,
         Records,
         {"Del", "Del", "13", "Enter", "Del", "Del", "Enter", "Del", "Del", "F9"},
         0,
         {"13", "  ", "  ", "    ", "    ", "      ", "SHOW", "        ", "B"},
         0},
        {"the next-row move passes the rest of the row",
         1,
         Add,
         {"Down", "ab", "Esc"},
         1,
         {"02", "29", "24", "    ", "    ", "      ", "SHOW", "        ", "B"},
         0},
        {"Up goes back to the row above",
         1,
         Add,
         {"Enter", "Enter", "Enter", "ab", "Enter", "Up", "c", "Enter", "Esc"},
         1,
         {"02", "29", "24", "000C", "    ", "      ", "SHOW", "        ", "B"},
         1},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Entry entry(c.dateOrder);
        EXPECT_EQ(entry.enter(c.keys, c.mode), c.status);
        EXPECT_EQ(entry.values(), c.values);
        EXPECT_EQ(entry.bells, c.bells);
    }
}

TEST(FieldEntry, DuplicateTakesTheValuesOfTheLastCompletedEntry) {
    Entry entry;
    // The first entry of a run: F10 copies blanks, which a required field refuses.
    EXPECT_EQ(entry.enter({"Enter", "Enter", "Enter", "F10", "ab", "F9", "5", "F9"}), 0);
    EXPECT_EQ(entry.bells, 2);
    EXPECT_EQ(entry.engine.table.PreviousValues[4], "00AB");
    EXPECT_EQ(entry.engine.table.PreviousValues[5], "0005");

    entry.newRecord();
    EXPECT_EQ(entry.enter({"Enter", "Enter", "Enter", "F10", "F10", "F9"}), 0);
    EXPECT_EQ(entry.values()[3], "00AB");
    EXPECT_EQ(entry.values()[4], "0005");

    // An entry left with Esc leaves the previous values as they were.
    entry.newRecord();
    EXPECT_EQ(entry.enter({"Enter", "Enter", "Enter", "zz", "Enter", "Esc"}), 1);
    EXPECT_EQ(entry.engine.table.PreviousValues[4], "00AB");
}

TEST(FieldEntry, PageKeysAreOfferedToTheProgram) {
    // The default hook leaves the key handled: the same field is edited again.
    Entry handled;
    EXPECT_EQ(handled.enter({"Enter", "Enter", "Enter", "ab", "PgDn", "Del", "c", "Esc"}), 1);
    EXPECT_EQ(handled.values()[3], "00AB");
    EXPECT_EQ(handled.engine.table.CurrentPage, 0);
    const auto& calls = handled.exits.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "event -96"), calls.end());

    // A program that leaves the key to the engine: PgDn passes the rest of the page.
    struct Unhandled : NotingExits {
        int16_t EventHook(Engine& engine) override {
            if (engine.EventCode == event::PageKey) engine.PageKeyHandled = false;
            return NotingExits::EventHook(engine);
        }
    };
    Program program = testProgram();
    Unhandled exits;
    Engine engine(program, exits, {"ENTRYTST", TestScreen});
    engine.LoadScreen();
    for (int i = 1; i <= 9; ++i) engine.table.FieldValues[i] = engine.table.Fields[i].DefaultValue;
    engine.table.FieldValues[5] = "0001";
    ListKeyboard keyboard(keysOf({"Enter", "Enter", "Enter", "ab", "PgDn", "7", "Esc"}));
    engine.setKeyboard(keyboard);
    EXPECT_EQ(engine.EnterRecord(), 1);
    EXPECT_EQ(engine.table.CurrentPage, 1);
    EXPECT_EQ(engine.FieldNo, 8);
    EXPECT_EQ(engine.table.FieldValues[4], "00AB");
    // The page was drawn with its fields.
    EXPECT_EQ(program.screen().rowText(4).substr(5, 6), "Amount");
    EXPECT_EQ(program.screen().rowText(5).substr(28, 1), "B");

    // The hook's answer to the page event does not make a refused value valid: the number 0
    // is refused with the bell and edited again.
    Program second = testProgram();
    Unhandled again;
    Engine refusing(second, again, {"ENTRYTST", TestScreen});
    refusing.LoadScreen();
    for (int i = 1; i <= 9; ++i)
        refusing.table.FieldValues[i] = refusing.table.Fields[i].DefaultValue;
    refusing.table.FieldValues[4] = "00AB";
    ListKeyboard refused(keysOf({"Enter", "Enter", "Enter", "Enter", "0", "PgDn", "Esc"}));
    refusing.setKeyboard(refused);
    const int before = Console::get().bells();
    EXPECT_EQ(refusing.EnterRecord(), 1);
    EXPECT_EQ(refusing.FieldNo, 5);
    EXPECT_EQ(refusing.table.CurrentPage, 0);
    EXPECT_EQ(Console::get().bells() - before, 1);
}

TEST(FieldEntry, AfterFieldExitsAndEventsInTheirOrder) {
    Entry entry;
    EXPECT_EQ(entry.enter({"Enter", "Esc"}), 1);
    EXPECT_EQ(entry.exits.calls, (std::vector<std::string>{"event -98", "add 1", "event -61",
                                                           "event -98", "event -97"}));

    Entry change;
    EXPECT_EQ(change.enter({"Enter", "Esc"}, entrymode::Change), 1);
    EXPECT_EQ(change.exits.calls[1], "change 1");

    Entry search;
    EXPECT_EQ(search.enter({"Enter", "Esc"}, entrymode::Records), 1);
    EXPECT_EQ(search.exits.calls[1], "event -61");  // no after-field exit in search

    // An exit that refuses a value keeps the operator on the field, with the bell.
    struct Refusing : NotingExits {
        int refusals = 1;
        int16_t AfterFieldAdd(Engine&, int field, const std::string&) override {
            return field == 4 && refusals-- > 0 ? 1 : 0;
        }
    };
    Program program = testProgram();
    Refusing exits;
    Engine engine(program, exits, {"ENTRYTST", TestScreen});
    engine.LoadScreen();
    for (int i = 1; i <= 9; ++i) engine.table.FieldValues[i] = engine.table.Fields[i].DefaultValue;
    ListKeyboard keyboard(keysOf({"Enter", "Enter", "Enter", "ab", "Enter", "Enter", "Esc"}));
    engine.setKeyboard(keyboard);
    const int before = Console::get().bells();
    EXPECT_EQ(engine.EnterRecord(), 1);
    EXPECT_EQ(Console::get().bells() - before, 1);
    EXPECT_EQ(engine.FieldNo, 5);
}

TEST(FieldEntry, EventsRaisedWithinTheHookAreDropped) {
    struct Nesting : NotingExits {
        int16_t EventHook(Engine& engine) override {
            NotingExits::EventHook(engine);
            engine.raiseEvent(event::AfterMove);  // dropped: the hook is busy
            return 0;
        }
    };
    Program program = testProgram();
    Nesting exits;
    Engine engine(program, exits, {"ENTRYTST", TestScreen});
    engine.LoadScreen();
    engine.raiseEvent(event::BeforePage);
    EXPECT_EQ(exits.calls, (std::vector<std::string>{"event -59"}));
    EXPECT_TRUE(engine.hookIdle());
}

TEST(FieldEntry, FieldsThatTheEngineAndTheProgramFill) {
    // The clock stands at 29 February 2024, 10:30; the last field is entered by the hook.
    struct Filling : NotingExits {
        int16_t EventHook(Engine& engine) override {
            NotingExits::EventHook(engine);
            if (engine.EventCode == event::NoEntryField) {
                engine.EditBuffer = "XYZ";
                engine.EditResult = edit::Done;
                engine.MoveCode = 0;
            }
            return 0;
        }
    };
    Program program = testProgram();
    Filling exits;
    Engine engine(program, exits, {"CLOCK", ClockScreen});
    engine.LoadScreen();
    ListKeyboard keyboard({});
    engine.setKeyboard(keyboard);
    EXPECT_EQ(engine.EnterRecord(), 0);
    const std::vector<std::string> values(engine.table.FieldValues.begin() + 1,
                                          engine.table.FieldValues.begin() + 7);
    EXPECT_EQ(values, (std::vector<std::string>{"02", "29", "24", "10", "30", "XYZ"}));
    EXPECT_EQ(std::count(exits.calls.begin(), exits.calls.end(), "event -55"), 1);

    // Without a program that enters it, the field is passed as it stands.
    Program plain = testProgram();
    NotingExits defaults;
    Engine passing(plain, defaults, {"CLOCK", ClockScreen});
    passing.LoadScreen();
    passing.setKeyboard(keyboard);
    EXPECT_EQ(passing.EnterRecord(), 0);
    EXPECT_EQ(passing.table.FieldValues[6], "   ");
}

TEST(FieldEntry, FieldWithoutEntryIsPassedWhenTheHookIsBusy) {
    // An entry run from within the hook cannot raise the field's event: the field is passed
    // as it stands instead of waiting for an answer that cannot come.
    struct EntryInHook : NotingExits {
        int16_t EventHook(Engine& engine) override {
            NotingExits::EventHook(engine);
            if (engine.EventCode == event::BeforePage) status = engine.EnterRecord();
            return 0;
        }
        int16_t status = -1;
    };
    Program program = testProgram();
    EntryInHook exits;
    Engine engine(program, exits, {"CLOCK", ClockScreen});
    engine.LoadScreen();
    ListKeyboard keyboard({});
    engine.setKeyboard(keyboard);
    engine.DrawPage();
    EXPECT_EQ(exits.status, 0);
    EXPECT_EQ(engine.table.FieldValues[6], "   ");
    EXPECT_EQ(std::count(exits.calls.begin(), exits.calls.end(), "event -55"), 0);
}

TEST(FieldEntry, HiddenFieldIsEditedWithoutEchoAndShownAsBlanks) {
    Entry entry;
    entry.engine.table.FieldValues[4] = "00AB";
    entry.engine.table.FieldValues[5] = "0001";
    EXPECT_EQ(
        entry.enter({"Enter", "Enter", "Enter", "Enter", "Enter", "secret", "BackTab", "Esc"}), 1);
    EXPECT_EQ(entry.values()[5], "secret");
    EXPECT_EQ(entry.program.screen().rowText(8).substr(28, 6), "      ");
    EXPECT_EQ(entry.program.screen().rowText(6).substr(28, 4), "00AB");
}

// Help that always puts "ZZ" into the field, and a pop-up that puts " P " there.
class FillingAssistance : public FieldAssistance {
  public:
    std::vector<int> keys;
    bool popUp(Engine& engine, int, int key) override {
        keys.push_back(key);
        engine.EditBuffer = " P  ";
        return true;
    }
    bool help(Engine& engine, int, int key) override {
        keys.push_back(key);
        if (key == 60) return false;  // F2: the operator left the list without a pick
        engine.EditBuffer = "ZZ";
        return true;
    }
};

TEST(FieldEntry, SpecialKeysOfTheHandOverAreaAndOfTheProgram) {
    // Without help services a special key leaves the edit going on.
    Entry plain;
    EXPECT_EQ(plain.enter({"Enter", "Enter", "Enter", "F1", "AltF1", "ab", "Esc"}), 1);

    // A look-up that picks a value counts as entered and moves on; one without a pick goes on
    // editing; the pop-up's value loses its blanks.
    Entry helped;
    FillingAssistance assistance;
    helped.engine.assistance = &assistance;
    EXPECT_EQ(helped.enter({"Enter", "Enter", "Enter", "F2", "F1", "AltF1", "Esc"}), 1);
    EXPECT_EQ(assistance.keys, (std::vector<int>{60, 59, 104}));
    EXPECT_EQ(helped.values()[3], "00ZZ");
    EXPECT_EQ(helped.values()[4], "P   ");  // not a number: stored as typed, edited again
    EXPECT_EQ(helped.bells, 1);

    // The program's own key raises its event and the edit goes on.
    Entry own;
    own.engine.ApplicationKeys = std::string(1, char(62));  // F4
    EXPECT_EQ(own.enter({"Enter", "Enter", "Enter", "F4", "Esc"}), 1);
    const auto& calls = own.exits.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "event -54"), calls.end());
}

}  // namespace
}  // namespace velmo
