// The dispatch of each start on CopyMode, the file openings shared by the steps, and the
// exit step of the error trap.
#include <cerrno>

#include "frame/copyinstructions.h"
#include "frame/rebuild.h"
#include "frame/run.h"
#include "programs/hxfxfer/messages.h"
#include "programs/hxfxfer/posting.h"
#include "report/progress.h"
#include "support/clock.h"
#include "support/files/filesystem.h"
#include "support/files/replacejournal.h"
#include "support/files/wholefile.h"
#include "support/records/pairhold.h"
#include "support/records/recordservice.h"
#include "support/services/frameservices.h"

namespace velmo {

using namespace posting;

Posting::Posting(Program& program)
    : program_(program),
      layer_(program),
      indexControl_(files::VEIDX),
      runControl_(files::THRUNCTL),
      interface_(files::PBTRINT),
      newMaster_(files::THMSTNEW),
      newRunControl_(files::THRCTNEW) {}

void Posting::run() {
    HandOverArea& area = program_.area;
    area.ProgramTitle = "Post Production Billing Interface File";
    area.ProgramName = "HXFXFER";
    area.NextProgram = "VELMENU";
    program_.drawFrame();
    program_.request.KeyNumber = 0;

    // A replacement of the master that a run left unfinished is finished before anything else.
    if (!finishReplacement(area.DataPath)) {
        program_.request.FileName = "REPLACE";
        throw ProgramError(DamagedIndexError, "unreadable " + std::string(ReplaceJournalName));
    }

    if (area.CopyMode != "COPY") {
        if (!preconditionsHold()) {
            area.CopyMode.clear();
            return;
        }
        prepareNewMaster();
        if (area.CopyMode == "COPY") {
            // The copy program passes the holds back to the second start.
            passHeldPairsOn();
            startProgram(program_, "KVXCOPY2");
        }
    } else if (area.CopyStatus == 0 && !holdFiles(SecondStartFiles)) {
        refuse();
        area.CopyStatus = 1;
    } else if (area.CopyStatus == 0 && !copyStillServes()) {
        area.CopyStatus = 1;
    } else if (area.CopyStatus == 0) {
        // The copy is taken once: should this start die, the next one does not trust a new
        // master that was half reset or half posted.
        HandOverArea consumed = area;
        consumed.CopyStatus = 1;
        saveHandOver(consumed, program_.handOverPath);
        if (monthReset()) {
            report(Unsuccessful);
            area.CopyStatus = 1;
        }
    } else {
        report(Unsuccessful);
    }

    area.NextProgram = "VELMENU";
    if (area.CopyStatus == 0) postAndComplete();
    area.CopyMode.clear();
}

// The master, the interface and the run-control file are held against every other writer from
// the go-ahead to the end of the run, the copy program's part included; the second start holds
// the copy of the master as well, so that no other copy is put in its place. False, with the
// reason kept for the operator, when another station's run holds one of them.
bool Posting::holdFiles(const std::vector<const char*>& names) {
    const std::string note = "a posting on station " + program_.stationSuffix();
    for (const char* name : names) {
        std::string heldBy;
        if (!layer_.holdPair(name, note, heldBy)) {
            releaseHeldPairs();
            refusal_ = std::string(name) + " is held by " + heldBy + ": try again later.";
            return false;
        }
    }
    return true;
}

// A posting that cannot go ahead: the reason and message 5.
void Posting::refuse() {
    program_.drawFrame();
    program_.bell();
    showCentredMessage(program_.screen(), 8, refusal_);
    report(Unsuccessful);
}

// A start that follows the copy program, run step by step, may find that much happened since
// the first start: the copy is posted only while the interface still holds transactions
// (another station's posting empties it) and while the copy is the master as it stands now, data
// and index byte for byte (a write, a zeroing or another posting since the copy would be lost).
// Otherwise the reason is shown and nothing is changed.
bool Posting::copyStillServes() {
    if (!interfaceHoldsTransactions()) return false;
    if (copyIsTheMaster()) return true;
    refusal_ = "THMASTER has changed since it was copied: nothing was posted; post again.";
    refuse();
    return false;
}

// Read while this program holds both pairs and has neither open (the index files are read as
// plain files only by a process without a database connection to them).
bool Posting::copyIsTheMaster() {
    for (const char* extension : {".DAT", ".IDX"}) {
        std::string master, copy;
        if (readWholeFile(program_.dataFile("THMASTER" + std::string(extension)), master) != 0 ||
            readWholeFile(program_.dataFile("THMSTNEW" + std::string(extension)), copy) != 0 ||
            master != copy)
            return false;
    }
    return true;
}

void Posting::report(int message) {
    program_.screen().locate(10, 1);
    program_.showMessage(Messages[message]);
    program_.promptAndWait(message == Completed ? "Press <Esc> to continue."
                                                : "Press <Esc> to return to the menu.");
}

ProgressDisplay Posting::progressBlock() {
    return ProgressDisplay(
        program_.screen(), ProgressColours{program_.NormalColours, program_.MessageColours},
        [this](const std::string& text) { program_.showMessageOnLine25(text); }, clockNow);
}

// A missing PBTRINT.IDX is built: empty when there is no data either, and from the data file's
// records when the production billing module left them without their index. The interface is
// read in passes: the posting and the check of its clients read it from end to end.
void Posting::openInterface() {
    auto open = [this](int16_t operation) {
        layer_.requestReadPasses(interface_);
        layer_.perform(interface_, operation);
    };
    const std::string index = program_.dataFile("PBTRINT.IDX");
    if (fileSystem().exists(index) || errno != ENOENT) {
        open(op::Open);
        return;
    }
    layer_.buildIndexDefinition(indexControl_, "PBTRINT");
    if (holdsRecords(program_.dataFile("PBTRINT.DAT"))) {
        rebuildFromData(program_, "PBTRINT");
        open(op::Open);
        return;
    }
    open(op::OpenAndBuild);
    program_.request.Operation = op::Open;
}

void Posting::openNewMaster(int16_t operation) {
    RecordService::get().requestBatchedWrites(program_.area.DataPath, "THMSTNEW");
    layer_.perform(newMaster_, operation);
}

void Posting::closeFile(FileSlot& slot) {
    layer_.perform(slot, op::Close);
}

void Posting::closeFiles() {
    program_.area.CopyMode.clear();
    releaseHeldPairs();
    closeFile(interface_);
    closeFile(runControl_);
    closeFile(newMaster_);
    closeFile(indexControl_);
}

}  // namespace velmo
