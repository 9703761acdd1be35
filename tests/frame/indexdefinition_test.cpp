// The index definition built from a VEIDX record, and the block read back by the record
// service: positions, the key stream and the cases that must be refused with 244.
#include "frame/indexdefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/records/keydefinition.h"

namespace velmo {
namespace {

// A VEIDX record: name, length, flag, and the key stream given as numbers.
std::string indexControlRecord(const char* length, char flag, const std::vector<int>& stream) {
    std::string record = "THMASTER";
    record += length;
    record += flag;
    record.resize(39, ' ');
    for (int number : stream) {
        char text[8];
        std::snprintf(text, sizeof text, "%04d", number);
        record += text;
    }
    record.resize(359, '0');
    record.resize(379, ' ');
    return record;
}

TEST(IndexDefinitionBuild, PlacesEveryFieldAtItsPosition) {
    const auto block =
        buildIndexDefinition(indexControlRecord("0064", 'Y', {1, 1, 15, 2, 12, 3, 1, 11, 0}));
    ASSERT_TRUE(block);
    IndexDefinition expected{};
    auto at = [&](int position) -> unsigned char& { return expected[position - 1]; };
    at(6) = 16;  // longest key 15, plus 1
    at(50) = 176;
    at(51) = 1;
    at(52) = 64;
    at(54) = 0;  // flag "Y"
    const unsigned char keys[] = {1, 1, 0, 15, 2, 12, 0, 3, 1, 0, 11};
    for (size_t i = 0; i < sizeof keys; ++i) at(55 + static_cast<int>(i)) = keys[i];
    at(254) = 2;
    at(255) = 253;
    EXPECT_EQ(*block, expected);

    const auto read = readIndexDefinition(*block);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->recordLength, 64);
    ASSERT_EQ(read->keys.size(), 2u);
    EXPECT_EQ(read->keys[1][1].start, 1);
    EXPECT_EQ(read->keys[1][1].length, 11);
    EXPECT_EQ(keyOf(*read, 1, std::string("ABCDEFGHIJKLMNO")), "LMNABCDEFGHIJK");
}

TEST(IndexDefinitionBuild, FlagOtherThanYIsOneAndBlanksReadAsNumbers) {
    const auto block = buildIndexDefinition(indexControlRecord(" 128", 'N', {1, 1, 4}));
    ASSERT_TRUE(block);
    EXPECT_EQ((*block)[53], 1);
    EXPECT_EQ((*block)[51] | ((*block)[52] << 8), 128);
    EXPECT_EQ((*block)[5], 5);
}

TEST(IndexDefinitionBuild, RefusesWhatCannotBeAKeyList) {
    struct Case {
        const char* what;
        std::vector<int> stream;
    };
    const Case cases[] = {
        {"no key", {0, 1, 1, 4}},
        {"longest key 0", {1, 1, 0}},
        {"a segment longer than a byte holds", {1, 1, 300}},
        {"the stream ends inside a key", std::vector<int>(80, 1)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(buildIndexDefinition(indexControlRecord("0064", 'Y', c.stream))) << c.what;
    // Nor can a file of no record length, or one whose key lies outside the record, be built.
    EXPECT_FALSE(buildIndexDefinition(indexControlRecord("0000", 'Y', {1, 1, 4})));
    EXPECT_FALSE(buildIndexDefinition(indexControlRecord("0008", 'Y', {1, 5, 6})));
}

TEST(IndexDefinitionBlock, KeyListReachingPosition250IsRefused) {
    KeyDefinition definition;
    definition.recordLength = 400;
    // 1 + 3 x 64 = 193 bytes end at position 247; one segment more needs 250.
    definition.keys.push_back(std::vector<KeySegment>(64, KeySegment{1, 1}));
    EXPECT_TRUE(writeIndexDefinition(definition));
    definition.keys[0].push_back({1, 1});
    EXPECT_FALSE(writeIndexDefinition(definition));
}

TEST(IndexDefinitionBlock, DamagedBlocksAreNotRead) {
    KeyDefinition definition;
    definition.recordLength = 20;
    definition.keys = {{{1, 4}}};
    const IndexDefinition good = *writeIndexDefinition(definition);
    ASSERT_TRUE(readIndexDefinition(good));
    struct Case {
        const char* what;
        size_t at;
        unsigned char value;
    };
    for (const Case& c :
         {Case{"marker", 49, 0}, Case{"trailer", 254, 0}, Case{"segment beyond the record", 57, 30},
          Case{"no key", 54, 0}, Case{"record length 0", 51, 0}}) {
        IndexDefinition damaged = good;
        damaged[c.at] = c.value;
        EXPECT_FALSE(readIndexDefinition(damaged)) << c.what;
    }
}

}  // namespace
}  // namespace velmo
