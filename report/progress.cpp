// The progress block of the posting and the year-to-date zeroing.
#include "report/progress.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <utility>

#include "frame/numbers.h"

namespace velmo {

namespace {

// The value columns follow from the label lengths: 25 plus the 31 characters of the count labels
// is 56, and 25 plus the 23 of the time labels is 48. A longer label would be overwritten by its
// value.
constexpr int LabelColumn = 25;
constexpr int CountColumn = 56;
constexpr int TimeColumn = 48;
constexpr int TotalRow = 7, DoneRow = 9, StartRow = 11, NowRow = 12, EstimateRow = 13;

// "HH:MM:SS"; written without the C library's formatting, since it is shown at every step.
std::string clockText(long hours, long minutes, long seconds) {
    const long parts[] = {hours, minutes, seconds};
    // Parts outside 0 to 99 do not fit the two places written below, so they take the slower
    // general formatting.
    if (std::any_of(std::begin(parts), std::end(parts), [](long p) { return p < 0 || p > 99; })) {
        char text[64];
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", hours, minutes, seconds);
        return text;
    }
    std::string text = "00:00:00";
    for (size_t i = 0; i < 3; ++i) {
        // Digits go to offsets 0, 3 and 6 and the one after each, which leaves the colons in
        // place.
        text[i * 3] = static_cast<char>('0' + parts[i] / 10);
        text[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
    }
    return text;
}

// x - whole part of (x / n) x n, on whole parts.
long remainderOf(double x, long n) {
    const double whole = std::trunc(x);
    // For x = 1483.3 and n = 60 the whole part is 1483, less 24 x 60, which gives 43.
    return static_cast<long>(whole - std::trunc(whole / n) * n);
}

}  // namespace

std::string clockText(const DateTime& time) {
    return clockText(time.hour, time.minute, time.second);
}

double secondsOfDay(const DateTime& time) {
    return time.hour * 3600.0 + time.minute * 60.0 + time.second;
}

int16_t estimateInterval(int16_t total) {
    return total > 100 ? 20 : 10;
}

bool renewsEstimate(int16_t done, int16_t interval) {
    // The test for done also keeps a zero count from reaching the division in estimateText, and
    // the one for interval keeps the remainder from dividing by zero.
    return done > 0 && interval > 0 && done % interval == 0;
}

std::string estimateText(double startSeconds, double nowSeconds, int16_t done, int16_t total) {
    double elapsed = nowSeconds - startSeconds;
    // One day is added at most, so the elapsed time is right only for runs shorter than 24 hours.
    if (elapsed < 0) elapsed += 86400;  // midnight was passed
    const double rate = elapsed / done;
    const double duration = std::trunc(total * rate);
    // Started at 86000 with the time now 200, 600 seconds have passed; 10 of 50 done gives 60
    // each, 3000 in all and a finish of 89000, shown as 00:43:20.
    const double finish = startSeconds + duration;
    return clockText(remainderOf(finish / 3600, 24), remainderOf(finish / 60, 60),
                     remainderOf(finish, 60));
}

ProgressDisplay::ProgressDisplay(Screen& screen, ProgressColours colours,
                                 MessageLine showMessageOnLine25, Clock clock)
    : screen_(screen),
      colours_(colours),
      showMessageOnLine25_(std::move(showMessageOnLine25)),
      clock_(std::move(clock)) {}

void ProgressDisplay::writeValue(int row, int column, const std::string& text, Colours colour) {
    // The screen's attribute is saved and put back, so drawing a value does not change the colour
    // of later output.
    const unsigned char before = screen_.attribute();
    screen_.setColour(colour.foreground, colour.background);
    screen_.write(row, column, text);
    screen_.setAttribute(before);
}

void ProgressDisplay::setUp(int16_t total) {
    // One clock reading serves the start row, the current time row and the stored start seconds,
    // so they agree.
    const DateTime start = clock_();
    const std::string startText = clockText(start);

    writeValue(TotalRow, LabelColumn, "Total transactions to process: ", colours_.normal);
    writeValue(TotalRow, CountColumn, printedNumber(total), colours_.normal);
    writeValue(DoneRow, LabelColumn, "Working on transaction number: ", colours_.normal);
    writeValue(DoneRow, CountColumn, printedNumber(0), colours_.message);
    writeValue(StartRow, LabelColumn, " Time started:         ", colours_.normal);
    writeValue(StartRow, TimeColumn, startText, colours_.message);
    writeValue(NowRow, LabelColumn, " Current time:         ", colours_.normal);
    writeValue(NowRow, TimeColumn, startText, colours_.message);
    writeValue(EstimateRow, LabelColumn, " Estimated completion: ", colours_.normal);
    showMessageOnLine25_("Press <Esc> to terminate posting and return to the menu.");

    // step relies on these values, so setUp must come before the first step; calling it again
    // starts a new count.
    total_ = total;
    interval_ = estimateInterval(total);
    startSeconds_ = secondsOfDay(start);
    done_ = 0;
}

void ProgressDisplay::step() {
    done_ = static_cast<int16_t>(done_ + 1);
    const DateTime now = clock_();
    writeValue(DoneRow, CountColumn, printedNumber(done_), colours_.message);
    writeValue(NowRow, TimeColumn, clockText(now), colours_.message);
    // Between renewals the last estimate stays on the screen. With a total of 25 it is written
    // after steps 10 and 20; with fewer than 10 transactions the row keeps only its label.
    if (renewsEstimate(done_, interval_)) {
        writeValue(EstimateRow, TimeColumn,
                   estimateText(startSeconds_, secondsOfDay(now), done_, total_), colours_.message);
    }
}

}  // namespace velmo
