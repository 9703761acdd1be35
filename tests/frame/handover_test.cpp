// The hand-over file: members round-trip, unknown members are kept, damage is named.
#include "frame/handover.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/testdir.h"

namespace velmo {
namespace {

// Loads a file written by hand, changes two members, saves over the same path and loads again, so
// the second half sets the saver against the loader instead of against a fixed text.
TEST(HandOverFile, RoundTripKeepsEveryMemberAndUnknownOnes) {
    TestDirectory dir;
    const std::string path = dir.path() + "/HANDOVER.001";
    {
        std::ofstream out(path);
        // The doubled backslashes put the escapes themselves into the file. An escape takes two
        // hex digits, so \x01001 is the byte 1 followed by the text 001, filling positions 1 to 4
        // of the block.
        out << "StartCode=1\nForeignMember=kept \\x5C value\nCopyStatus=-3\n"
            << "ParamBlock=\\x01001\nFileOpen.7=1\nSecondCursorLines.2=12\n";
    }
    HandOverArea area = loadHandOver(path);
    EXPECT_EQ(area.StartCode, "1");
    EXPECT_EQ(area.CopyStatus, -3);
    EXPECT_EQ(area.param(1), 1);
    EXPECT_EQ(area.paramText(2, 3), "001");
    EXPECT_EQ(area.ParamBlock.size(), 301u);  // a short block is padded with blanks
    EXPECT_EQ(area.param(301), ' ');
    // FileOpen.7 lands in element 7, but SecondCursorLines.2 lands in element 1.
    EXPECT_EQ(area.FileOpen[7], 1);
    EXPECT_EQ(area.SecondCursorLines[1], 12);

    // Nine characters are spelled out; the count of 10 also takes in the literal's closing zero,
    // so a tab, a backslash and a zero byte must survive the saving.
    area.ProgramTitle = std::string("Tab\there\\", 10);
    area.IndexDefinitionBlock[5] = 16;
    saveHandOver(area, path);
    const HandOverArea again = loadHandOver(path);
    EXPECT_EQ(again.ProgramTitle, area.ProgramTitle);
    EXPECT_EQ(again.ParamBlock, area.ParamBlock);
    EXPECT_EQ(again.IndexDefinitionBlock, area.IndexDefinitionBlock);
    ASSERT_EQ(again.Others.size(), 1u);
    EXPECT_EQ(again.Others[0].first, "ForeignMember");
    EXPECT_EQ(again.Others[0].second, "kept \\ value");
}

TEST(HandOverFile, MissingFileGivesTheEmptyArea) {
    TestDirectory dir;
    const HandOverArea area = loadHandOver(dir.path() + "/none");
    EXPECT_TRUE(area.StartCode.empty());
    EXPECT_EQ(area.ParamBlock, std::string(301, ' '));
    EXPECT_EQ(area.HistoryInstalled, 0);
}

TEST(HandOverFile, DamagedLineIsNamedWithTheFile) {
    const char* damaged[] = {"no equals sign",   "CopyStatus=12x",
                             "CopyStatus=99999", "StartCode=bad \\xZZ escape",
                             "FileOpen.999=1",   "=value"};
    for (const char* line : damaged) {
        TestDirectory dir;
        const std::string path = dir.path() + "/HANDOVER.001";
        std::ofstream(path) << "StartCode=1\n" << line << "\n";
        try {
            loadHandOver(path);
            ADD_FAILURE() << "accepted: " << line;
        } catch (const HandOverError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(path), std::string::npos) << text;
            EXPECT_NE(text.find("line 2"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace velmo
