// The end of the posting: after a completed pass a new run-control file with the posted month
// and the new master take the old ones' places together with the emptying of the interface
// file, as one step that survives a crash; after a stopped pass the new files go.
#include "frame/copyinstructions.h"
#include "programs/hxfxfer/messages.h"
#include "programs/hxfxfer/posting.h"
#include "support/files/filesystem.h"
#include "support/files/replacejournal.h"
#include "support/records/pairhold.h"
#include "support/records/recordservice.h"
#include "support/services/frameservices.h"

namespace velmo {

using namespace posting;

namespace {

const std::vector<ReplaceStep> Replacement{
    {ReplaceStep::Kind::MovePair, "THMSTNEW", "THMASTER"},
    {ReplaceStep::Kind::MovePair, "THRCTNEW", "THRUNCTL"},
    {ReplaceStep::Kind::DeletePair, "PBTRINT", {}},
};

}  // namespace

void Posting::complete(bool stopped) {
    // Closed first: the new master's one long transaction ends, with its sync, at its close.
    closeFile(interface_);
    closeFile(newMaster_);
    if (!stopped) buildNewRunControl();
    std::string busy = stopped ? std::string() : busyJournal(program_.area.DataPath, Replacement);
    if (!busy.empty()) {
        // The old master's database journal is rolled back by opening the file once.
        FileSlot master(files::THMASTER);
        layer_.perform(master, op::Open);
        closeFile(master);
        busy = busyJournal(program_.area.DataPath, Replacement);
    }
    if (!busy.empty()) {
        refusal_ = busy + " is in use: nothing was put in place; post again later.";
        stopped = true;
    }
    if (!stopped && !putNewMasterInPlace()) {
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
    releaseHeldPairs();
}

// THRCTNEW: the records of THRUNCTL, the first with the billing month and year as its report
// month and year, built in one batch under THRUNCTL's definition.
void Posting::buildNewRunControl() {
    layer_.buildIndexDefinition(indexControl_, "THRUNCTL");
    fileSystem().unlink(program_.dataFile("THRCTNEW.IDX-journal"));
    RecordService::get().requestBatchedWrites(program_.area.DataPath, "THRCTNEW");
    layer_.perform(newRunControl_, op::OpenAndBuild);
    program_.request.Operation = op::Open;
    bool first = true;
    for (int16_t status = layer_.perform(runControl_, op::First); status == 0;
         status = layer_.perform(runControl_, op::Next)) {
        newRunControl_.record() = runControl_.record();
        if (first) {
            newRunControl_.set(RunControlRecord::ReportMonth, period_.monthText);
            newRunControl_.set(RunControlRecord::ReportYear, period_.yearText);
            first = false;
        }
        layer_.perform(newRunControl_, op::Add);
    }
    closeFile(newRunControl_);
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
