// The support module's frame services: message, screen frame, error report, key wait and file
// set-up. They draw into the console's screen and read its keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/terminal/screen.h"

namespace velmo {

// Shows text centred on a row, from column INT((80 - length) / 2) + 1, in the current colours.
void showCentredMessage(Screen& screen, int row, const std::string& text);

// What the standard frame shows besides its colours.
struct FrameHeading {
    std::string company;  // company name, code 0 characters already blanks
    std::string title;    // the running program's title
    std::string station;  // station identifier
};

// Draws the standard frame on rows 1 and 2 and leaves the cursor at row 3, column 1.
void drawScreenFrame(Screen& screen, int foreground, int background, int border,
                     const FrameHeading& heading);

// Plain words for an error number of the system.
std::string errorMeaning(int errorNumber);

// Operation codes of 75 and more, which a program puts into its request before a file step
// that it performs itself, so that the error report names that step.
namespace filestep {
constexpr int16_t Delete = 75, Read = 76, Write = 77, Rename = 78, Start = 79;
}  // namespace filestep

// What the error report shows.
struct ErrorDetails {
    int errorNumber = 0;
    int status = 0;      // the record file layer's status
    int detailCode = 0;  // the record service's own code for the failure
    std::string station;
    int operation = 0;  // last file operation
    std::string fileName;
    std::string cause;  // words that say more of the error, shown under its meaning, or empty
};

// Shows the error in a window, keeps the screen underneath in the 2000 words of saveArea (one
// word a cell: character and attribute), waits until the operator presses a key, and puts the
// screen back. A line longer than the window goes on in the next, under its value; the window
// grows to hold them.
void showErrorReport(Screen& screen, const ErrorDetails& details, int16_t* saveArea);

// The key wait of the error exit: asks on row 25 whether to end (Esc) or try again, and gives
// back the key pressed.
std::string keyWait(Screen& screen);

// Makes a data file shareable by the stations' group (mode 0660, the group of its folder).
// Status 0 when done.
int16_t setUpSharedFile(const std::string& path);

}  // namespace velmo
