// The first start: the operator's go-ahead, the checks of the interface, run-control and
// billing-period files, and the new master (a copy requested, or an empty one in a new year).
#include "frame/copyinstructions.h"
#include "frame/numbers.h"
#include "programs/hxfxfer/messages.h"
#include "programs/hxfxfer/posting.h"
#include "programs/hxfxfer/transaction.h"
#include "support/files/filesystem.h"
#include "support/files/wholefile.h"
#include "support/services/frameservices.h"

namespace velmo {

using namespace posting;

// The checks run in a fixed order and the first failure skips the rest, since each tests abort_.
// The files are held before they are read, so that another station cannot change what was checked.
// False makes run() clear CopyMode and end the start.
bool Posting::preconditionsHold() {
    program_.drawFrame();
    program_.tone(ToneHertz, ToneMilliseconds);
    program_.screen().locate(12, 1);
    program_.showMessage(Messages[PostOrReturn]);
    program_.waitForEnterOrEsc();
    abort_ = program_.Key == program_.EscKey;
    program_.screen().locate(12, 1);
    program_.showMessage(Messages[Checking]);

    if (!abort_ && !holdFiles(FirstStartFiles)) {
        refuse();
        abort_ = true;
    }
    if (!abort_ && !interfaceHoldsTransactions()) abort_ = true;
    if (!abort_ && !runControlHolds()) abort_ = true;
    if (!abort_ && !billingPeriodHolds()) abort_ = true;
    return !abort_;
}

// The second start asks this again through copyStillServes.
bool Posting::interfaceHoldsTransactions() {
    // Opened before the interface, because openInterface builds a missing index from a definition
    // read through this slot.
    layer_.perform(indexControl_, op::Open);
    openInterface();
    bool found = false;
    // Stops at the first record with a client. A file holding only records without one counts as
    // empty, as the posting pass would skip them all.
    for (int16_t status = layer_.perform(interface_, op::First); status == 0 && !found;) {
        found = hasClient(interface_);
        if (!found) status = layer_.perform(interface_, op::Next);
    }
    if (!found) {
        program_.bell();
        report(NotYetRun);
    }
    closeFile(interface_);
    closeFile(indexControl_);
    return found;
}

// Leaves the company client and first month in the object for later steps. A start after the copy
// begins with neither, so postAndComplete calls this again.
bool Posting::runControlHolds() {
    layer_.perform(runControl_, op::Open);
    const bool read = layer_.perform(runControl_, op::First) == 0;
    if (read) {
        companyClient_ = runControl_.get(RunControlRecord::CompanyClient);
        firstMonth_ = roundedValue(runControl_.get(RunControlRecord::FirstMonth));
    }
    // A blank or empty client fails the comparison, and a first month of 0 or 13 fails the range.
    const bool holds = read && companyClient_ > "    " && firstMonth_ >= 1 && firstMonth_ <= 12;
    if (!holds) {
        program_.bell();
        report(SetTheControlFile);
    }
    closeFile(runControl_);
    return holds;
}

bool Posting::billingPeriodHolds() {
    const int number = layer_.takeFileNumber();
    program_.nameFileStep(filestep::Read, "PBTRCTL.DAT");
    try {
        period_ = readBillingPeriod(program_.dataFile("PBTRCTL.DAT"));
    } catch (...) {
        // An unreadable or short file throws, so the file number is given back on this path too.
        layer_.releaseFileNumber(number);
        throw;
    }
    layer_.releaseFileNumber(number);
    const bool holds = period_.month >= 1 && period_.month <= 12;
    if (!holds) {
        program_.bell();
        report(CloseTheMonth);
    }
    return holds;
}

// With first month 7, billing month 7 starts an empty master and this same start goes on to post;
// billing month 8 asks for a copy, posted by a second start.
void Posting::prepareNewMaster() {
    HandOverArea& area = program_.area;
    if (period_.month == firstMonth_) {
        layer_.perform(indexControl_, op::Open);
        layer_.buildIndexDefinition(indexControl_, "THMASTER");
        // Whatever a stopped run left of a new master goes, with its database journal.
        discardNewMaster();
        openNewMaster(op::OpenAndBuild);
        program_.request.Operation = op::Open;
        closeFile(newMaster_);
        closeFile(indexControl_);
        // Zero lets run() go straight on to postAndComplete.
        area.CopyStatus = 0;
        return;
    }
    area.CopyMode = "COPY";
    // Only the copy program, when both files are copied, makes this 0.
    area.CopyStatus = 1;
    const int number = layer_.takeFileNumber();
    const std::string name = copyInstructionFileName(program_.stationSuffix());
    program_.nameFileStep(filestep::Write, name);
    const int failure = writeWholeFile(program_.dataFile(name),
                                       copyInstructionText(masterCopyInstructions()), true);
    layer_.releaseFileNumber(number);
    if (failure != 0) throw ProgramError(dosErrorFromErrno(failure), "cannot write " + name);
    // Brings control back here after the copy, for the second start.
    area.NextProgram = "HXFXFER";
}

void Posting::discardNewMaster() {
    for (const char* name : {"THMSTNEW", "THRCTNEW"}) {
        // The journal goes before its database: left behind by a crash, it could be rolled back
        // into a later file of the same name.
        for (const char* suffix : {".IDX-journal", ".DAT", ".IDX"})
            fileSystem().unlink(program_.dataFile(name + std::string(suffix)));
    }
    fileSystem().syncDirectory(program_.dataFile("THMSTNEW.DAT"));
}

}  // namespace velmo
