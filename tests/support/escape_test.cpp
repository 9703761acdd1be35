// The readable form of 8-bit text: every byte comes back from its escaped form, and a
// malformed escape is refused.
#include "support/escape.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmo {
namespace {

// Checks both directions of the escaping: all 256 byte values survive the round trip through
// printable ASCII, and a table covers hand-written texts, including those that unescapeText must
// refuse.
TEST(Escape, EveryByteComesBackFromItsReadableForm) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    const std::string text = escapeText(all + "plain" + all);
    for (const char c : text) EXPECT_TRUE(c >= 32 && c <= 126);
    // Filled beforehand to show that unescapeText replaces the old content and does not append to
    // it.
    std::string back = "left over";
    ASSERT_TRUE(unescapeText(text, back));
    EXPECT_EQ(back, all + "plain" + all);
}

TEST(Escape, ReadsRunsAndEscapesAndRefusesMalformedOnes) {
    // The length 5 is needed because the expected bytes contain a zero, where a plain literal
    // would end. Hex digits count in either case, and a bad escape at the end refuses the whole
    // text.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"", ""},
        {"ABC 12", "ABC 12"},
        {"\\x41", "A"},
        {"a\\x00b\\x5Cc", std::string("a\0b\\c", 5)},
        {"\\x4a\\x4B", "JK"},
        {"end\\", std::nullopt},
        {"\\x4", std::nullopt},
        {"\\y41", std::nullopt},
        {"\\x4G", std::nullopt},
        {"ab\\x41\\", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        std::string bytes;
        const bool read = unescapeText(text, bytes);
        EXPECT_EQ(read, expected.has_value()) << text;
        if (read && expected) {
            EXPECT_EQ(bytes, *expected) << text;
        }
    }
}

}  // namespace
}  // namespace velmo
