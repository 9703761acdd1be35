// The screen and keyboard routines shared by every program.
#include "frame/program.h"

#include "support/services/frameservices.h"
#include "support/terminal/console.h"

namespace velmo {

Program::Program(HandOverArea handOver, std::string path)
    : area(std::move(handOver)), handOverPath(std::move(path)) {}

std::string Program::stationSuffix() const {
    // For "A1 " the last non-blank is at index 1, giving "A1"; a Station that is empty or all
    // blanks gives an empty suffix.
    const auto last = Station.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : Station.substr(0, last + 1);
}

std::string Program::dataFile(const std::string& name) const {
    return area.DataPath + name;
}

std::string Program::companyName() const {
    std::string name = area.paramText(130, 30);
    for (char& c : name) {
        if (c == '\0') c = ' ';
    }
    return name;
}

Screen& Program::screen() {
    return Console::get().screen();
}

void Program::setColours(const Colours& colours) {
    screen().setColour(colours.foreground, colours.background);
}

void Program::clearScreen() {
    setColours(NormalColours);
    screen().clear();
}

void Program::drawFrame() {
    clearScreen();
    drawScreenFrame(screen(), HeadingColours.foreground, HeadingColours.background, BorderColour,
                    FrameHeading{companyName(), area.ProgramTitle, Station});
    setColours(NormalColours);
}

void Program::clearMessageLines() {
    setColours(NormalColours);
    screen().write(24, 1, BlankLine);
    screen().write(25, 1, BlankLine);
    screen().locate(25, 1);
    setColours(MessageColours);
}

void Program::showMessage(const std::string& text) {
    Message = text;
    showCentredMessage(screen(), screen().cursor().row, Message);
}

void Program::showMessageOnLine25(const std::string& text) {
    clearMessageLines();
    showMessage(text);
}

std::string Program::readKey() {
    return Console::get().readKeyNow();
}

void Program::waitForKey() {
    // A read that waits is the same as reading until a key is returned.
    Key = Console::get().readKey();
}

void Program::flushKeys() {
    while (!readKey().empty()) {
    }
}

void Program::waitForEnterOrEsc() {
    for (;;) {
        waitForKey();
        if (Key == "\r" || Key == EscKey) return;
        bell();
    }
}

void Program::promptAndWait(const std::string& text) {
    showMessageOnLine25(text);
    // Drops keys typed before the prompt appeared; an early Enter would otherwise answer it
    // unseen.
    flushKeys();
    waitForEnterOrEsc();
    clearMessageLines();
}

void Program::bell() {
    Console::get().bell();
}
void Program::tone(int hertz, int milliseconds) {
    Console::get().tone(hertz, milliseconds);
}

void Program::nameFileStep(int16_t step, const std::string& fileName) {
    request.Operation = step;
    request.FileName = fileName;
    // Cleared so that a report on this step cannot show the codes of an earlier one.
    request.Status = 0;
    request.DetailCode = 0;
}

void Program::reportError(int errorNumber, const std::string& cause) {
    ErrorDetails details{errorNumber, request.Status,    request.DetailCode,
                         Station,     request.Operation, request.FileName,
                         cause};
    // WorkArray must already hold at least 10002 elements here, because indexing does not check or
    // grow it.
    showErrorReport(screen(), details, &WorkArray[10001]);
}

}  // namespace velmo
