// HXEHOUR: the maintenance of the time history master THMASTER on the data-entry screen "Time
// History Records": records added, found by any part of their key and browsed, changed and
// deleted, with help and the look-up lists of the codes; every change is written to the audit
// trail THDAUDT. Esc on the empty screen ends it and starts the menu again.
#include <memory>

#include "entry/definitions/screens.h"
#include "entry/engine.h"
#include "frame/fileroom.h"
#include "frame/programusage.h"
#include "frame/run.h"
#include "programs/hxehour/timehistoryexits.h"

using namespace velmo;

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"HXEHOUR",
             "Time history record maintenance: adds, finds, changes and deletes master records."}))
        return *answered;
    std::unique_ptr<TimeHistoryExits> exits;
    std::unique_ptr<Engine> engine;
    ProgramHooks hooks;
    hooks.work = [&](Program& program) {
        exits = std::make_unique<TimeHistoryExits>(program);
        engine = std::make_unique<Engine>(program, *exits, timeHistoryScreen());
        engine->RunDataEntryProgram();
    };
    // After an error the trap closes the files the exits hold, the trail among them.
    hooks.closeFiles = [&](Program&) {
        if (exits && engine) exits->CloseFiles(*engine);
    };
    // The room for open files is given back before the menu is started.
    hooks.beforeLeaving = [](Program&) { (void)requestFileRoom(0); };
    return runProgram(hooks);
}
