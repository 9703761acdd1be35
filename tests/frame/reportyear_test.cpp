// The report year of the run control: which texts the posting stores, and the two digits its
// readers take wherever the year stands in its field.
#include "frame/reportyear.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ReportYear, ReadersTakeTheLastTwoDigitsAsWritten) {
    const std::pair<const char*, int> cases[] = {
        {"1987", 87}, {"87  ", 87}, {"  87", 87}, {" 87 ", 87},
        {"2000", 0},  {"00  ", 0},  {"    ", 0},  {"7   ", 7},
    };
    for (const auto& [field, digits] : cases) EXPECT_EQ(lastTwoYearDigits(field), digits) << field;
}

TEST(ReportYear, IsTwoOrFourDigits) {
    for (const char* year : {"87", "1987", "00", "2026"}) EXPECT_TRUE(isYearText(year)) << year;
    for (const char* year : {"", "7", "198", "19870", "abcd", "8 7", "-87", "1e3"})
        EXPECT_FALSE(isYearText(year)) << year;
}

}  // namespace
}  // namespace velmo
