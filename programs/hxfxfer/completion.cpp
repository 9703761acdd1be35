// The end of the posting: after a completed pass the posted month goes into the run-control
// file and the new master takes the old one's place together with the emptying of the
// interface file, as one step that survives a crash; after a stopped pass the new master goes.
#include "frame/copyinstructions.h"
#include "programs/hxfxfer/messages.h"
#include "programs/hxfxfer/posting.h"
#include "support/files/filesystem.h"
#include "support/files/replacejournal.h"
#include "support/services/frameservices.h"

namespace velmo {

using namespace posting;

namespace {

const std::vector<ReplaceStep> Replacement{
    {ReplaceStep::Kind::MovePair, "THMSTNEW", "THMASTER"},
    {ReplaceStep::Kind::DeletePair, "PBTRINT", {}},
};

}  // namespace

void Posting::complete(bool stopped) {
    // Closed first: the new master's one long transaction ends, with its sync, at its close.
    closeFile(interface_);
    closeFile(newMaster_);
    if (!stopped && pairsBusy(program_.area.DataPath, Replacement)) {
        // The old master's database journal is rolled back by opening the file once.
        FileSlot master(files::THMASTER);
        layer_.perform(master, op::Open);
        closeFile(master);
        if (pairsBusy(program_.area.DataPath, Replacement)) {
            refusal_ = "A file of the posting is still in use; nothing was put in place.";
            stopped = true;
        }
    }
    std::string postedMonth, postedYear;
    if (!stopped) {
        layer_.perform(runControl_, op::First);
        postedMonth = runControl_.get(RunControlRecord::ReportMonth);
        postedYear = runControl_.get(RunControlRecord::ReportYear);
        runControl_.set(RunControlRecord::ReportMonth, period_.monthText);
        runControl_.set(RunControlRecord::ReportYear, period_.yearText);
        layer_.perform(runControl_, op::Rewrite);
    }
    if (!stopped && !putNewMasterInPlace()) {
        // Nothing was moved: the run-control file gets its month back.
        layer_.perform(runControl_, op::First);
        runControl_.set(RunControlRecord::ReportMonth, postedMonth);
        runControl_.set(RunControlRecord::ReportYear, postedYear);
        layer_.perform(runControl_, op::Rewrite);
        refusal_ = "The new master could not be put in place; nothing was changed.";
        stopped = true;
    }
    closeFile(runControl_);

    const std::string instructions =
        program_.dataFile(copyInstructionFileName(program_.stationSuffix()));
    if (!stopped) {
        fileSystem().unlink(instructions);
        program_.area.NextProgram = "LEDGPOST";
        program_.drawFrame();
        program_.tone(ToneHertz, ToneMilliseconds);
        report(Completed);
    } else {
        program_.drawFrame();
        program_.bell();
        if (!refusal_.empty()) showCentredMessage(program_.screen(), 8, refusal_);
        report(Unsuccessful);
        discardNewMaster();
        fileSystem().unlink(instructions);
        program_.area.NextProgram = "VELMENU";
    }
    closeFile(indexControl_);
}

// The new master over the old one and the interface file emptied, then the interface file made
// anew. False when the journal could not be written (nothing has then been changed).
bool Posting::putNewMasterInPlace() {
    const std::string& dataPath = program_.area.DataPath;
    if (replaceFiles(dataPath, Replacement) != 0) return false;
    if (program_.NetworkMode == 1) {
        setUpSharedFile(program_.dataFile("THMASTER.DAT"));
        setUpSharedFile(program_.dataFile("THMASTER.IDX"));
    }
    openInterface();
    closeFile(interface_);
    return true;
}

}  // namespace velmo
