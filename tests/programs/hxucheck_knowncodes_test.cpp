// The verification's table of look-up answers: every answer kept comes back for its own code
// only, through the table's growth, and codes it cannot keep are refused.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "programs/hxucheck/knowncodes.h"

namespace velmo {
namespace {

TEST(KnownCodes, GivesBackEachAnswerForItsOwnCodeOnlyThroughGrowth) {
    KnownCodes known;
    std::map<std::string, bool> kept;
    // Client-and-job codes as a master holds them, so many that the table grows several times.
    for (int client = 0; client < 400; ++client) {
        for (int job = 0; job < 100; ++job) {
            char code[9];
            std::snprintf(code, sizeof code, "%04d%04d", client, job * 7);
            const bool answer = (client + job) % 3 != 0;
            known.keep(code, answer);
            kept[code] = answer;
        }
    }
    for (const auto& [code, answer] : kept) ASSERT_EQ(known.answerFor(code), answer) << code;
    for (const char* unknown : {"00000001", "0400", "9999", "", "0000000"})
        EXPECT_EQ(known.answerFor(unknown), std::nullopt) << unknown;
}

TEST(KnownCodes, CodesOfOtherLengthsAreOtherCodes) {
    KnownCodes known;
    known.keep("12", true);
    known.keep("012", false);
    known.keep("", false);
    EXPECT_EQ(known.answerFor("12"), true);
    EXPECT_EQ(known.answerFor("012"), false);
    EXPECT_EQ(known.answerFor(""), false);
    for (const char* other : {"12 ", " 12", "0012", "1", "2"})
        EXPECT_EQ(known.answerFor(other), std::nullopt) << other;
}

TEST(KnownCodes, KeepsOnlyShortPrintableCodes) {
    EXPECT_TRUE(KnownCodes::keepable(" ~12AZ z"));
    EXPECT_TRUE(KnownCodes::keepable(""));
    EXPECT_FALSE(KnownCodes::keepable("123456789"));
    EXPECT_FALSE(KnownCodes::keepable(std::string("12\0", 3)));
    EXPECT_FALSE(KnownCodes::keepable("12\x7f"));
    EXPECT_FALSE(KnownCodes::keepable("12\xe9"));
}

}  // namespace
}  // namespace velmo
