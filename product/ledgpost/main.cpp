// LEDGPOST: stands in for the ledger posting of the general ledger module, which the time
// history posting starts after a completed month. It says what would run, waits for a key and
// returns to the menu.
#include "frame/programusage.h"
#include "frame/run.h"
#include "support/services/frameservices.h"

using namespace velmo;

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"LEDGPOST", "Stands in for the ledger posting of the general ledger module.",
             "the posting (HXFXFER) starts it"}))
        return *answered;
    ProgramHooks hooks;
    hooks.work = [](Program& program) {
        HandOverArea& area = program.area;
        area.ProgramName = "LEDGPOST";
        area.ProgramTitle = "Ledger Posting";
        area.NextProgram = isProgramName(area.MenuProgram) ? area.MenuProgram : "VELMENU";
        program.drawFrame();
        showCentredMessage(program.screen(), 10,
                           "The ledger posting of the general ledger module would run now.");
        program.showMessageOnLine25("Press any key to return to the menu.");
        program.flushKeys();
        program.waitForKey();
        program.clearMessageLines();
    };
    return runProgram(hooks);
}
