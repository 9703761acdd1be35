// HXPJRNL: the data entry verification list and the purge of the audit trail (journal.h).
#include <cstdlib>
#include <iostream>

#include "frame/handover.h"
#include "frame/programusage.h"
#include "programs/hxpjrnl/journal.h"
#include "support/terminal/console.h"

using namespace velmo;

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"HXPJRNL", "Prints the data entry verification list, then purges the audit trail."}))
        return *answered;
    const char* handOverPath = std::getenv("VELMO_HANDOVER");
    HandOverArea area;
    try {
        area = loadHandOver(handOverPath ? handOverPath : "");
    } catch (const HandOverError& failure) {
        std::cerr << failure.what() << std::endl;
        return 2;
    }
    // Started outside the system: there is no menu to go back to.
    if (area.StartCode.empty()) {
        std::cerr << "HXPJRNL is started from the menu (VELMENU): the hand-over area has no "
                     "StartCode."
                  << std::endl;
        return 2;
    }
    Program program(std::move(area), handOverPath ? handOverPath : "");
    program.EscKey = std::string(1, '\x1b');
    Console::get();
    journal::Journal(program).run();
}
