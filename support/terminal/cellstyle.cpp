// The look of a cell on the terminal.
#include "support/terminal/cellstyle.h"

namespace velmo {

namespace {

constexpr int Grey = 7;

// A DOS colour number (black, blue, green, cyan, red, magenta, brown, grey; 8-15 bright) in the
// terminal's numbering.
int terminalColour(int dos) {
    constexpr int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return Ansi[dos & 7] | (dos & 8);
}

}  // namespace

CellStyle cellStyle(unsigned char attribute, const TerminalLooks& terminal) {
    const int foreground = attribute & 15, background = (attribute >> 4) & 7;
    CellStyle style;
    style.blink = (attribute & 0x80) != 0;
    if (terminal.colours != 0) {
        const int shown = terminal.colours == 16 ? foreground : foreground & 7;
        style.bold = terminal.colours == 8 && (foreground & 8) != 0;
        style.foreground = terminalColour(shown);
        style.background = terminalColour(background);
        return style;
    }
    style.bold = (foreground & 8) != 0;
    if (background == Grey) {
        // Grey on grey shows nothing in colour either.
        if ((foreground & 7) == Grey) return style;
        style.reverse = terminal.reverse;
        style.underline = !terminal.reverse && terminal.underline;
    } else if (background != 0) {
        style.underline = terminal.underline;
        style.reverse = !terminal.underline && terminal.reverse;
    }
    return style;
}

}  // namespace velmo
