// The checks of a field when it is left, on the two definitions of the system: a table of typed
// values with the status and the value as it is stored.
#include <gtest/gtest.h>

#include "entry/definitions/screens.h"
#include "entrytest.h"

namespace velmo {
namespace {

struct Check {
    const char* screen;
    int field;
    std::string typed;
    int16_t status;
    std::string stored;
};

TEST(Validation, LimitsOfBothDefinitions) {
    const Check checks[] = {
        // Time history: codes, limits of job and category, allowed status, signed amounts.
        {"HXEHOUR", 1, "AB", 0, "00AB"},
        {"HXEHOUR", 1, "", 1, ""},
        {"HXEHOUR", 2, "0", 1, "0000"},
        {"HXEHOUR", 2, "1", 0, "0001"},
        {"HXEHOUR", 2, "9999", 0, "9999"},
        {"HXEHOUR", 2, "-1", 1, "-001"},
        {"HXEHOUR", 2, "12a", 1, "12a"},
        {"HXEHOUR", 3, "000", 1, "000"},
        {"HXEHOUR", 3, "999", 0, "999"},
        {"HXEHOUR", 4, "7", 0, "007"},
        {"HXEHOUR", 5, "B", 0, "B"},
        {"HXEHOUR", 5, "N", 0, "N"},
        {"HXEHOUR", 5, "7", 1, "7"},
        {"HXEHOUR", 6, "-9999.99", 0, "-9999.99"},
        {"HXEHOUR", 6, "-9999.991", 1, "-9999.991"},
        {"HXEHOUR", 6, "99999.99", 0, "99999.99"},
        {"HXEHOUR", 6, "-10000", 1, "-10000"},
        {"HXEHOUR", 6, "0", 0, "    0.00"},
        {"HXEHOUR", 6, "-0", 0, "    0.00"},
        {"HXEHOUR", 6, ".", 1, "."},
        {"HXEHOUR", 7, "-99999999.99", 0, "-99999999.99"},
        {"HXEHOUR", 7, "999999999.99", 0, "999999999.99"},
        {"HXEHOUR", 7, "1000000000", 1, "1000000000"},
        {"HXEHOUR", 8, "-99999.99", 0, "-99999.99"},
        {"HXEHOUR", 8, "999999.99", 0, "999999.99"},
        {"HXEHOUR", 9, "-999999999.99", 0, "-999999999.99"},
        {"HXEHOUR", 9, "9999999999.99", 0, "9999999999.99"},
        {"HXEHOUR", 9, "12.345", 1, "12.345"},
        // Run control: any code up to "zzzz", the first month 01 to 12.
        {"HXESETP", 1, "ZZZZ", 0, "ZZZZ"},
        {"HXESETP", 1, "A1B2", 0, "A1B2"},
        {"HXESETP", 1, "9", 0, "0009"},
        {"HXESETP", 1, "zzzz", 0, "zzzz"},
        {"HXESETP", 1, "zzz{", 1, "zzz{"},
        {"HXESETP", 1, "~~~~", 1, "~~~~"},
        {"HXESETP", 1, "~", 0, "000~"},  // filled with zeros it lies below "zzzz"
        {"HXESETP", 2, "0", 1, "00"},
        {"HXESETP", 2, "1", 0, "01"},
        {"HXESETP", 2, "12", 0, "12"},
        {"HXESETP", 2, "13", 1, "13"},
        {"HXESETP", 3, "", 0, ""},  // shown only: always valid
    };
    for (const Check& check : checks) {
        Program program = testProgram();
        NotingExits exits;
        Engine engine(
            program, exits,
            std::string(check.screen) == "HXEHOUR" ? timeHistoryScreen() : runControlScreen());
        engine.LoadScreen();
        engine.EntryMode = entrymode::Add;
        engine.EditBuffer = check.typed;
        engine.EnteredLength = static_cast<int>(check.typed.size());
        const std::string label = std::string(check.screen) + " field " +
                                  std::to_string(check.field) + " \"" + check.typed + "\"";
        EXPECT_EQ(engine.ValidateField(check.field), check.status) << label;
        EXPECT_EQ(engine.EditBuffer, check.stored) << label;
    }
}

TEST(Validation, RequiredBlanksAreAcceptedInSearchEntry) {
    Program program = testProgram();
    NotingExits exits;
    Engine engine(program, exits, timeHistoryScreen());
    engine.LoadScreen();
    engine.EditBuffer = "    ";
    engine.EnteredLength = 0;
    engine.EntryMode = entrymode::Add;
    EXPECT_EQ(engine.ValidateField(1), fieldstatus::NotValid);
    EXPECT_TRUE(engine.RequiredFailed);
    engine.EntryMode = entrymode::Records;
    engine.SearchEntryActive = true;
    EXPECT_EQ(engine.ValidateField(1), fieldstatus::Valid);
    EXPECT_FALSE(engine.RequiredFailed);
}

}  // namespace
}  // namespace velmo
