// KVXROPTS: the product's report-options program, as far as this module needs it. It shows the
// option screen of the report named by ProgramName, starting from the answers of its last run;
// Enter on the last field, or F9 on any, puts the answers into ReportOptions and starts the
// report, Esc starts the menu. A start from the master file verification (StartCode "1")
// starts NextProgram at once.
#include <cctype>

#include "frame/programusage.h"
#include "frame/run.h"
#include "product/kvxropts/optionedit.h"
#include "product/kvxropts/optionscreens.h"
#include "support/terminal/console.h"

using namespace velmo;

namespace {

void drawScreen(Program& program, const OptionScreen& options,
                const std::vector<std::string>& values) {
    program.drawFrame();
    Screen& screen = program.screen();
    for (size_t i = 0; i < options.fields.size(); ++i) {
        const OptionField& field = options.fields[i];
        program.setColours(program.NormalColours);
        const int labelColumn = field.column - static_cast<int>(field.label.size()) - 2;
        screen.write(field.row, labelColumn, field.label);
        program.setColours(program.FieldColours);
        screen.write(field.row, field.column, values[i]);
    }
    program.setColours(program.NormalColours);
    screen.locate(22, 1);
    program.showMessage(options.hint);
    program.showMessageOnLine25(
        "<Enter> next field   <Enter> on the last field or <F9> prints   <Esc> menu");
}

[[noreturn]] void leaveToMenu(Program& program) {
    const std::string& menu = program.area.MenuProgram;
    startProgram(program, menu.empty() ? "VELMENU" : menu);
}

[[noreturn]] void noOptionScreen(Program& program) {
    program.drawFrame();
    program.screen().locate(10, 1);
    program.showMessage("There are no report options for " + program.area.ProgramName + ".");
    program.showMessageOnLine25("Press <Esc> to return to the menu.");
    do {
        program.waitForKey();
        if (program.Key != program.EscKey) program.bell();
    } while (program.Key != program.EscKey);
    leaveToMenu(program);
}

void askOptions(Program& program) {
    // The verification asks its own options: its start goes straight on to it.
    if (program.area.StartCode == "1") startProgram(program, program.area.NextProgram);
    const OptionScreen* options = optionScreenFor(program.area.ProgramName);
    if (!options) noOptionScreen(program);
    std::vector<std::string> values = startingValues(*options, program.area.ReportOptions);
    const std::string printed = takePrintedNotice(program);
    drawScreen(program, *options, values);
    if (!printed.empty()) {
        program.screen().locate(24, 1);
        program.showMessage(printed);
    }

    const int count = static_cast<int>(options->fields.size());
    int current = 0;
    for (;;) {
        const OptionField& field = options->fields[static_cast<size_t>(current)];
        const OptionMove move = editOption(program, field, values[static_cast<size_t>(current)]);
        if (move == OptionMove::Menu) leaveToMenu(program);
        if (move == OptionMove::Previous) {
            current = (current + count - 1) % count;
            continue;
        }
        if (move == OptionMove::Next && current < count - 1) {
            ++current;
            continue;
        }
        const int first = options->rangeStart, last = options->rangeEnd;
        if (first >= 0 && values[first] != std::string(values[first].size(), ' ') &&
            values[last] != std::string(values[last].size(), ' ') && values[last] < values[first]) {
            refuseAnswer(program, "The last code comes before the first code.");
            current = last;
            continue;
        }
        program.area.ReportOptions = reportOptions(*options, values);
        startProgram(program, program.area.ProgramName);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"KVXROPTS", "Asks for the options of a report or of the master file verification.",
             "a report or the master file verification starts it"}))
        return *answered;
    ProgramHooks hooks;
    hooks.work = askOptions;
    return runProgram(hooks);
}
