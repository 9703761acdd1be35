// The lock-and-end message service.
#include "support/services/lockmessage.h"

#include <array>

#include "support/services/frameservices.h"
#include "support/terminal/console.h"

namespace velmo {

// Picks a fixed text by number, shows it on row 25 and blanks the message rows once a key comes.
// Rows 24 and 25 are not saved, so what stood there is gone afterwards. A number outside 1 to 4
// selects entry 0, which keeps at() from throwing.
const std::string& lockMessageText(int number) {
    static const std::array<std::string, 5> texts = {
        "",
        "Another station has changed this record.  Press any key to continue.",
        "Record changed or removed by another station.  Press any key to continue.",
        "End of file.  There is no further record.  Press any key to continue.",
        "Start of file.  There is no previous record.  Press any key to continue.",
    };
    return texts.at(static_cast<std::size_t>(number >= 1 && number <= 4 ? number : 0));
}

void showLockMessage(Screen& screen, int number, int foreground, int background) {
    const unsigned char normal = screen.attribute();
    const std::string blanks(ScreenColumns - 1, ' ');
    screen.write(24, 1, blanks);
    screen.write(25, 1, blanks);
    screen.setColour(foreground, background);
    showCentredMessage(screen, 25, lockMessageText(number));
    // The caller's colours return before the wait, so that the final blanking uses them.
    screen.setAttribute(normal);
    Console::get().bell();
    Console::get().readKey();
    screen.write(24, 1, blanks);
    screen.write(25, 1, blanks);
}

}  // namespace velmo
