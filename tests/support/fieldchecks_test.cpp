// The field services beside the line editor, each as a table of cases: the field formatter,
// the date-part check, allowed values, the date arrangement and the next-field computation.
#include <gtest/gtest.h>

#include "support/fields/allowedvalues.h"
#include "support/fields/datearrangement.h"
#include "support/fields/datepart.h"
#include "support/fields/fieldformat.h"
#include "support/fields/nextfield.h"

namespace velmo {
namespace {

struct FormatCase {
    int type;
    std::string typed;
    int decimals;
    bool rightJustify;
    int length;
    bool zeroFill;
    int16_t status;
    std::string stored;  // the text afterwards
};

TEST(FieldFormatter, TypedValuesAndTheirStoredForm) {
    const FormatCase cases[] = {
        // Codes: right-justified and zero-filled.
        {Numeric, "1", 0, true, 4, true, FormatValid, "0001"},
        {Numeric, "0012", 0, true, 4, true, FormatValid, "0012"},
        {Numeric, "9999", 0, true, 4, true, FormatValid, "9999"},
        {Numeric, "10000", 0, true, 4, true, FormatNotOfType, "10000"},
        {Text, "ab", 0, true, 4, true, FormatValid, "00ab"},
        {Text, " AB ", 0, true, 4, true, FormatValid, "00AB"},
        {Text, "B", 0, false, 1, false, FormatValid, "B"},
        {Text, " x", 0, false, 4, false, FormatValid, " x  "},
        {Text, "A1", 0, true, 4, false, FormatValid, "  A1"},
        // Amounts: two decimals, blank-filled on the left.
        {Numeric, "12.5", 2, true, 8, false, FormatValid, "   12.50"},
        {Numeric, "-9999.99", 2, true, 8, false, FormatValid, "-9999.99"},
        {Numeric, "99999.99", 2, true, 8, false, FormatValid, "99999.99"},
        {Numeric, "999999.99", 2, true, 8, false, FormatNotOfType, "999999.99"},
        {Numeric, "-0", 2, true, 8, false, FormatValid, "    0.00"},
        {Numeric, "-0.00", 2, true, 8, false, FormatValid, "    0.00"},
        {Numeric, ".5", 2, true, 8, false, FormatValid, "    0.50"},
        {Numeric, "5.", 2, true, 8, false, FormatValid, "    5.00"},
        {Numeric, "+7", 2, true, 8, false, FormatValid, "    7.00"},
        {Numeric, "  3  ", 0, true, 3, false, FormatValid, "  3"},
        {Numeric, "-5", 0, true, 4, true, FormatValid, "-005"},
        {Numeric, "5", 1, false, 6, false, FormatValid, "5.0   "},
        // Not numbers of the type.
        {Numeric, ".", 2, true, 8, false, FormatNotOfType, "."},
        {Numeric, "-", 2, true, 8, false, FormatNotOfType, "-"},
        {Numeric, "1.234", 2, true, 8, false, FormatNotOfType, "1.234"},
        {Numeric, "1.5", 0, true, 4, true, FormatNotOfType, "1.5"},
        {Numeric, "1.2.3", 2, true, 8, false, FormatNotOfType, "1.2.3"},
        {Numeric, "1 2", 0, true, 4, false, FormatNotOfType, "1 2"},
        {Numeric, "12a", 0, true, 4, false, FormatNotOfType, "12a"},
        {Numeric, "--1", 0, true, 4, false, FormatNotOfType, "--1"},
        {Numeric, "1-", 0, true, 4, false, FormatNotOfType, "1-"},
        {Numeric, "1E3", 0, true, 4, false, FormatNotOfType, "1E3"},
        // The longest amounts of the master: 13 characters.
        {Numeric, "-999999999.99", 2, true, 13, false, FormatValid, "-999999999.99"},
        {Numeric, "9999999999.99", 2, true, 13, false, FormatValid, "9999999999.99"},
    };
    for (const FormatCase& c : cases) {
        std::string text = c.typed;
        const int16_t status =
            formatField(c.type, text, c.decimals, static_cast<int>(c.typed.size()), c.rightJustify,
                        c.length, c.zeroFill);
        EXPECT_EQ(status, c.status) << "\"" << c.typed << "\" in " << c.length;
        EXPECT_EQ(text, c.stored) << "\"" << c.typed << "\" in " << c.length;
    }
}

TEST(FieldFormatter, OnlyTheEnteredCharactersCount) {
    std::string text = "12xx";
    EXPECT_EQ(formatField(Numeric, text, 0, 2, true, 4, true), FormatValid);
    EXPECT_EQ(text, "0012");
}

// A screen with a month, a day and a year field (fields 1, 2, 3).
struct DateScreen {
    PerField<int16_t> types{0, Month, Day, Year};
    PerField<std::string> values{"", "  ", "  ", "  "};
    PerField<std::string> minimums{};
};

struct DateCase {
    int field;
    std::string typed;
    std::string month, day, year;  // the other parts on the screen
    std::string minimum;
    int16_t status;
    std::string stored;
};

TEST(DatePartCheck, PartsAgainstTheOtherPartsOfTheScreen) {
    const DateCase cases[] = {
        {1, "1", "", "", "", "", DateValid, "01"},
        {1, "12", "", "", "", "", DateValid, "12"},
        {1, "13", "", "", "", "", DateNotValid, "13"},
        {1, "0", "", "", "", "", DateNotValid, "0"},
        {1, "00", "", "", "", "", DateNotValid, "00"},
        {1, "a", "", "", "", "", DateNotValid, "a"},
        {1, "  ", "", "", "", "", DateValid, "  "},
        {2, "31", "", "", "", "", DateValid, "31"},
        {2, "32", "", "", "", "", DateNotValid, "32"},
        {2, "31", "04", "", "", "", DateNotValid, "31"},
        {2, "30", "04", "", "", "", DateValid, "30"},
        {2, "31", "12", "", "", "", DateValid, "31"},
        // 29 February: in a leap year, and while the year is not known yet; not in a common one.
        {2, "29", "02", "", "24", "", DateValid, "29"},
        {2, "29", "02", "", "00", "", DateValid, "29"},
        {2, "29", "02", "", "", "", DateValid, "29"},
        {2, "29", "02", "", "23", "", DateNotValid, "29"},
        {2, "28", "02", "", "23", "", DateValid, "28"},
        {2, "30", "02", "", "24", "", DateNotValid, "30"},
        // The month or year that makes the day on the screen impossible.
        {1, "2", "", "30", "", "", DateNotValid, "2"},
        {1, "4", "", "31", "", "", DateNotValid, "4"},
        {1, "3", "", "31", "", "", DateValid, "03"},
        {3, "23", "02", "29", "", "", DateNotValid, "23"},
        {3, "24", "02", "29", "", "", DateValid, "24"},
        // A part that does not hold a valid value yet does not count.
        {2, "31", "xx", "", "", "", DateValid, "31"},
        // The field's minimum.
        {3, "86", "", "", "", "87", DateNotValid, "86"},
        {3, "87", "", "", "", "87", DateValid, "87"},
        {3, "5", "", "", "", "", DateValid, "05"},
        {3, "123", "", "", "", "", DateNotValid, "123"},
    };
    for (const DateCase& c : cases) {
        DateScreen screen;
        screen.values[1] = c.month;
        screen.values[2] = c.day;
        screen.values[3] = c.year;
        screen.minimums[c.field] = c.minimum;
        std::string text = c.typed;
        const int16_t status =
            checkDatePart(c.field, screen.types[c.field], 3, screen.types, screen.values, text,
                          screen.minimums, static_cast<int>(c.typed.size()), 2);
        const std::string label = "field " + std::to_string(c.field) + " \"" + c.typed +
                                  "\" with " + c.month + "/" + c.day + "/" + c.year;
        EXPECT_EQ(status, c.status) << label;
        EXPECT_EQ(text, c.stored) << label;
    }
}

TEST(DatePartCheck, MonthLengths) {
    const int common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(daysInMonth(month, 23), common[month - 1]) << month;
        EXPECT_EQ(daysInMonth(month, 24), month == 2 ? 29 : common[month - 1]) << month;
    }
}

TEST(AllowedValues, PreparedListAndMembership) {
    PerField<std::string> allowed{"", "BN", "", "AABBC"};
    const PerField<int16_t> lengths{0, 1, 0, 2};
    prepareAllowedValues(allowed, lengths, 1);
    prepareAllowedValues(allowed, lengths, 3);
    EXPECT_EQ(allowed[1], std::string("B\0N\0", 4));
    EXPECT_EQ(allowed[3], std::string("AA\0BB\0C \0", 9));

    const std::pair<std::string, bool> ones[] = {
        {"B", true}, {"N", true}, {"7", false}, {"b", false}, {" ", false}};
    for (const auto& [value, allowedValue] : ones)
        EXPECT_EQ(isAllowedValue(allowed[1], value), allowedValue) << value;
    EXPECT_TRUE(isAllowedValue(allowed[3], "BB"));
    EXPECT_FALSE(isAllowedValue(allowed[3], "AB"));  // not across two values
    EXPECT_TRUE(isAllowedValue(allowed[3], "C "));
    EXPECT_TRUE(isAllowedValue("", "anything"));
}

TEST(DateArrangement, DayBeforeMonthOnlyForAMonthAndDayPair) {
    struct Case {
        PerField<int16_t> types;
        PerField<int16_t> columns;
        PerField<int16_t> after;
    };
    const Case cases[] = {
        {{0, Month, Day, Year}, {0, 10, 13, 16}, {0, 13, 10, 16}},
        {{0, Month, Day, Year}, {0, 13, 10, 16}, {0, 13, 10, 16}},  // already day first
        {{0, Text, Day, Year}, {0, 10, 13, 16}, {0, 10, 13, 16}},
        {{0, Day, Month, Year}, {0, 10, 13, 16}, {0, 10, 13, 16}},
    };
    for (const Case& c : cases) {
        PerField<int16_t> columns = c.columns;
        arrangeDates(1, 2, 3, c.types, columns);
        EXPECT_EQ(columns, c.after);
    }
    PerField<int16_t> columns{0, 10};
    arrangeDates(1, 2, 1, {0, Month}, columns);  // one field only
    EXPECT_EQ(columns[1], 10);
}

struct MoveCase {
    int16_t status;
    int moveCode;
    unsigned char dateOrder;
    int field;
    int page;
    bool search;
    int next;
};

TEST(NextField, MovesThroughAScreenOfTwoPages) {
    // 1 Month, 2 Day (row 5) and 3 Year (row 5), 4 Text (row 6), 5 DisplayOnly (row 7),
    // 6 TodayMonth (row 0) on page 0; 7 Numeric (row 5), 8 Text (row 5), 9 Numeric (row 6) on
    // page 1.
    const PerField<int16_t> types{0,           Month,      Day,     Year, Text,
                                  DisplayOnly, TodayMonth, Numeric, Text, Numeric};
    const PerField<int16_t> rows{0, 5, 5, 5, 6, 7, 0, 5, 5, 6};
    const PerField<int16_t> pages{0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    const FieldLayout layout{9, types, rows, pages};
    EXPECT_EQ(firstField(1, 1, layout), 1);
    EXPECT_EQ(firstField(0, 1, layout), 2);

    using namespace move;
    const MoveCase cases[] = {
        // Forward, month first and day first.
        {0, Forward, 1, 1, 0, false, 2},
        {0, Forward, 1, 2, 0, false, 3},
        {0, Forward, 0, 2, 0, false, 1},
        {0, Forward, 0, 1, 0, false, 3},
        {0, Completed, 1, 4, 0, false, 5},
        {0, PageDown, 1, 4, 0, false, 5},
        {0, NextRow, 1, 1, 0, false, 2},
        // Shown and automatic fields are visited going forward, except in search entry.
        {0, Forward, 1, 5, 0, false, 6},
        {0, Forward, 1, 4, 0, true, 7},
        // Past the last field ends the entry.
        {0, Forward, 1, 9, 1, false, 10},
        // A refused field is left only backward.
        {1, Forward, 1, 4, 0, false, 4},
        {1, Back, 1, 4, 0, false, 3},
        // Back skips the fields that the operator does not enter; on the first field it stays.
        {0, Back, 1, 7, 1, false, 4},
        {0, Back, 1, 1, 0, false, 1},
        {0, Back, 0, 1, 0, false, 2},
        {0, Back, 0, 2, 0, false, 2},
        {0, Back, 0, 3, 0, false, 1},
        // Up goes to the nearest earlier field on a row above.
        {0, Up, 1, 4, 0, false, 3},
        {0, Up, 1, 9, 1, false, 8},
        {0, Up, 1, 8, 1, false, 7},  // nothing above on its page: as Back
        {0, Up, 1, 3, 0, false, 2},  // nothing above: as Back
        // PgUp: the first field of the page before, or of page 0.
        {0, PageUp, 1, 9, 1, false, 1},
        {0, PageUp, 0, 9, 1, false, 2},
        {0, PageUp, 1, 4, 0, false, 1},
        {1, PageUp, 1, 9, 1, false, 1},
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(
            nextField(c.status, c.moveCode, c.dateOrder, c.field, 1, c.page, c.search, layout),
            c.next)
            << "move " << c.moveCode << " from " << c.field << " status " << c.status << " order "
            << int(c.dateOrder) << (c.search ? " search" : "");
    }
}

}  // namespace
}  // namespace velmo
