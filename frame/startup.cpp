// The start-up sequence that every program runs before its first screen.
#include "frame/startup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "frame/run.h"
#include "support/clock.h"
#include "support/terminal/console.h"

namespace velmo {

namespace {

// Fills the working values of a Program from the hand-over area, the clock and fixed texts.
// runStartUp checks the start code first and the station identifier as soon as it is read; either
// check ends the sequence with an exception, leaving the later values unset. The helpers turn
// numbers into two-digit text and pairs of neighbouring parameters into colours.
std::string twoDigits(int value) {
    // The remainder keeps the last two digits of a year: 2024 gives "24", and month 3 gives "03".
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

// Takes two parameters, so position 62 uses 62 and 63.
Colours colourPair(const HandOverArea& area, int position) {
    return Colours{area.param(position), area.param(position + 1)};
}

}  // namespace

bool isStationIdentifier(const std::string& station) {
    bool blanks = false;
    // Once a blank is seen, only blanks may follow: "AB " passes and "A B" fails at the B. An
    // empty or wholly blank identifier passes too.
    for (unsigned char c : station) {
        if (c == ' ') {
            blanks = true;
        } else if (blanks || !std::isalnum(c)) {
            return false;
        }
    }
    return true;
}

void runStartUp(Program& program) {
    Console& console = Console::get();
    console.screen().showCursor(false);

    HandOverArea& area = program.area;
    if (area.StartCode.empty()) throw ProgramError(error::NoStartCode);

    program.NetworkMode = area.param(1);
    program.Station = area.paramText(2, 3);
    if (!isStationIdentifier(program.Station))
        throw StartUpRefused("The station identifier \"" + program.Station +
                             "\" may hold only letters and digits followed by blanks.");
    program.HeadingColours = colourPair(area, 62);
    program.BorderColour = area.param(66);
    program.NormalColours = colourPair(area, 67);
    program.FieldColours = colourPair(area, 69);
    program.MessageColours = colourPair(area, 71);
    program.PromptColours = colourPair(area, 73);
    program.DateOrder = area.param(106);

    program.BlankLine = std::string(79, ' ');
    const DateTime now = clockNow();
    program.TodayMonth = twoDigits(now.month);
    program.TodayDay = twoDigits(now.day);
    program.TodayYear = twoDigits(now.year);

    program.EscKey = std::string(1, '\x1b');
    program.EscCode = 27;
    // Function keys arrive as code 0 and the scan code; the keyboard inserts no text for them.
    for (int n = 1; n <= 10; ++n) program.FunctionKey[n] = extendedKey(58 + n);

    program.WorkArray.assign(12001, 0);
    program.LastWorkRow = 24;
    program.EntryPrompt =
        "<F9>=Completed   <F10>=Duplicate   <Esc>=Exit   <?>=Help   <PgUp>/<PgDn>";
    program.HelpPrompt = "Press <1> for general information or <2> for field information.";
}

}  // namespace velmo
