// The progress block of the programs that run through a whole file and change it: the total,
// the transaction being handled, the start time, the time now, and an estimate of completion
// renewed every 10 transactions (20 when there are more than 100).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frame/program.h"
#include "support/clock.h"
#include "support/terminal/screen.h"

namespace velmo {

struct ProgressColours {
    Colours normal;   // labels and the total
    Colours message;  // the values that change
};

// hh:mm:ss of a time of day.
std::string clockText(const DateTime& time);
// hh x 3600 + mm x 60 + ss.
double secondsOfDay(const DateTime& time);

// 20 when the total is above 100, else 10.
int16_t estimateInterval(int16_t total);
// Whether the estimate is renewed after this many steps.
bool renewsEstimate(int16_t done, int16_t interval);
// The estimated time of completion, hh:mm:ss, from the speed so far; a start before midnight
// and a time now after it count as one run, and the estimate is shown modulo 24 hours.
std::string estimateText(double startSeconds, double nowSeconds, int16_t done, int16_t total);

class ProgressDisplay {
  public:
    using MessageLine = std::function<void(const std::string&)>;
    using Clock = std::function<DateTime()>;

    // Draws on the screen in the given colours; shows the message-line text through
    // showMessageOnLine25 and reads the time from clock (programs pass clockNow).
    ProgressDisplay(Screen& screen, ProgressColours colours, MessageLine showMessageOnLine25,
                    Clock clock);

    // Draws rows 7 to 13 and the message line, and takes the start time. Clears nothing.
    void setUp(int16_t total);
    // One transaction handled: the count, the time now and, every interval, the estimate.
    void step();

    int16_t done() const { return done_; }

  private:
    void writeValue(int row, int column, const std::string& text, Colours colour);

    Screen& screen_;
    ProgressColours colours_;
    MessageLine showMessageOnLine25_;
    Clock clock_;
    int16_t total_ = 0;
    int16_t done_ = 0;
    int16_t interval_ = 10;
    double startSeconds_ = 0;
};

}  // namespace velmo
