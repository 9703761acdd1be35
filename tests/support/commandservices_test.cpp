// The services of the command loop: the bar service and bar cursor, the criteria service, the
// record test and the search step's operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fields/commandbar.h"
#include "support/fields/search.h"
#include "support/records/recordservice.h"
#include "support/terminal/console.h"

namespace velmo {
namespace {

// Eight commands, one for each pair of braces, whose first letters make up CDSPNPEH. The two {prv}
// commands both begin with P, at places 4 and 6, which gives the letter keys a repeated letter to
// step through.
const std::string RecordBarText =
    "<F2>={Chg} <F3>={Del} <F5>/<F6>={Srch nxt}/{prv} <F7>/<F8>={nxt}/{prv} <Esc>={Exit}  "
    "<?>={Help}";

// The index goes in as 0 and comes back as 1 through the reference, so commands count from 1 while
// bar.letters, a string, counts from 0.
TEST(CommandServices, TheBarShowsItsWordsWithoutBracesAndNotesLettersAndPlaces) {
    Screen screen;
    int index = 0;
    const PreparedBar bar = drawCommandBar(screen, "<F1>={Add}   <F4>={Search}", index, {});
    EXPECT_EQ(index, 1);  // 0 highlights the first command
    EXPECT_EQ(bar.letters, "AS");
    const std::string row = screen.rowText(BarRow);
    const std::string shown = "<F1>=Add   <F4>=Search";
    // The bar is centred on 80 columns once its braces are gone, and columns count from 1. The
    // shown text has 22 characters, so first is (80 - 22) / 2 + 1 = 30.
    const int first = (80 - static_cast<int>(shown.size())) / 2 + 1;
    EXPECT_EQ(row.substr(static_cast<std::size_t>(first - 1), shown.size()), shown);
    // A place is the column of a command's first letter, not of its key name: A stands 5
    // characters into the text, at column 35, and S stands 16 in, at column 46.
    EXPECT_EQ(bar.positions, (std::vector<int>{first + 5, first + 16}));
    // The chosen command has the two colours of the others swapped, and the first letter of each
    // word is enough to tell them apart.
    EXPECT_EQ(screen.at(BarRow, first + 5).attribute, colourAttribute(0, 7));
    EXPECT_EQ(screen.at(BarRow, first + 16).attribute, colourAttribute(7, 0));
}

// Moving keys step by one and wrap between 1 and 8. A letter looks for its next command after the
// current one, also round the end: P goes from 1 to 4, from 4 to 6 and from 6 back to 4. Moving
// keys are emptied because they are used up, while a letter stays in the key although the cursor
// has moved.
TEST(CommandServices, TheBarCursorMovesRoundTheEndsAndLettersGoToTheirNextCommand) {
    Screen screen;
    int index = 1;
    const PreparedBar bar = drawCommandBar(screen, RecordBarText, index, {});
    ASSERT_EQ(bar.letters, "CDSPNPEH");
    const struct {
        std::string key;
        int from, to;
        bool used;  // the key is emptied
    } cases[] = {
        {"\t", 1, 2, true},
        {" ", 8, 1, true},
        {extendedKey(scan::Right), 3, 4, true},
        {"\b", 1, 8, true},
        {extendedKey(scan::Left), 2, 1, true},
        {extendedKey(scan::BackTab), 5, 4, true},
        {"p", 1, 4, false},
        {"P", 4, 6, false},
        {"p", 6, 4, false},
        {"h", 2, 8, false},
    };
    for (const auto& c : cases) {
        // The service may empty the key, so each case works on a copy and c.key stays whole for
        // the messages.
        std::string key = c.key;
        index = c.from;
        EXPECT_TRUE(moveBarCursor(screen, key, index, bar, {})) << c.key;
        EXPECT_EQ(index, c.to) << c.key;
        EXPECT_EQ(key.empty(), c.used) << c.key;
    }
    // A letter that no command has gives false and changes neither the index nor the key, so the
    // caller still has both as they were.
    std::string other = "x";
    index = 3;
    EXPECT_FALSE(moveBarCursor(screen, other, index, bar, {}));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(other, "x");
}

// Only the outer blanks go: " a b" becomes "A B", and an all-blank value becomes empty, which the
// record test takes as no condition. Fields count from 1, so slot 0 stays unused.
TEST(CommandServices, CriteriaAreCapitalsWithoutBlanks) {
    PerField<std::string> values{}, criteria{};
    values[1] = "0003";
    values[2] = "   ";
    values[3] = " nort ";
    values[4] = " a b";
    setSearchCriteria(4, values, criteria);
    EXPECT_EQ(criteria[1], "0003");
    EXPECT_EQ(criteria[2], "");
    EXPECT_EQ(criteria[3], "NORT");
    EXPECT_EQ(criteria[4], "A B");
}

// The record test on a record as the master holds it: client (text, 4), job (numeric, 4),
// category (numeric, 3), employee (text, 3) and status (text, 1) back to back, then a tail that
// no field covers. Each field is tested in its own bytes only: equal, or contained in the value
// turned into capitals; a field past a short record's end reads as blanks.
TEST(CommandServices, ARecordMatchesWhereItsFieldsLieByEqualOrContained) {
    // The lengths put the fields at bytes 0, 4, 8, 11 and 14, and the tail starts at 15. In
    // "AB120005001ABCBTAIL" the text "20" occurs only across bytes 3 and 4, half client and half
    // job, so it must not match as a job.
    const PerField<int16_t> lengths{0, 4, 4, 3, 3, 1};
    const struct {
        const char* what;
        std::vector<const char*> entered;  // fields 1..5 as typed, blank when left
        std::string record;
        bool matches;
    } cases[] = {
        {"no values: any record", {}, "AB120005001ABCBTAIL", true},
        {"text equal", {"ab12"}, "AB120005001ABCBTAIL", true},
        {"text contained, small letters in the record", {"ab"}, "xaby0005001ABCBTAIL", true},
        {"text not there", {"zz"}, "AB120005001ABCBTAIL", false},
        {"numeric equal", {"", "0005"}, "AB120005001ABCBTAIL", true},
        {"numeric partly typed, contained", {"", "5"}, "AB120015001ABCBTAIL", true},
        {"numeric partly typed, not there", {"", "5"}, "AB120004001ABCBTAIL", false},
        {"a value in another field", {"", "", "abc"}, "AB120005001ABCBTAIL", false},
        {"a value across two fields", {"", "", "", "cb"}, "AB120005001ABCBTAIL", false},
        {"text contained at the field's end", {"12"}, "0A120005001ABCBTAIL", true},
        {"a value that begins in the field before", {"", "20"}, "AB120005001ABCBTAIL", false},
        {"every value holds", {"ab12", "", "", "abc"}, "AB120005001ABCBTAIL", true},
        {"one value of two fails", {"ab12", "", "", "zzz"}, "AB120005001ABCBTAIL", false},
        {"the tail is not tested", {"", "", "", "", "t"}, "AB120005001ABCBTAIL", false},
        {"the last field at the record's end", {"", "", "", "", "n"}, "AB120005001ABCN", true},
        {"a short record: the part there", {"", "", "", "ab"}, "AB120005001AB", true},
        {"a short record: the part missing", {"", "", "", "abc"}, "AB120005001AB", false},
        {"a short record: a field missing", {"", "", "", "", "b"}, "AB120005001AB", false},
        {"blanks inside a value stay", {"a b"}, "A B10005001ABCBTAIL", true},
        {"blanks inside a value stay, not there", {"a b"}, "AB  0005001ABCBTAIL", false},
        {"a letter beyond ASCII, equal", {"\x82"}, "\x82   0005001ABCBTAIL", true},
    };
    for (const auto& c : cases) {
        PerField<std::string> values{}, criteria{};
        for (int i = 1; i <= 5; ++i) {
            values[i] = static_cast<size_t>(i) <= c.entered.size() ? c.entered[i - 1] : "";
            // Values reach the criteria service padded to the field's width, as a screen field
            // would hold them. A job typed as "5" becomes "5   " and is trimmed to "5" again,
            // which is why it can be found inside "0015".
            values[i].resize(static_cast<size_t>(lengths[i]), ' ');
        }
        setSearchCriteria(5, values, criteria);
        const RecordTest test(5, criteria, lengths);
        EXPECT_EQ(test.matches(c.record), c.matches) << c.what;
    }
}

// Both environment calls act on the whole test process and are not undone, so tests that run later
// in it see them too.
TEST(CommandServices, TheSearchStepChoosesTheOperationAndTheContinuingDirection) {
    setenv("VELMO_TERMINAL", "headless", 1);
    unsetenv("VELMO_KEYS");
    const struct {
        int direction;
        int16_t operation;
        int continuing;
    } cases[] = {
        {direction::AtSearchKey, op::FindFrom, direction::Forward},
        {direction::Forward, op::Next, direction::Forward},
        {direction::Backward, op::Previous, direction::Backward},
        {direction::FromFirst, op::First, direction::Forward},
        {direction::FromLast, op::Last, direction::Backward},
    };
    for (const auto& c : cases) {
        // The step changes all three through references, so they are set afresh for each case.
        int direction = c.direction, state = searchstate::Searching, steps = 0;
        EXPECT_EQ(searchStepOperation(direction, state, steps), c.operation) << c.direction;
        // The starting directions serve for one step only: FromLast asks for Last and turns into
        // Backward, so that the next step asks for Previous. Without the change a search would
        // read the same end record again and again.
        EXPECT_EQ(direction, c.continuing) << c.direction;
        EXPECT_EQ(state, searchstate::Searching);
        EXPECT_EQ(steps, 1);
    }
}

}  // namespace
}  // namespace velmo
