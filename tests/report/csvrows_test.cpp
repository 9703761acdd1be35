// The CSV rows of a report's figures: the header, the quoting of RFC 4180, the code page and
// the plain decimals.
#include "report/csvrows.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velmo {
namespace {

TEST(CsvField, IsQuotedWhenItHoldsACommaAQuoteOrALineEnd) {
    const std::pair<const char*, const char*> cases[] = {
        {"Alice Brown", "Alice Brown"},
        {"Brown, Alice", "\"Brown, Alice\""},
        {"the \"A\" team", "\"the \"\"A\"\" team\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
        {"", ""},
        {"  blanks  ", "  blanks  "},
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(csvField(text), field) << text;
}

TEST(CsvRows, HeaderThenOneRowALineInUtf8WithPlainDecimals) {
    std::ostringstream out;
    CsvRows rows(out, {{"employee", false}, {"employee name", true}, {"category", false}});
    const std::string_view detail[] = {"ABC", "M\x81ller, Al        ", "001"};
    rows.row(detail, {10.0, 1234.5, 40.25f, -0.001});
    // A total: the codes it adds up, the others blank; a blank code stands as it is.
    const std::string_view total[] = {"   ", "* Not in Employee file *"};
    rows.row(total, {12.345f, 1e9, 0.005, -12.5});
    EXPECT_EQ(out.str(),
              "employee,employee name,category,month hours,month payroll,year to date hours,"
              "year to date payroll\r\n"
              "ABC,\"M\xc3\xbcller, Al\",001,10.00,1234.50,40.25,0.00\r\n"
              "   ,* Not in Employee file *,,12.35,1000000000.00,0.01,-12.50\r\n");
}

}  // namespace
}  // namespace velmo
