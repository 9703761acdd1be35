// The option screens: lines in bright white on black from row 7, the answer typed after the
// last line; an answer that selects neither option shows the screen again.
#include "programs/hxucheck/optionscreens.h"

#include <string>
#include <vector>

#include "programs/hxucheck/answerentry.h"

namespace velmo {

namespace {

const Colours ScreenText{15, 0};
// The drawing and the cursor placement both count from this row, so the answer moves with the text
// when it changes.
constexpr int FirstRow = 7;
const char* const Title = "     Time History master file utility Program.";

void showLines(Program& program, const std::vector<std::string>& lines) {
    program.drawFrame();
    program.setColours(ScreenText);
    for (size_t i = 0; i < lines.size(); ++i)
        program.screen().write(FirstRow + static_cast<int>(i), 1, lines[i]);
}

// Returns nothing but 1 or 2, so callers need no check of their own; lines must not be empty,
// because its last element places the cursor.
long chooseOption(Program& program, const std::vector<std::string>& lines) {
    for (;;) {
        showLines(program, lines);
        // The cursor goes one column past the end of the last line: the 11 lines of the first
        // screen fill rows 7 to 17, so the answer is typed on row 17.
        program.screen().locate(FirstRow + static_cast<int>(lines.size()) - 1,
                                static_cast<int>(lines.back().size()) + 1);
        const long option = optionNumber(typeAnswer(program));
        if (option == 1 || option == 2) return option;
    }
}

}  // namespace

// The caller compares the result with 1 alone, so the numbering in these texts must stay in step
// with that test.
long firstOption(Program& program) {
    return chooseOption(
        program,
        {Title, " ", " **WARNING DO NOT CONTINUE UNLESS INSTRUCTED TO DO SO BY KVX STAFF.** ", " ",
         "               First Options", " ",
         "  1.  Remove bad records from master file and PRINT out bad records.", "",
         "  2.  Remove bad records from master file and NOT print them.", " ",
         "           Choice "});
}

long secondOption(Program& program) {
    return chooseOption(program, {Title, " ", "               Second Options", " ",
                                  "  1. Look for invalid records and verify all fields.", " ",
                                  "  2. Look for invalid records and verify only billing status.",
                                  " ", "           Choice "});
}

bool confirmed(Program& program, bool printBadRecords, bool verifyAllFields) {
    const std::string indent(11, ' ');
    std::vector<std::string> lines{
        Title,
        "",
        "    Your program options are : ",
        "",
        indent + (printBadRecords ? "Remove bad records and print out bad records."
                                  : "Remove bad records but don't print out bad records."),
        "",
        indent + (verifyAllFields ? "Verify all fields." : "Verify billing status (B/N) only."),
        ""};
    // The printer reminder adds two lines: the screen ends on row 20 with it and on row 18
    // without, clear of the message line.
    if (printBadRecords) {
        lines.push_back("                         Turn on your printer now.");
        lines.push_back("");
    }
    lines.push_back("                  Do not stop this operation once you start.");
    lines.push_back("");
    lines.push_back(
        "     Press the ENTER key to begin or press the ESC key to return to the menu.");
    lines.push_back("");
    showLines(program, lines);
    // An Enter left over from the option screens would otherwise confirm the run before the
    // operator had read this one.
    program.flushKeys();
    program.waitForEnterOrEsc();
    // Esc leaves the screen as it is; the caller then returns before any file is opened or held.
    if (program.Key == program.EscKey) return false;
    program.clearScreen();
    return true;
}

}  // namespace velmo
