// A running program of the system: its hand-over area, the working values of the start-up
// sequence, and the screen and keyboard routines that all programs share.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/filerequest.h"
#include "frame/handover.h"
#include "frame/programerror.h"
#include "support/terminal/screen.h"

namespace velmo {

constexpr int16_t True = -1;
constexpr int16_t False = 0;

// Colours as foreground and background of the system's colour statement.
struct Colours {
    int foreground = 7;
    int background = 0;
};

class Program {
  public:
    Program(HandOverArea area, std::string handOverPath);

    HandOverArea area;
    const std::string handOverPath;
    FileRequest request;

    // Working values of the start-up sequence.
    int16_t NetworkMode = 0;
    std::string Station;  // ParamBlock 2-4 as it stands
    Colours HeadingColours, NormalColours, FieldColours, MessageColours, PromptColours;
    int BorderColour = 0;
    unsigned char DateOrder = 0;
    std::string BlankLine;  // 79 blanks
    std::string TodayMonth, TodayDay, TodayYear;
    std::string EscKey;
    int EscCode = 27;
    std::array<std::string, 11> FunctionKey;  // 1..10
    std::vector<int16_t> WorkArray;
    int LastWorkRow = 0;
    std::string EntryPrompt, HelpPrompt;
    std::string DefaultNextProgram = "VELMENU";

    // The shared key and message variables.
    std::string Key;
    std::string Message;

    // The station identifier as it goes into file names: trailing blanks dropped.
    std::string stationSuffix() const;
    // DataPath followed by a file name.
    std::string dataFile(const std::string& name) const;
    // The company name of the installation (code 0 characters as blanks).
    std::string companyName() const;

    Screen& screen();
    void setColours(const Colours& colours);

    // The screen and keyboard routines.
    void clearScreen();
    void drawFrame();
    void clearMessageLines();
    void showMessage(const std::string& text);
    void showMessageOnLine25(const std::string& text);
    std::string readKey();
    void waitForKey();
    void flushKeys();
    void waitForEnterOrEsc();
    void promptAndWait(const std::string& text);

    // The speaker.
    void bell();
    void tone(int hertz, int milliseconds);

    // Before a file step that the program performs itself (a code of support/services'
    // filestep): the request block names the step and the file, so that an error report of its
    // failure shows them.
    void nameFileStep(int16_t step, const std::string& fileName);
    // The support module's error report for an error, with the request block's details and,
    // when given, the words that say more of it (who holds a file).
    void reportError(int errorNumber, const std::string& cause = {});
};

}  // namespace velmo
