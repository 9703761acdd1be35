// The images of a group of writes: the last image of each slot, and all of them in slot order,
// from one group to the next.
#include "support/records/slotimages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velmo {
namespace {

std::vector<std::pair<long, std::string>> copied(const SlotImages::InSlotOrder& images) {
    std::vector<std::pair<long, std::string>> all;
    for (const auto& [slot, image] : images) all.emplace_back(slot, std::string(image));
    return all;
}

TEST(SlotImages, KeepTheLastImageOfEachSlotAndGiveThemInSlotOrderGroupAfterGroup) {
    SlotImages images;
    for (const auto& [slot, image] : std::vector<std::pair<long, std::string>>{
             {9, "nine"}, {2, "two "}, {5, "five"}, {2, "TWO "}, {32767, "last"}})
        images.put(slot, image);
    EXPECT_EQ(images.find(2), "TWO ");
    EXPECT_EQ(images.find(9), "nine");
    EXPECT_EQ(images.find(3), std::nullopt);
    EXPECT_EQ(images.find(40000), std::nullopt);
    using Expected = std::vector<std::pair<long, std::string>>;
    EXPECT_EQ(copied(images.inSlotOrder()),
              (Expected{{2, "TWO "}, {5, "five"}, {9, "nine"}, {32767, "last"}}));

    images.clear();
    EXPECT_TRUE(images.empty());
    EXPECT_EQ(images.find(2), std::nullopt);
    images.put(5, "the next group");
    EXPECT_EQ(images.find(5), "the next group");
    EXPECT_EQ(images.find(9), std::nullopt);
    EXPECT_EQ(copied(images.inSlotOrder()), (Expected{{5, "the next group"}}));
}

}  // namespace
}  // namespace velmo
