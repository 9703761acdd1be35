// The message service: text centred on a row.
#include "support/services/frameservices.h"

namespace velmo {

void showCentredMessage(Screen& screen, int row, const std::string& text) {
    const int length = static_cast<int>(text.size());
    const int column = length >= ScreenColumns ? 1 : (ScreenColumns - length) / 2 + 1;
    screen.write(row, column, text.substr(0, ScreenColumns));
}

}  // namespace velmo
