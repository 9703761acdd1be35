// Format masks: every kind of field, rounding, signs, commas, overflow and reuse, and the lines
// of the employee report worked out by hand.
#include "report/mask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

struct MaskCase {
    const char* mask;
    std::vector<MaskValue> values;
    std::string line;
};

void expectLines(const std::vector<MaskCase>& cases) {
    for (const MaskCase& c : cases) {
        EXPECT_EQ(formatMask(c.mask, c.values), c.line) << "mask \"" << c.mask << '"';
    }
}

TEST(FormatMask, TextFields) {
    expectLines({
        {R"(\ \)", {"7"}, "7  "},
        {R"(\ \)", {"ABCDE"}, "ABC"},  // cut to the field
        {R"(\\)", {"XYZ"}, "XY"},
        {R"(\\)", {""}, "  "},
        {"!", {"Yes"}, "Y"},
        {"!", {""}, " "},
        {R"(\     \)", {"21DEC87 "}, "21DEC87"},
        {R"(a\b)", {}, R"(a\b)"},  // a backslash without its partner is copied
    });
}

TEST(FormatMask, NumberFieldsRoundAndAlignRight) {
    expectLines({
        {"#####.##", {-12.5}, "  -12.50"},
        {"#,###,###.##", {1234.5}, "    1,234.50"},
        {"####.#", {33.333}, "  33.3"},
        {"####.#", {0}, "   0.0"},
        {"####", {7}, "   7"},
        {"###", {-12}, "-12"},        // the sign takes one of the places
        {"###.#", {-0.04}, " -0.0"},  // rounds to zero: still negative
        {"####", {-0.4}, "  -0"},
        {"###.#", {0.04}, "  0.0"},
        {"#.##", {-0.5}, "-.50"},   // no room for the zero before the point
        {"#.##", {0.125}, "0.13"},  // an exact half rounds away from zero
        {"###", {2.5}, "  3"},
        {"###", {-2.5}, " -3"},
        {"##,###,###.##", {1234567.891}, " 1,234,567.89"},
        {"#,###", {999}, "  999"},
        {"#,###", {-1000}, "%-1,000"},
        {"##,###,###.##", {-1234567.0}, "-1,234,567.00"},
        {"Page ####", {3}, "Page    3"},
        {"Page ####.", {3}, "Page    3."},  // a point not followed by "#" is text
        {"###, done", {5}, "  5, done"},
        // Any number of commas before the point, also directly before it or side by side.
        {"#####,.##", {1234.5}, " 1,234.50"},
        {"###,.##", {1234.5}, "%1,234.50"},
        {"##,,###", {1234567}, "%1,234,567"},
        {"#,,#,#####", {-1234567}, "-1,234,567"},
        {"##,.", {5}, " 5,."},  // neither the point nor the comma before it belongs to a field
        // Either side of 2^52 once scaled: rounded in integers, then by the general conversion.
        {"##,###,###,###,###,###", {4503599627370495.0}, " 4,503,599,627,370,495"},
        {"##,###,###,###,###,###", {-4503599627370497.0}, "-4,503,599,627,370,497"},
        {"###############.##", {45035996273704.95}, " 45035996273704.95"},
        {"################.##", {45035996273705.5}, "  45035996273705.50"},
    });
}

TEST(FormatMask, FloatValuesRoundFromWhatTheFloatHolds) {
    // 33.35f holds 33.349998..., the double 33.35 holds 33.350000000000001...
    expectLines({
        {"####.#", {33.35f}, "  33.3"},
        {"####.#", {33.35}, "  33.4"},
        {"####.#", {100.0f / 3.0f}, "  33.3"},
        {"####.#", {200.0f / 3.0f}, "  66.7"},
        {"#####.##", {0.125f}, "    0.13"},  // exact in a float: a true half
    });
}

TEST(FormatMask, ValueThatDoesNotFitIsWrittenInFullAfterAPercentSign) {
    expectLines({
        {"###", {-123}, "%-123"},
        {"##.##", {123.456}, "%123.46"},
        {"A## B", {1234}, "A%1234 B"},
        {"#,###,###.##", {-1234567.0}, "%-1,234,567.00"},
        {"##.#", {99.96}, "%100.0"},  // rounding carries into a new digit
    });
}

TEST(FormatMask, LiteralsUnderscoreAndReuse) {
    expectLines({
        {"_*_*", {}, "**"},
        {"_#_\\_!##", {5}, "#\\! 5"},
        {"end_", {}, "end_"},
        {R"((THRU \\-\  \))", {"06", "1988"}, "(THRU 06-1988)"},
        {"## ", {1, 2, 3}, " 1  2  3 "},  // the mask again from its start
        {R"(\ \=##;)", {"AB", 1, "CD", 22}, "AB = 1;CD =22;"},
        {R"(\ \-## end)", {"AB"}, "AB -"},  // the line ends at the field without a value
        {"-(##):", {}, "-("},
    });
}

TEST(FormatMask, WrongKindOfValueOrNoFieldIsAProgramFault) {
    EXPECT_THROW(formatMask("##", {"x"}), MaskError);
    EXPECT_THROW(formatMask(R"(\ \)", {1}), MaskError);
    EXPECT_THROW(formatMask("no fields", {1}), MaskError);
    EXPECT_THROW(formatMask("", {"x"}), MaskError);
}

