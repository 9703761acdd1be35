// Typing an answer and reading the option it selects.
#include "programs/hxucheck/answerentry.h"

#include <cmath>

#include "frame/numbers.h"

namespace velmo {

// Collects keys into a line whose length also gives the cursor's place: start column plus
// characters typed. Keys that are neither Enter, a backspace nor a single character from 32 up are
// dropped. optionNumber turns such a line into a whole number.
std::string typeAnswer(Program& program) {
    Screen& screen = program.screen();
    const int row = screen.cursor().row, column = screen.cursor().column;
    // A full answer leaves the cursor at ScreenColumns, still on the row.
    const size_t longest = static_cast<size_t>(ScreenColumns - column);
    std::string answer;
    screen.showCursor(true);
    for (;;) {
        screen.locate(row, column + static_cast<int>(answer.size()));
        program.waitForKey();
        const std::string& key = program.Key;
        if (key == "\r") break;
        if (key == "\b" || key == "\x7f") {
            if (answer.empty()) continue;
            answer.pop_back();
            screen.write(row, column + static_cast<int>(answer.size()), " ");
        } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
                   answer.size() < longest) {
            screen.write(row, column + static_cast<int>(answer.size()), key);
            answer += key;
        }
    }
    screen.showCursor(false);
    return answer;
}

long optionNumber(const std::string& answer) {
    const double value = readNumber(answer);
    // Written as a negation so that NaN gives 0 too; the limit keeps the result within a 32-bit
    // long.
    if (!(std::fabs(value) < 1e9)) return 0;
    // In the default rounding mode halves go to the even neighbour.
    return std::lrint(value);
}

}  // namespace velmo
