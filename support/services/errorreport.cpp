// The error report: a window over the screen naming the error in plain words, the file, the
// operation and the station; the screen underneath is kept in the caller's free area.
#include <cstdio>
#include <string>
#include <vector>

#include "support/services/frameservices.h"
#include "support/services/screensave.h"
#include "support/terminal/console.h"

namespace velmo {

// Shows an error in a window and puts the screen back after a key press. showErrorReport first
// saves the screen, then has reportLines turn the details into lines: errorMeaning and
// operationName supply the words, and wrapped cuts them to the window's width. The number of lines
// decides how far down the box reaches, so they must be complete before anything is drawn.
std::string errorMeaning(int errorNumber) {
    switch (errorNumber) {
        case 4:
            return "Out of data (a screen definition ends early)";
        case 9:
            return "Subscript out of range (a number the program cannot hold)";
        case 13:
            return "Type mismatch (a screen definition holds the wrong item)";
        case 24:
            return "Device timeout (printer not responding)";
        case 25:
            return "Device fault (printer)";
        case 27:
            return "Out of paper";
        case 52:
            return "Bad file number (a file used before it was opened)";
        case 53:
            return "File not found";
        case 57:
            return "Device input/output error";
        case 61:
            return "Disk full";
        case 62:
            return "Input past end of file";
        case 67:
            return "Too many files open";
        case 70:
            return "Disk or file write-protected";
        case 71:
            return "Disk not ready";
        case 72:
            return "Disk media error";
        case 75:
            return "Path/File access error (a link stands where the file belongs)";
        case 230:
            return "Index file damaged or not matching its data file";
        case 244:
            return "Index definition of the file cannot be built";
        case 245:
            return "Program not started from the menu";
        case 246:
            return "No free file number";
        case 247:
            return "File full: it holds 32767 records";
        case 248:
            return "Replaced file cannot be set up for the network";
        case 249:
            return "File held by a run on another station";
        // The report prints the number before these words, so an error without a case can still be
        // told apart.
        default:
            return "Unexpected error";
    }
}

namespace {

std::string operationName(int operation) {
    switch (operation) {
        case -1:
            return "reset";
        case 0:
            return "open";
        case 1:
            return "close";
        case 2:
            return "add";
        case 3:
            return "rewrite";
        case 4:
            return "delete";
        case 5:
            return "find";
        case 6:
            return "next";
        case 7:
            return "previous";
        case 9:
            return "find from";
        case 12:
            return "first";
        case 14:
            return "open and build";
        case 22:
            return "get position";
        case 23:
            return "return to position";
        case 26:
            return "start search";
        case 27:
            return "current key";
        case filestep::Delete:
            return "delete";
        case filestep::Read:
            return "read";
        case filestep::Write:
            return "write";
        case filestep::Rename:
            return "rename";
        case filestep::Start:
            return "start the next program";
        default:
            // Codes from 75 up are a program's own steps, so 80 gives "file step of the program",
            // while an unlisted lower code such as 8 gives "other".
            return operation >= 75 ? "file step of the program" : "other";
    }
}

// The window: columns 10 to 71, from row 8 down as far as its lines need; text from column 12.
constexpr int Top = 8, Left = 10, Right = 71, LastRow = 23;
// 71 - 10 - 1 = 60 columns between the borders, 11 to 70.
constexpr int Inside = Right - Left - 1;
// 58 characters, columns 12 to 69, which leaves one blank column inside each border.
constexpr int TextWidth = Inside - 2;

// The text cut into lines of the text width: at the last blank that fits, else after the last
// "/" that fits (a path), else at the width. Lines after the first start with `indent` blanks,
// so that a value goes on under itself.
std::vector<std::string> wrapped(const std::string& text, size_t indent) {
    const size_t width = TextWidth;
    std::vector<std::string> lines;
    std::string rest = text;
    // Each pass must shorten the rest by more than the indent put back in front of it, or the loop
    // would not end; so the indent has to stay below the width. A text that fits is pushed whole
    // after the loop, and an empty one gives one empty line.
    while (rest.size() > width) {
        // The blank may stand just past the width, at index 58, because it is dropped; a slash
        // stays on its line, so it is sought only up to index 57.
        const size_t blank = rest.rfind(' ', width);
        const size_t slash = rest.rfind('/', width - 1);
        size_t cut = width, next = width;
        // A blank at or before the indent belongs to the label or to the indent itself; cutting
        // there would gain nothing. With "File:       " and a 70-character path without blanks,
        // the last blank is at 11, not above 12, so the slash decides: one at index 40 gives a
        // line of 41 characters, and the other 41 go on after 12 blanks.
        if (blank != std::string::npos && blank > indent) {
            cut = blank;
            next = blank + 1;
        } else if (slash != std::string::npos && slash > indent) {
            cut = next = slash + 1;
        }
        lines.push_back(rest.substr(0, cut));
        rest = std::string(indent, ' ') + rest.substr(next);
    }
    lines.push_back(rest);
    return lines;
}

void append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

void drawBox(Screen& screen, int bottom) {
    drawWindowBox(screen, Top, Left, bottom, Right);
}

// The lines of the window above its closing prompt.
std::vector<std::string> reportLines(const ErrorDetails& details) {
    // The prefix's length is the indent for the meaning: "ERROR 230: " has 11 characters, so
    // further lines start 11 blanks in.
    const std::string error = "ERROR " + std::to_string(details.errorNumber) + ": ";
    // The length of each padded label, such as "File:       ", so that a wrapped value goes on
    // under its start.
    const size_t valueColumn = 12;
    std::vector<std::string> lines =
        wrapped(error + errorMeaning(details.errorNumber), error.size());
    if (!details.cause.empty()) append(lines, wrapped(details.cause, 0));
    lines.emplace_back();
    append(lines, wrapped("File:       " + details.fileName, valueColumn));
    append(lines, wrapped("Operation:  " + std::to_string(details.operation) + " (" +
                              operationName(details.operation) + ")",
                          valueColumn));
    // Not wrapped: two labels of 12 characters and two numbers of at most 11 make 46, within the
    // 58.
    lines.push_back("Status:     " + std::to_string(details.status) +
                    "    Detail: " + std::to_string(details.detailCode));
    append(lines, wrapped("Station:    " + details.station, valueColumn));
    lines.emplace_back();
    // The prompt's row comes below them; the window never reaches the message lines.
    const size_t room = LastRow - Top - 2;
    // Room is 23 - 8 - 2 = 13 lines, rows 9 to 21, with the prompt on 22 and the border on 23.
    // Lines beyond that are cut from the end, so the station goes before the error and its cause.
    if (lines.size() > room) lines.resize(room);
    return lines;
}

}  // namespace

void showErrorReport(Screen& screen, const ErrorDetails& details, int16_t* saveArea) {
    Console& console = Console::get();
    // Taken before any colour or cursor change: restoreScreen needs the cursor and colour from
    // here as well as the cells from saveArea.
    const Screen::Saved underneath = screen.save();
    saveScreen(screen, saveArea);

    const std::vector<std::string> lines = reportLines(details);
    // The first line stands just under the top border: 7 lines fill rows 9 to 15, the prompt takes
    // 16 and the bottom border 17.
    const int promptRow = Top + 1 + static_cast<int>(lines.size());
    screen.setColour(15, 4);
    drawBox(screen, promptRow + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        screen.write(Top + 1 + static_cast<int>(i), Left + 2, lines[i]);
    }
    screen.setColour(31, 4);
    // Centring goes by the whole screen, which suits the window because columns 10 to 71 leave 9
    // free on either side.
    showCentredMessage(screen, promptRow, "Press any key to continue.");
    screen.showCursor(false);
    console.bell();
    // The key only ends the wait; which one it was is not passed on.
    console.readKey();

    restoreScreen(screen, saveArea, underneath);
}

}  // namespace velmo