TEST(FormatMask, EmployeeReportLines) {
    // Employee line: code, three blanks, name in 25 places.
    expectLines({{R"(\ \   \                       \)",
                  {"007", "JONES, MARY"},
                  "007   JONES, MARY              "}});

    const char* detail =
        R"(   \ \ \                       \ #####.##  #,###,###.##  ####.#  ######.##  ##,###,###.##  ####.#  ######.##  ##,###,###.##  ####.#)";
    const std::string detailLine = std::string("   ") + "001" + " " + "AUDIT                    " +
                                   " " + "   12.50" + "  " + "      450.00" + "  " + "  33.3" +
                                   "  " + "   120.25" + "  " + "     4,500.00" + "  " + "  40.0" +
                                   "  " + "  1443.00" + "  " + "    54,000.00" + "  " + "  40.0";
    ASSERT_EQ(detailLine.size(), 131u);
    expectLines({{detail,
                  {"001", "AUDIT", 12.5f, 450.0, 100.0f / 3.0f, 120.25f, 4500.0, 40.0f, 1443.0f,
                   54000.0, 40.0f},
                  detailLine}});

    const char* totals =
        "######.## ##,###,###.##         #######.## ###,###,###.##         #######.## "
        "###,###,###.##";
    const std::string totalsLine = std::string("   160.50") + " " + "     4,012.50" +
                                   std::string(9, ' ') + "   1200.25" + " " + "     30,006.25" +
                                   std::string(9, ' ') + "   2400.50" + " " + "  1,234,567.89";
    expectLines({{totals, {160.5f, 4012.5, 1200.25f, 30006.25, 2400.5f, 1234567.891}, totalsLine}});

    const char* split =
        "######.## ##,###,###.##  ####.# #######.## ###,###,###.##  ####.# #######.## "
        "###,###,###.##  ####.#";
    const std::string splitLine = std::string("     0.00") + " " + "         0.00" + "  " +
                                  "   0.0" + " " + "    -12.75" + " " + "       -300.00" + "  " +
                                  " 100.0" + " " + "%12345678.00" + " " + "%1,000,000,000.00" +
                                  "  " + "  66.7";
    expectLines({{split,
                  {0.0f, 0.0, 0.0f, -12.75f, -300.0, 100.0f, 12345678.0f, 1e9, 200.0f / 3.0f},
                  splitLine}});

    expectLines(
        {{R"(                                 -----------\       \----------  ----------YEAR TO DATE----------)",
          {"-JANUARY-"},
          "                                 ------------JANUARY-----------  "
          "----------YEAR TO DATE----------"}});
}

TEST(CompiledMask, AppendsToTheLineAsFormatMaskWrites) {
    const CompiledMask mask(R"(\ \ ####.# _!)");
    std::string line = "  ";
    const std::vector<MaskValue> values{"AB", 12.25f, "CD", -0.04};
    mask.appendTo(line, values);
    EXPECT_EQ(line, "  " + formatMask(R"(\ \ ####.# _!)", values));
    EXPECT_EQ(line, "  AB    12.3 !CD    -0.0 !");
    mask.appendTo(line, {});
    EXPECT_EQ(line, "  AB    12.3 !CD    -0.0 !");  // no value: the first field ends the line
}

TEST(FormatNumberField, IsTheFieldOfAMask) {
    EXPECT_EQ(formatNumberField(-12.5, 8, 2, false), "  -12.50");
    EXPECT_EQ(formatNumberField(1234.5, 12, 2, true), "    1,234.50");
    EXPECT_EQ(formatNumberField(12345, 3, 0, false), "%12345");
    // The largest figures are written in full, every whole digit of the value.
    const std::string largest = formatNumberField(1e300, 8, 2, false);
    EXPECT_EQ(largest.size(), 1u + 301 + 3) << largest;
    EXPECT_EQ(largest.substr(0, 5), "%1000");
    EXPECT_EQ(largest.substr(largest.size() - 3), ".00");
}

// The digits of the field alone, for a reader of the figures: rounded as the field rounds them,
// floats from what they hold.
TEST(PlainNumber, IsTheFieldsDigitsWithoutTheField) {
    const struct {
        double value;
        int decimals;
        const char* plain;
        const char* field;  // the same value through "##,###,###.##"
    } cases[] = {
        {1234.5, 2, "1234.50", "     1,234.50"},
        {-12.5, 2, "-12.50", "       -12.50"},
        {0.125, 2, "0.13", "         0.13"},   // an exact half goes away from zero
        {-0.004, 2, "0.00", "        -0.00"},  // no sign before a zero
        {123456789.0, 2, "123456789.00", "%123,456,789.00"},
        {static_cast<double>(33.335f), 2, "33.33", "        33.33"},  // the float holds 33.3349...
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plainNumber(c.value, c.decimals), c.plain) << c.value;
        EXPECT_EQ(formatNumberField(c.value, 13, 2, true), c.field) << c.value;
    }
    EXPECT_EQ(plainNumber(1e300, 2).size(), 301u + 3);
}

}  // namespace
}  // namespace velmo
