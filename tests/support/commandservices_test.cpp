// The services of the command loop: the bar service and bar cursor, the criteria service, the
// record test and the search step's operations.
#include <gtest/gtest.h>

#include "support/fields/commandbar.h"
#include "support/fields/search.h"
#include "support/records/recordservice.h"
#include "support/terminal/console.h"

namespace velmo {
namespace {

// Checks the command loop's helpers one by one, without running a program. The bar tests draw a
// bar first, because moveBarCursor works on the letters and positions that drawCommandBar returns.
// The criteria test feeds the output of setSearchCriteria into matchesCriteria, and the last test
// follows one search step for each starting direction. Commands and fields are numbered from 1.
const std::string RecordBarText =
    "<F2>={Chg} <F3>={Del} <F5>/<F6>={Srch nxt}/{prv} <F7>/<F8>={nxt}/{prv} <Esc>={Exit}  "
    "<?>={Help}";

TEST(CommandServices, TheBarShowsItsWordsWithoutBracesAndNotesLettersAndPlaces) {
    Screen screen;
    int index = 0;
    const PreparedBar bar = drawCommandBar(screen, "<F1>={Add}   <F4>={Search}", index, {});
    EXPECT_EQ(index, 1);  // 0 highlights the first command
    EXPECT_EQ(bar.letters, "AS");
    const std::string row = screen.rowText(BarRow);
    const std::string shown = "<F1>=Add   <F4>=Search";
    // The bar is centred on 80 columns by its length without braces: 22 characters give (80 - 22)
    // / 2 + 1 = 30. The command letters A and S then stand at columns 35 and 46, which are the
    // positions expected below.
    const int first = (80 - static_cast<int>(shown.size())) / 2 + 1;
    EXPECT_EQ(row.substr(static_cast<std::size_t>(first - 1), shown.size()), shown);
    EXPECT_EQ(bar.positions, (std::vector<int>{first + 5, first + 16}));
    // The highlighted command has the two colours of the other one exchanged.
    EXPECT_EQ(screen.at(BarRow, first + 5).attribute, colourAttribute(0, 7));
    EXPECT_EQ(screen.at(BarRow, first + 16).attribute, colourAttribute(7, 0));
}

TEST(CommandServices, TheBarCursorMovesRoundTheEndsAndLettersGoToTheirNextCommand) {
    Screen screen;
    int index = 1;
    const PreparedBar bar = drawCommandBar(screen, RecordBarText, index, {});
    // Each braced word gives one letter, its first, as a capital: {Srch nxt} counts once, as S. P
    // appears twice, at 4 and 6, which the letter cases below use.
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
    // Cursor keys step by one and wrap, so a blank on 8 goes to 1 and a backspace on 1 goes to 8.
    // A letter searches onward from the current command: p goes from 1 to 4, from 4 to 6, and from
    // 6 round to 4. Cursor keys are emptied; letters stay in key for the caller.
    for (const auto& c : cases) {
        std::string key = c.key;
        index = c.from;
        EXPECT_TRUE(moveBarCursor(screen, key, index, bar, {})) << c.key;
        EXPECT_EQ(index, c.to) << c.key;
        EXPECT_EQ(key.empty(), c.used) << c.key;
    }
    // A letter of no command changes neither the index nor the key.
    std::string other = "x";
    index = 3;
    EXPECT_FALSE(moveBarCursor(screen, other, index, bar, {}));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(other, "x");
}

TEST(CommandServices, CriteriaAreCapitalsWithoutBlanksAndARecordMatchesByEqualOrContained) {
    PerField<std::string> values{}, criteria{};
    values[1] = "0003";
    values[2] = "   ";
    values[3] = " nort ";
    setSearchCriteria(3, values, criteria);
    EXPECT_EQ(criteria[1], "0003");
    EXPECT_EQ(criteria[2], "");
    EXPECT_EQ(criteria[3], "NORT");

    const struct {
        const char* group;
        bool matches;
    } cases[] = {{"NORT", true}, {"nort", true}, {"Northern", true}, {"SOUT", false}, {"", false}};
    // Criterion 2 is empty and so does not restrict: the record's 001 still matches. Criterion 3
    // ignores case and may be just a part of the value, as NORT is of Northern.
    for (const auto& c : cases) {
        PerField<std::string> record{};
        record[1] = "0003";
        record[2] = "001";
        record[3] = c.group;
        EXPECT_EQ(matchesCriteria(3, criteria, record), c.matches) << c.group;
    }
    // One field that differs is enough to refuse the record, although its group matches.
    PerField<std::string> other{};
    other[1] = "0004";
    other[3] = "NORT";
    EXPECT_FALSE(matchesCriteria(3, criteria, other));
}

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
        // The direction is both input and output: a one-time start turns into the direction to go
        // on in. FromLast reads the last record and becomes Backward, so the following step would
        // be op::Previous.
        int direction = c.direction, state = searchstate::Searching, steps = 0;
        EXPECT_EQ(searchStepOperation(direction, state, steps), c.operation) << c.direction;
        EXPECT_EQ(direction, c.continuing) << c.direction;
        EXPECT_EQ(state, searchstate::Searching);
        EXPECT_EQ(steps, 1);
    }
}

}  // namespace
}  // namespace velmo
