// Running a program: start-up, work, hand-over to the next program, and the error trap.
#include "frame/run.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "frame/holdwaitnotice.h"
#include "frame/startup.h"
#include "support/files/filesystem.h"
#include "support/printer/printer.h"
#include "support/records/pairhold.h"
#include "support/records/recordservice.h"
#include "support/services/frameservices.h"
#include "support/terminal/console.h"

namespace velmo {

bool isProgramName(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    for (unsigned char c : name) {
        if (!std::isalnum(c)) return false;
    }
    return true;
}

namespace {

// The folder of the running executable: the next program is started from there.
std::string ownDirectory() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string self(path, static_cast<size_t>(length));
    return self.substr(0, self.rfind('/'));
}

}  // namespace

std::string programPath(const std::string& name) {
    return ownDirectory() + "/" + name;
}

namespace {

void saveArea(Program& program) {
    if (program.handOverPath.empty()) return;
    try {
        saveHandOver(program.area, program.handOverPath);
    } catch (const HandOverError& failure) {
        program.nameFileStep(filestep::Write, program.handOverPath);
        throw ProgramError(dosErrorFromErrno(errno), failure.what());
    }
}

}  // namespace

void startProgram(Program& program, const std::string& name) {
    if (!isProgramName(name)) {
        program.nameFileStep(filestep::Start, name.substr(0, 8));
        throw ProgramError(53, "not a program name: " + name);
    }
    saveArea(program);
    Console& console = Console::get();
    const char* chain = std::getenv("VELMO_CHAIN");
    if (chain && std::string(chain) == "stop") {
        // The holds end with this process, and their notes with them.
        releaseHeldPairs();
        console.handOver();
        std::cout << "next: " << name << std::endl;
        std::exit(0);
    }
    const std::string path = programPath(name);
    if (::access(path.c_str(), X_OK) != 0) {
        program.nameFileStep(filestep::Start, name);
        throw ProgramError(53, "cannot start " + path);
    }
    console.handOver();
    handHeldPairsTo(name);
    char* const arguments[] = {const_cast<char*>(name.c_str()), nullptr};
    ::execv(path.c_str(), arguments);
    const int failure = errno;
    program.nameFileStep(filestep::Start, name);
    throw ProgramError(dosErrorFromErrno(failure), "cannot start " + path);
}

std::string takePrintedNotice(Program& program) {
    if (program.area.PrintedJob.empty()) return {};
    const std::string notice = printedNotice(program.area.PrintedJob);
    program.area.PrintedJob.clear();
    // A program that ends without starting another (the menu) does not save the area.
    try {
        if (!program.handOverPath.empty()) saveHandOver(program.area, program.handOverPath);
    } catch (const HandOverError&) {
        // The notice may then be told once more.
    }
    return notice;
}

void endProgram(int status) {
    releaseHeldPairs();
    Console::get().shutdown();
    std::exit(status);
}

namespace {

// Second-level trap: Esc ends the program at once, any other key tries the exit step again.
void secondLevelTrap(Program& program) {
    program.clearMessageLines();
    if (keyWait(program.screen()) == program.EscKey) endProgram(1);
}

[[noreturn]] void exitStep(Program& program, const ProgramHooks& hooks) {
    int attempts = 0;
    for (;;) {
        try {
            if (hooks.countsExitAttempts) {
                ++attempts;
                if (attempts >= 3) {
                    program.clearMessageLines();
                    program.showMessage("*** CANNOT RECOVER FROM ERRORS.  RETURNING TO DOS. ***");
                    endProgram(1);
                }
            }
            if (!hooks.countsExitAttempts || attempts == 1) {
                if (hooks.closeFiles) hooks.closeFiles(program);
            } else {
                RecordService::get().closeAll();
            }
            if (hooks.beforeLeaving) hooks.beforeLeaving(program);
            startProgram(program, program.DefaultNextProgram);
        } catch (const ProgramError&) {
            secondLevelTrap(program);
        }
    }
}

void errorTrap(Program& program, const ProgramHooks& hooks, const ProgramError& failure) {
    // No group of writes or read pass may hold a file's lock while the trap waits for the
    // operator.
    RecordService::get().endGroups();
    if (hooks.onTrap) {
        try {
            hooks.onTrap(program, failure);
        } catch (const ProgramError&) {
            // The printer step itself failed: the error report below still names the first error.
        }
    }
    if (!failure.file().empty()) program.request.FileName = failure.file();
    // A file held by another station's run: the report names the holder, which the error's
    // words give.
    if (!dynamic_cast<const AnsweredError*>(&failure))
        program.reportError(failure.number(),
                            failure.number() == HeldFileError ? failure.what() : std::string());
    exitStep(program, hooks);
}

}  // namespace

namespace {

// The work array exists before start-up so that an error in it can still be reported.
void setEarlyValues(Program& program) {
    program.WorkArray.assign(12001, 0);
    program.BlankLine = std::string(79, ' ');
    program.EscKey = std::string(1, '\x1b');
}

}  // namespace

void runWithoutOperator(HandOverArea area, const std::function<void(Program&)>& work) {
    ::setenv("VELMO_TERMINAL", "headless", 1);
    for (const char* driving : {"VELMO_KEYS", "VELMO_SNAPSHOTS", "VELMO_SYNC", "VELMO_HANDOVER"})
        ::unsetenv(driving);
    Program program(std::move(area), "");
    setEarlyValues(program);
    runStartUp(program);
    work(program);
}

int runProgram(const ProgramHooks& hooks) {
    const char* handOverPath = std::getenv("VELMO_HANDOVER");
    HandOverArea area;
    try {
        area = loadHandOver(handOverPath ? handOverPath : "");
    } catch (const HandOverError& failure) {
        std::cerr << failure.what() << std::endl;
        return 2;
    }
    Program program(std::move(area), handOverPath ? handOverPath : "");
    // Every wait for the operator first ends the record service's groups of writes and read
    // passes, so that no station waits for this one's locks meanwhile; a group that cannot be
    // written is the program's error.
    Console::get().setBeforeWaiting([] {
        if (const int16_t failure = RecordService::get().endGroups()) throw ProgramError(failure);
    });
    showHoldWaits(program);
    setEarlyValues(program);

    try {
        runStartUp(program);
        hooks.work(program);
        startProgram(program, program.area.NextProgram);
    } catch (const StartUpRefused& refusal) {
        Console::get().shutdown();
        std::cerr << refusal.what() << std::endl;
        return 2;
    } catch (const ProgramError& failure) {
        errorTrap(program, hooks, failure);
    }
    return 0;
}

}  // namespace velmo
