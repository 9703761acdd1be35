// The room for open files: the statuses of a request, the soft limit raised to the number asked
// for when it is lower, and the limit found first restored when the room is given back.
#include "frame/fileroom.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace velmo {
namespace {

rlim_t softLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

void setSoftLimit(rlim_t value) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = value;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
}

TEST(FileRoom, RequestsAndGivingBackAnswerWithTheirStatus) {
    struct Case {
        int count;
        int16_t status;
    };
    const Case cases[] = {
        {0, fileroom::NothingToGiveBack},
        {19, fileroom::BadCount},
        {256, fileroom::BadCount},
        {-1, fileroom::BadCount},
        {20, fileroom::Done},
        {255, fileroom::Done},
        {0, fileroom::Done},
        {0, fileroom::NothingToGiveBack},
    };
    for (const Case& c : cases) EXPECT_EQ(requestFileRoom(c.count), c.status) << c.count;
}

TEST(FileRoom, LowLimitIsRaisedAndRestoredWhenGivenBack) {
    const rlim_t before = softLimit();
    setSoftLimit(30);
    EXPECT_EQ(requestFileRoom(40), fileroom::Done);
    EXPECT_EQ(softLimit(), 40u);
    // A second request keeps the limit found by the first for giving back.
    EXPECT_EQ(requestFileRoom(50), fileroom::Done);
    EXPECT_EQ(softLimit(), 50u);
    EXPECT_EQ(requestFileRoom(0), fileroom::Done);
    EXPECT_EQ(softLimit(), 30u);
    setSoftLimit(before);
}

TEST(FileRoom, HigherLimitIsNeverLowered) {
    const rlim_t before = softLimit();
    ASSERT_GE(before, 40u);
    EXPECT_EQ(requestFileRoom(40), fileroom::Done);
    EXPECT_EQ(softLimit(), before);
    EXPECT_EQ(requestFileRoom(0), fileroom::Done);
    EXPECT_EQ(softLimit(), before);
}

}  // namespace
}  // namespace velmo
