// HXESETP: the editor of the run control record THRUNCTL, the data-entry engine in
// single-record mode with the run control screen and the program's exits.
#include <memory>

#include "entry/definitions/screens.h"
#include "entry/engine.h"
#include "frame/programusage.h"
#include "frame/run.h"
#include "programs/hxesetp/runcontrolexits.h"

using namespace velmo;

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"HXESETP",
             "Run control editor: the company's own client code and the first month of its year."}))
        return *answered;
    std::unique_ptr<RunControlExits> exits;
    ProgramHooks hooks;
    hooks.work = [&](Program& program) {
        exits = std::make_unique<RunControlExits>(program);
        Engine engine(program, *exits, runControlScreen());
        engine.RunDataEntryProgram();
    };
    hooks.closeFiles = [&](Program&) {
        if (exits) exits->closeFiles();
    };
    return runProgram(hooks);
}
