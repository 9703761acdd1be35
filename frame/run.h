// The life of a program: the start-up sequence, the program's own work, the hand-over to the
// next program, and the error trap with its exit step and second-level trap.
#pragma once

#include <functional>
#include <string>

#include "frame/program.h"

namespace velmo {

struct ProgramHooks {
    // The program's own start and work, after the start-up sequence. When it returns, the
    // program has closed its files and the program named in NextProgram is started.
    std::function<void(Program&)> work;
    // The closing of the program's files in the exit step of the error trap.
    std::function<void(Program&)> closeFiles;
    // The first step of the error trap (the printer step of the programs that print).
    std::function<void(Program&, const ProgramError&)> onTrap;
    // In the exit step, before the default next program is started on any attempt: what the
    // program gives back to the operating system first (the client report's room for files).
    std::function<void(Program&)> beforeLeaving;
    // The report programs count their exit attempts and give up after the second.
    bool countsExitAttempts = false;
};

// Runs a program from its start to its end; returns the process's exit status (when the
// program ends without starting another).
int runProgram(const ProgramHooks& hooks);

// Runs a program's work where no operator is (velmo-data exports a report's figures): the
// start-up's working values from the area, the headless terminal with no key script, no screen
// written anywhere and no next program; a program error (or a start-up refused) goes to the
// caller. Before the process's terminal is first used.
void runWithoutOperator(HandOverArea area, const std::function<void(Program&)>& work);

// Starts the next program in place of this one with the hand-over area intact; returns only by
// raising an error (a name that is not a program name, a program that cannot be started).
[[noreturn]] void startProgram(Program& program, const std::string& name);

// Ends the program without starting another.
[[noreturn]] void endProgram(int status);

// Where the program of that name is: beside the running executable.
std::string programPath(const std::string& name);

// The line that tells where the last report printed went ("Printed: ..."), taken out of the
// hand-over area and its file, so that it is told once; "" when there is none.
std::string takePrintedNotice(Program& program);

// A program name: one to eight letters or digits.
bool isProgramName(const std::string& name);

// The station identifier may hold letters and digits followed by blanks only.
bool isStationIdentifier(const std::string& station);

}  // namespace velmo
