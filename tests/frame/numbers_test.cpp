// The number reader, amount text and the shortest decimal text of work files.
#include "frame/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace velmo {
namespace {

// Blanks are skipped, and the first character that cannot continue the number ends it without an
// error. "12A34" therefore gives 12, while "--5" meets its second sign before any digit and gives
// 0.
TEST(ReadNumber, TakesTheValueThatTheTextSpells) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"        ", 0},  // an empty amount field
        {"", 0},
        {"  -12.50", -12.5},  // right-justified amount
        {"12.50   ", 12.5},   // left-aligned by the year-to-date zeroing
        {"3 ", 3},            // a month digit and a blank
        {"0003", 3},
        {" 1 2 . 5 ", 12.5},  // embedded blanks are skipped
        {"- 7", -7},
        {"+4.25", 4.25},
        {".5", 0.5},
        {"5.", 5},
        {"12.5.3", 12.5},  // a second point ends the number
        {"12-3", 12},      // so does a sign after the digits
        {"12A34", 12},
        {"ABC", 0},  // no digits
        {"-", 0},
        {"-.", 0},
        {"--5", 0},
        {"-0.00", 0},
        {" 1.234568E+08", 123456800},
        {" 1E-04", 0.0001},
        {"2.5D+02", 250},
        {"7E", 7},  // an exponent without digits adds nothing
        {"7E-", 7},
        {"999999999.99", 999999999.99},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(readNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

// Needs its own test because EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the table above
// would pass with either sign.
TEST(ReadNumber, ZeroIsNeverNegative) {
    EXPECT_FALSE(std::signbit(readNumber("-0.00")));
    EXPECT_FALSE(std::signbit(readNumber("-")));
}

// The half cent goes on before the cut to two decimals. Plain two-decimal printing of 1.145 would
// give 1.14, as its binary value lies just under the half; with 0.005 added it reaches 1.15. The
// sign comes from the amount before rounding, which is why -0.004 keeps it and -0.0, not being
// below zero, has none.
TEST(AmountText, WritesTwoDecimalsOfTheValuePlusHalfACent) {
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {1.15 + 1.1, "2.25"},  // 2.2499999999999996 in binary
        {-5.5, "-5.50"},
        {0.5, "0.50"},
        {0, "0.00"},
        {-0.0, "0.00"},
        {0.004, "0.00"},
        {0.005, "0.01"},
        {-0.004, "-0.00"},  // negative: the sign stays, as the rule says
        {12.345, "12.35"},
        {1.145, "1.15"},  // 1.1449999999999999 in binary
        {99999.99, "99999.99"},
        {-99999999.99, "-99999999.99"},
        {1234567890.12, "1234567890.12"},
        {0.1 + 0.2, "0.30"},
        {1e15, "1000000000000000.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AmountText(c.amount), c.text) << c.amount;
    }
}

// The sign and the point count towards the width: 99999.99 and -9999.99 fill 8 exactly, while
// 100000.00 and -10000.00 need 9 and give no text instead of a cut one.
TEST(AmountText, FieldIsRightJustifiedOrRefusedWhenTooLong) {
    EXPECT_EQ(amountField(-5.5, 8), std::optional<std::string>("   -5.50"));
    EXPECT_EQ(amountField(0, 12), std::optional<std::string>("        0.00"));
    EXPECT_EQ(amountField(99999.99, 8), std::optional<std::string>("99999.99"));
    EXPECT_EQ(amountField(-9999.99, 8), std::optional<std::string>("-9999.99"));
    EXPECT_EQ(amountField(100000, 8), std::nullopt);
    EXPECT_EQ(amountField(-10000, 8), std::nullopt);
    EXPECT_EQ(amountField(999999999.995, 12), std::nullopt);  // rounds up to 13 characters
    // Infinity is refused as a value with no amount text, whatever the width.
    EXPECT_EQ(amountField(1.0 / 0.0, 13), std::nullopt);
}

// Plain form is kept while seven digits can hold it, before or after the point. 9999999 stays
// plain but 10000000 has eight digits and becomes 1E+07; .0000001 has seven decimals and stays,
// but .01234567 would need eight and becomes 1.234567E-02. The zero before the point is dropped.
TEST(ShortestText, FloatValuesTakeSevenDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {12.5f, " 12.5"},
        {-3.0f, "-3"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {0.1f, " .1"},  // the float's 0.100000001 rounds to 7 digits
        {33.33333f, " 33.33333"},
        {100.0f / 3.0f, " 33.33333"},
        {1234567.0f, " 1234567"},
        {9999999.0f, " 9999999"},
        {10000000.0f, " 1E+07"},
        {123456789.0f, " 1.234568E+08"},
        {0.001f, " .001"},
        {0.0000001f, " .0000001"},
        {0.01234567f, " 1.234567E-02"},
        {-0.00001f, "-.00001"},
        {1e-10f, " 1E-10"},
        {3.4e38f, " 3.4E+38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortestText(c.value), c.text) << c.value;
    }
}

// The same choice of form with sixteen digits: .3000000000000002 uses all sixteen decimals and
// stays plain, while 1e16 would need seventeen digits and takes an exponent.
TEST(ShortestText, DoubleValuesTakeSixteenDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.5, " 12.5"},
        {-1234.56, "-1234.56"},
        {0.1 + 0.2, " .3"},  // 0.30000000000000004 at 16 digits
        {1234567890.12, " 1234567890.12"},
        {1e16, " 1E+16"},
        {999999999999999.0, " 999999999999999"},
        {0.30000000000000016, " .3000000000000002"},  // 17 digits needed: cut to 16
        {100.0 / 3.0, " 33.33333333333334"},
        {1e-20, " 1E-20"},
        {1e100, " 1E+100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortestText(c.value), c.text) << c.value;
    }
}

// A text shorter than the field is padded on the left. One that is too long loses decimals by
// rounding, with the sign column kept: 33.33333 becomes " 33.33" in 6, and 12345678.9 becomes "
// 12345679" in 9.
TEST(NumberField, FitsTheFieldAndReadsBackNearTheValue) {
    const struct {
        double value;
        bool single;
        int width;
        const char* text;
    } cases[] = {
        {12.5, true, 9, "     12.5"},
        {0, true, 6, "     0"},
        {-3, false, 13, "           -3"},
        {100.0f / 3.0f, true, 6, " 33.33"},
        {0.00123456f, true, 6, " .0012"},  // not " 1.234" cut from " 1.23456E-03"
        {13000000.0f, true, 9, "  1.3E+07"},
        {12345678.9, false, 9, " 12345679"},
        {1234567.891234, false, 13, " 1234567.8912"},
        {-99999999.99, false, 13, " -99999999.99"},
    };
    for (const auto& c : cases) {
        // The cast selects the float overload and its seven digits; a float kept in the table's
        // double comes back unchanged.
        const std::string text = c.single ? numberField(static_cast<float>(c.value), c.width)
                                          : numberField(c.value, c.width);
        EXPECT_EQ(text, c.text) << c.value;
        // The fixed 1e-4 carries the small values: .0012 is about 0.000035 away from 0.00123456,
        // far more than a thousandth of it.
        EXPECT_NEAR(readNumber(text), c.value, std::abs(c.value) * 1e-3 + 1e-4) << text;
    }
}

// The minus takes the place of the leading blank, so 5 and -5 print equally wide.
TEST(PrintedNumber, HasABlankForTheSignAndOneAfter) {
    EXPECT_EQ(printedNumber(100), " 100 ");
    EXPECT_EQ(printedNumber(0), " 0 ");
    EXPECT_EQ(printedNumber(-5), "-5 ");
    EXPECT_EQ(printedNumber(32767), " 32767 ");
}

}  // namespace
}  // namespace velmo
