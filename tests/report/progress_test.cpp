// The progress block: the estimate arithmetic and what the block shows step by step.
#include "report/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

double at(int hours, int minutes, int seconds) {
    return hours * 3600.0 + minutes * 60 + seconds;
}

TEST(ProgressEstimate, FromTheSpeedSoFar) {
    const struct {
        double start, now;
        int16_t done, total;
        const char* estimate;
    } cases[] = {
        {at(10, 0, 0), at(10, 0, 10), 10, 100, "10:01:40"},
        {at(23, 59, 50), at(0, 0, 10), 10, 20, "00:00:30"},      // over midnight: 20 s elapsed
        {at(12, 34, 56), at(12, 34, 56), 10, 1000, "12:34:56"},  // elapsed 0: the start time
        {at(23, 0, 0), at(23, 12, 0), 10, 100, "01:00:00"},      // two hours: past midnight
        {at(8, 0, 0), at(8, 0, 7), 20, 101, "08:00:35"},         // 0.35 s each: 35.35 cut to 35
        {at(0, 0, 0), at(0, 0, 1), 32760, 32767, "00:00:01"},
        {at(9, 59, 59), at(10, 0, 0), 10, 30000, "10:49:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(estimateText(c.start, c.now, c.done, c.total), c.estimate)
            << c.start << " " << c.now << " " << c.done << "/" << c.total;
    }
}

TEST(ProgressEstimate, IntervalAndRenewal) {
    EXPECT_EQ(estimateInterval(100), 10);
    EXPECT_EQ(estimateInterval(101), 20);
    EXPECT_EQ(estimateInterval(0), 10);
    EXPECT_EQ(estimateInterval(-5), 10);
    EXPECT_TRUE(renewsEstimate(20, 20));
    EXPECT_FALSE(renewsEstimate(10, 20));
    EXPECT_FALSE(renewsEstimate(0, 10));
    EXPECT_FALSE(renewsEstimate(-32760, 10));  // the count wrapped past 32767
}

// A clock that starts at a moment and moves one second with every reading.
struct SteppingClock {
    DateTime now{1987, 12, 21, 23, 59, 50};
    DateTime operator()() {
        const DateTime reading = now;
        if (++now.second == 60) {
            now.second = 0;
            if (++now.minute == 60) {
                now.minute = 0;
                now.hour = (now.hour + 1) % 24;
            }
        }
        return reading;
    }
};

class ProgressBlock : public ::testing::Test {
  protected:
    ProgressColours colours{{7, 0}, {15, 1}};
    Screen screen;
    std::vector<std::string> messages;
    SteppingClock clock;
    ProgressDisplay display{screen, colours,
                            [this](const std::string& text) { messages.push_back(text); },
                            [this] { return clock(); }};

    std::string text(int row, int column, int length) {
        return screen.rowText(row).substr(column - 1, length);
    }
    // The steps after which the estimate on row 13 was written (it is wiped before each step,
    // as an estimate at constant speed would read the same every time).
    std::vector<int> renewals(int16_t total) {
        display.setUp(total);
        std::vector<int> steps;
        for (int step = 1; step <= total; ++step) {
            screen.write(13, 48, "        ");
            display.step();
            if (text(13, 48, 8) != "        ") steps.push_back(step);
        }
        return steps;
    }
};

TEST_F(ProgressBlock, SetUpDrawsTheLabelsValuesAndMessageLine) {
    screen.write(5, 1, "Title of the caller");
    display.setUp(250);
    EXPECT_EQ(text(7, 25, 36), "Total transactions to process:  250 ");
    EXPECT_EQ(text(9, 25, 34), "Working on transaction number:  0 ");
    EXPECT_EQ(text(11, 25, 31), " Time started:         23:59:50");
    EXPECT_EQ(text(12, 25, 31), " Current time:         23:59:50");
    EXPECT_EQ(text(13, 25, 31), " Estimated completion:         ");
    EXPECT_EQ(text(5, 1, 19), "Title of the caller");  // set-up clears nothing
    EXPECT_EQ(text(8, 1, 80), std::string(80, ' '));
    EXPECT_EQ(messages,
              std::vector<std::string>{"Press <Esc> to terminate posting and return to the menu."});

    const unsigned char normal = colourAttribute(7, 0), message = colourAttribute(15, 1);
    EXPECT_EQ(screen.at(7, 25).attribute, normal);
    EXPECT_EQ(screen.at(7, 57).attribute, normal);  // the total in the normal colours
    EXPECT_EQ(screen.at(9, 25).attribute, normal);
    EXPECT_EQ(screen.at(9, 57).attribute, message);
    EXPECT_EQ(screen.at(11, 48).attribute, message);
    EXPECT_EQ(screen.at(12, 48).attribute, message);
}

TEST_F(ProgressBlock, StepShowsTheCountAndTheTimeNow) {
    display.setUp(20);
    display.step();
    EXPECT_EQ(display.done(), 1);
    EXPECT_EQ(text(9, 56, 3), " 1 ");
    EXPECT_EQ(text(12, 48, 8), "23:59:51");
    EXPECT_EQ(text(11, 48, 8), "23:59:50");
    for (int i = 0; i < 9; ++i) display.step();
    // Ten steps done at 00:00:00, ten seconds after the start: twenty take until 00:00:10.
    EXPECT_EQ(text(9, 56, 4), " 10 ");
    EXPECT_EQ(text(12, 48, 8), "00:00:00");
    EXPECT_EQ(text(13, 48, 8), "00:00:10");
    EXPECT_EQ(screen.at(13, 48).attribute, colourAttribute(15, 1));
}

TEST_F(ProgressBlock, EstimateRenewedEveryIntervalOnly) {
    EXPECT_EQ(renewals(100), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST_F(ProgressBlock, EstimateEveryTwentyAboveAHundred) {
    EXPECT_EQ(renewals(101), (std::vector<int>{20, 40, 60, 80, 100}));
}

TEST_F(ProgressBlock, NoEstimateForFewerThanTen) {
    EXPECT_TRUE(renewals(9).empty());
    EXPECT_EQ(text(13, 48, 8), std::string(8, ' '));
}

}  // namespace
}  // namespace velmo
