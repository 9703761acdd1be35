// The program's own error trap: a failed step is shown with its error number and either tried
// again or, where going on would leave the list undefined, the printing is given up.
#include "frame/numbers.h"
#include "programs/hxpjrnl/journal.h"
#include "support/printer/printer.h"
#include "support/services/frameservices.h"

namespace velmo::journal {

namespace {

const std::string HardwareError =
    "Hardware (printer?) Error--Press ENTER to retry, Press ESC to end.";
const std::string NotSuccessful =
    "PRINTING NOT SUCCESSFUL.  PRESS ANY KEY TO RETURN TO THE MAIN MENU. ";

}  // namespace

void Journal::attempt(int stepNumber, const std::function<int()>& action) {
    int error = action();
    while (error != 0) {
        trap(error, stepNumber);
        // The printer takes a failed step again as the whole job sent anew.
        error = step::isPrinting(stepNumber) ? printer_.retry() : action();
    }
}

void Journal::print(const std::string& line) {
    attempt(step::Print, [&] { return printer_.line(line); });
}

void Journal::send(const std::string& text) {
    attempt(step::Print, [&] { return printer_.text(text); });
}

void Journal::trap(int error, int stepNumber) {
    const HandOverArea& area = program_.area;
    Screen& screen = program_.screen();
    screen.setColour(7, 0);
    screen.write(24, 1, std::string(79, ' '));
    screen.setColour(15, 0);
    switch (error) {
        case DeviceTimeout:
        case OutOfPaper:
        case 71:
            showAndWait(error, stepNumber, area.NotReadyText);
            return;
        case 53:
            showAndWait(error, stepNumber, area.FileNotFoundText);
            return;
        case 70:
            showAndWait(error, stepNumber, area.WriteProtectedText);
            return;
        // The step cannot be taken again and the list cannot go on without it: the list is
        // given up as at the end of a printer failure, and the trail stays.
        case 61:
            showAndWait(error, stepNumber, area.DiskFullText);
            throw PrintingNotSuccessful();
        case 67:
            showAndWait(error, stepNumber, area.TooManyFilesText);
            throw PrintingNotSuccessful();
        case 72:
            showAndWait(error, stepNumber, area.DiskMediaText);
            throw PrintingNotSuccessful();
        case 64:
            showAndWait(error, stepNumber, "");
            throw PrintingNotSuccessful();
        case DeviceFault:
        case 57:
            if (showAndWait(error, stepNumber, HardwareError)) return;
            throw PrintingNotSuccessful();
        default:
            waitWithLine(24, 8,
                         "Error " + std::to_string(error) + " at step " +
                             std::to_string(stepNumber) + " in program " + area.ProgramName +
                             " Press RETURN to Terminate",
                         false);
            throw PrintingNotSuccessful();
    }
}

bool Journal::showAndWait(int error, int stepNumber, const std::string& text) {
    return waitWithLine(23, 1, printedNumber(error) + printedNumber(stepNumber) + text,
                        step::isPrinting(stepNumber));
}

bool Journal::waitWithLine(int row, int column, const std::string& line, bool printing) {
    Screen& screen = program_.screen();
    std::string key;
    for (;;) {
        screen.write(row, column, line);
        // Where the list went and why it failed, under the system's text.
        if (printing && !printer_.failure().empty())
            showCentredMessage(screen, 24, printer_.failure());
        key = waitForKey();
        if (key == "\r" || key == program_.EscKey) break;
        program_.bell();
    }
    blankMessageRows();
    return key == "\r";
}

void Journal::printingNotSuccessful() {
    Screen& screen = program_.screen();
    screen.setColour(7, 0);
    screen.clear();
    screen.write(12, 1, NotSuccessful);
    waitForKey();
}

}  // namespace velmo::journal
