// Month tables, the date and time texts and the two standard heading lines.
#include "report/headings.h"

#include <gtest/gtest.h>

#include <string>

#include "report/mask.h"

namespace velmo {
namespace {

// The tables are indexed by month number from 1, and the second year follows on at 13, so entry 14
// is February again (14 - 12 = 2). February has 28 days in both years: the tables know no leap
// day. Each name is padded with dashes to nine characters.
TEST(MonthTables, TwoYearsInARowUpToNovember) {
    const MonthTables tables = monthTables();
    const struct {
        int entry;
        int days;
        const char* name;
    } cases[] = {{1, 31, "-JANUARY-"},  {2, 28, "FEBRUARY-"},  {3, 31, "--MARCH--"},
                 {4, 30, "--APRIL--"},  {5, 31, "---MAY---"},  {6, 30, "--JUNE---"},
                 {7, 31, "--JULY---"},  {8, 31, "-AUGUST--"},  {9, 30, "SEPTEMBER"},
                 {10, 31, "-OCTOBER-"}, {11, 30, "NOVEMBER-"}, {12, 31, "DECEMBER-"},
                 {13, 31, "-JANUARY-"}, {14, 28, "FEBRUARY-"}, {23, 30, "NOVEMBER-"}};
    for (const auto& c : cases) {
        EXPECT_EQ(tables.days[c.entry], c.days) << c.entry;
        EXPECT_EQ(tables.names[c.entry], c.name) << c.entry;
    }
}

TEST(DateAndTimeText, FromTheClock) {
    // The text is eight characters: day and year in two digits each, and a closing blank. The year
    // keeps only its last two digits, so 2000 gives 00.
    EXPECT_EQ(dateText({1987, 12, 21, 14, 30, 5}), "21DEC87 ");
    EXPECT_EQ(dateText({2003, 1, 5, 0, 0, 0}), "05JAN03 ");
    EXPECT_EQ(dateText({2000, 2, 29, 0, 0, 0}), "29FEB00 ");
    // Seconds are dropped, not rounded: 9:05:59 still reads 09:05.
    EXPECT_EQ(timeText({1987, 12, 21, 9, 5, 59}), "09:05");
    EXPECT_EQ(timeText({1987, 12, 21, 23, 59, 0}), "23:59");
    EXPECT_EQ(monthAbbreviation(5), "MAY");
    // A month number past 12 gives three blanks, so the text keeps its width.
    EXPECT_EQ(monthAbbreviation(13), "   ");
}

TEST(BuildHeadings, EmployeeReportAtWidth130) {
    // The length 18 must be given, since the literal starts with a null character and would
    // otherwise read as empty. The name arrives 30 characters long; leading nulls and trailing
    // blanks go, and the null between the words prints as a blank.
    const std::string company = std::string("\0\0ACME\0ADVERTISING", 18) + std::string(12, ' ');
    const HeadingLines lines = buildHeadings("EMPLOYEE TIME HISTORY REPORT", 1, "TH", company, 130);

    // Line 1: date field at columns 1-7, time field at 10-14, the title (28 characters) from
    // column (130 - 28) / 2 + 1 = 52, "Page ####" at 122-130.
    ASSERT_EQ(lines.HeadingLine1.size(), 130u);
    EXPECT_EQ(lines.HeadingLine1.substr(0, 14), R"(\     \  \   \)");
    EXPECT_EQ(lines.HeadingLine1.substr(14, 37), std::string(37, ' '));
    EXPECT_EQ(lines.HeadingLine1.substr(51, 28), "EMPLOYEE TIME HISTORY REPORT");
    EXPECT_EQ(lines.HeadingLine1.substr(79, 42), std::string(42, ' '));
    EXPECT_EQ(lines.HeadingLine1.substr(121), "Page ####");

    // The eight-character date fills a field of seven, so its closing blank is cut and the two
    // blanks of the mask alone part it from the time.
    const std::string printed = formatMask(lines.HeadingLine1, {"21DEC87 ", "09:05", 3});
    EXPECT_EQ(printed, "21DEC87  09:05" + std::string(37, ' ') + "EMPLOYEE TIME HISTORY REPORT" +
                           std::string(42, ' ') + "Page    3");

    // Line 2: the code at column 1, "ACME ADVERTISING" (16) from column (130 - 16) / 2 + 1 = 58.
    ASSERT_EQ(lines.HeadingLine2.size(), 130u);
    EXPECT_EQ(lines.HeadingLine2,
              "TH" + std::string(55, ' ') + "ACME ADVERTISING" + std::string(57, ' '));
}

TEST(BuildHeadings, TitleLeftOutWhenItWouldStartLeftOfTheMarginPlus16) {
    // The first column is (130 - length) / 2 + 1 in whole numbers. Length 81 at margin 10 gives 24
    // + 1 = 25, one short of 26, so it is left out.
    const struct {
        int titleLength;
        int margin;
        bool shown;
    } cases[] = {
        {98, 1, true},   // starts at column 17
        {99, 1, false},  // would start at 16
        {80, 10, true},  // starts at 26
        {81, 10, false}, {0, 1, true},
    };
    for (const auto& c : cases) {
        const std::string title(c.titleLength, 'T');
        const HeadingLines lines = buildHeadings(title, c.margin, "TH", "X", 130);
        // Empty date and time texts leave blanks in their fields, so a T in the line can come only
        // from the title.
        const std::string stripped = formatMask(lines.HeadingLine1, {"", "", 1});
        const size_t column = (130 - c.titleLength) / 2;
        EXPECT_EQ(stripped.substr(column, c.titleLength) == title, c.shown) << c.titleLength;
        if (!c.shown) {
            EXPECT_EQ(stripped.find('T'), std::string::npos);
        }
        // The date, time and page fields stay.
        EXPECT_EQ(lines.HeadingLine1.substr(c.margin - 1, 14), R"(\     \  \   \)");
        EXPECT_EQ(lines.HeadingLine1.substr(121), "Page ####");
    }
}

TEST(BuildHeadings, CompanyNameCentredWhenItFits) {
    // A name of 122 starts at column 5 and is shown; one of 123 would start at column 4 and is
    // left out, while the code stays.
    const struct {
        int nameLength;
        bool shown;
    } cases[] = {{122, true}, {123, false}, {1, true}};
    for (const auto& c : cases) {
        const std::string name(c.nameLength, 'N');
        // The blanks around the name must not count towards its length, or the centring would
        // shift and 122 would no longer fit.
        const HeadingLines lines = buildHeadings("T", 1, "TH", "  " + name + "  ", 130);
        const size_t column = (130 - c.nameLength) / 2;
        EXPECT_EQ(lines.HeadingLine2.substr(column, c.nameLength) == name, c.shown) << c.nameLength;
        EXPECT_EQ(lines.HeadingLine2.substr(0, 2), "TH");
        EXPECT_EQ(lines.HeadingLine2.size(), 130u);
    }
    // An empty name leaves the rest blank at full width: 4 + 2 + 124 = 130.
    EXPECT_EQ(buildHeadings("T", 5, "THX", "", 130).HeadingLine2,
              "    TH" + std::string(124, ' '));  // code cut to 2, at the margin
}

}  // namespace
}  // namespace velmo
