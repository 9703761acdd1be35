// The program's start-up, its screen and keyboard, and its exit routine.
#include "programs/hxpjrnl/journal.h"

#include <sys/stat.h>

#include "frame/run.h"
#include "support/clock.h"
#include "support/terminal/console.h"

namespace velmo::journal {

namespace {

// Drives the program from start-up through listing and purge to the start of the next program. run
// calls startUp, and only if the trail holds something do list and purgeDialogue follow; a
// PrintingNotSuccessful thrown in any of them ends that sequence with a message. Each of these
// ways leads into exitRoutine, which takes the next program's name from the hand-over area. Keys
// pass through functionKeyText, so the rest of the program sees function keys as digits.
const std::string NothingToList =
    " There Are No New Data Entry Transactions - Press ESC to Return to Menu";
const std::string NotFound = " Program NOT FOUND - Press ESC to Terminate or Mount and Press ENTER";

constexpr char Esc = '\x1b';
constexpr char Enter = '\r';

// Whether the program file of that name lies beside this program's executable and is not empty
// (a test that opens nothing).
bool programFileThere(const std::string& name) {
    struct stat info {};
    return ::stat(programPath(name).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_size > 0;
}

}  // namespace

Journal::Journal(Program& program)
    : program_(program),
      trail_(program.area.DataPath),
      printer_(printerDestination(program.area.PrinterDevice)) {}

void Journal::run() {
    try {
        if (startUp()) {
            list();
            purgeDialogue();
        }
    } catch (const PrintingNotSuccessful&) {
        printingNotSuccessful();
    }
    exitRoutine();
}

bool Journal::startUp() {
    const DateTime today = clockNow();
    date_ = dateText(today.year, today.month, today.day);
    Screen& screen = program_.screen();
    screen.setColour(7, 0);
    screen.showCursor(false);
    // The port's screen is always a colour one.
    program_.area.CursorStopLine = 7;
    program_.Station = program_.area.paramText(2, 3);
    program_.area.ProgramName = "HXPJRNL";
    program_.area.NextProgram = "VELMENU";
    blankMessageRows();

    attempt(step::OpenTrail, [this] { return trail_.open(program_.area.FileOpen); });
    // An empty trail stays where it is: a station that runs the maintenance program meanwhile
    // writes its next entries there.
    if (trail_.length() == 0) {
        trail_.close();
        showNothingToList();
        return false;
    }
    program_.screen().write(12, 1, std::string(79, ' '));
    return true;
}

std::string Journal::holdNote() const {
    return "the verification list on station " + program_.stationSuffix();
}

void Journal::showNothingToList() {
    program_.bell();
    blankMessageRows();
    // Centred on column 40: the text has 71 characters, so it starts at column 5.
    program_.screen().write(23, 40 - static_cast<int>(NothingToList.size()) / 2, NothingToList);
    while (waitForKey() != std::string(1, Esc)) program_.bell();
}

void Journal::blankMessageRows() {
    Screen& screen = program_.screen();
    // Each pass leaves the bright colour set, and callers such as showPrompt write their text in
    // it without choosing one.
    for (const int row : {24, 23}) {
        screen.setColour(7, 0);
        screen.write(row, 1, std::string(79, ' '));
        screen.setColour(15, 0);
    }
}

void Journal::showPrompt(const std::string& text) {
    blankMessageRows();
    program_.screen().write(23, 1, text);
}

std::string Journal::functionKeyText(const std::string& key) const {
    // A function key arrives as a zero byte and a scan code; F1 gives "1" and F10 gives "0", the
    // same as the typed digits. Other keys come back unchanged.
    if (key.size() == 2 && key[0] == '\0') {
        const int code = static_cast<unsigned char>(key[1]);
        if (code >= scan::F1 && code <= scan::F10)
            return std::string(1, "1234567890"[code - scan::F1]);
    }
    return key;
}

std::string Journal::readKeyNow() {
    return functionKeyText(Console::get().readKeyNow());
}

std::string Journal::waitForKey() {
    return functionKeyText(Console::get().readKey());
}

void Journal::exitRoutine() {
    blankMessageRows();
    trail_.close();
    printer_.abandon();
    // Each round reads NextProgram and looks for the file anew, so Enter works once the program
    // has been made available. An empty name or Esc ends the run.
    for (;;) {
        const std::string next = program_.area.NextProgram;
        if (next.empty()) endToTheSystem();
        if (isProgramName(next) && programFileThere(next)) {
            try {
                startProgram(program_, next);
            } catch (const ProgramError&) {
                // Shown as not found below; Enter tries again.
            }
        }
        Screen& screen = program_.screen();
        screen.setColour(15, 0);
        screen.write(24, 1, next + NotFound);
        for (;;) {
            const std::string key = waitForKey();
            if (key == std::string(1, Enter)) break;
            if (key == std::string(1, Esc)) endToTheSystem();
            program_.bell();
        }
    }
}

void Journal::endToTheSystem() {
    Screen& screen = program_.screen();
    const int stopLine = program_.area.CursorStopLine;
    screen.setCursorShape(stopLine - 1, stopLine);
    screen.showCursor(true);
    screen.setColour(7, 0);
    screen.clear();
    screen.locate(1, 1);
    endProgram(0);
}

}  // namespace velmo::journal
