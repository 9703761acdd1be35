// HXFXFER: posts the production billing module's closed month into the time history. The
// first start checks the interface and control files and asks the copy program for a copy of
// the master; the second start resets the copy's month, posts every transaction into it and
// puts it in place of the master. At the start of a new year one start does it all on an
// empty new master.
#include <memory>

#include "frame/programusage.h"
#include "frame/run.h"
#include "programs/hxfxfer/posting.h"

using namespace velmo;

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"HXFXFER", "Posts the month's production billing time into the time history master."}))
        return *answered;
    std::unique_ptr<Posting> posting;
    ProgramHooks hooks;
    hooks.work = [&](Program& program) {
        posting = std::make_unique<Posting>(program);
        posting->run();
    };
    hooks.onTrap = [](Program& program, const ProgramError&) { program.area.CopyMode.clear(); };
    hooks.closeFiles = [&](Program& program) {
        if (posting)
            posting->closeFiles();
        else
            program.area.CopyMode.clear();
    };
    return runProgram(hooks);
}
