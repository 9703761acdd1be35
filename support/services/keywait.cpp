// The key-wait service of the error exit.
#include "support/services/frameservices.h"
#include "support/terminal/console.h"

namespace velmo {

std::string keyWait(Screen& screen) {
    showCentredMessage(screen, 25, "Press <Esc> to end the program, any other key to try again.");
    return Console::get().readKey();
}

}  // namespace velmo
