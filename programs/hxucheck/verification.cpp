// The verification run from the option screens to the hand-over.
#include "programs/hxucheck/verification.h"

#include "frame/numbers.h"
#include "frame/run.h"
#include "programs/hxucheck/optionscreens.h"
#include "programs/hxucheck/recordtests.h"
#include "support/files/filesystem.h"
#include "support/files/replacejournal.h"
#include "support/files/wholefile.h"
#include "support/records/pairhold.h"
#include "support/records/recordservice.h"
#include "support/services/frameservices.h"

namespace velmo {

namespace {

constexpr const char* ReturnToMenu = "Press any key to return to the Time History Menu.";

}  // namespace

Verification::Verification(Program& program)
    : program_(program),
      layer_(program),
      client_(files::CLIENT),
      job_(files::VEJOB),
      category_(files::BILLCAT),
      master_(files::THMASTER),
      oldMaster_(program, layer_, "THMASTER.DAT"),
      newMaster_(program, layer_, "THNMAST.DAT") {}

void Verification::run() {
    program_.area.NextProgram = "VELMENU";
    program_.request.KeyNumber = 0;
    if (!chooseOptions()) return;

    // A replacement of the master that a run left unfinished is finished before anything else.
    if (!finishReplacement(program_.area.DataPath)) {
        program_.request.FileName = "REPLACE";
        throw ProgramError(DamagedIndexError, "unreadable " + std::string(ReplaceJournalName));
    }
    if (!holdMaster()) return;
    recoverMaster();
    const long count = oldMaster_.openForReading();
    if (refuseLargeMaster(count)) return;
    openFiles();
    waitUntilReady();
    scan(static_cast<int16_t>(count));

    if (GoOn) {
        if (PrintBadRecords)
            report_->printCounts(BlankCount, InvalidCount);
        else
            showCounts();
        countsGiven_ = true;
        replaceMaster();
    }
    if (PrintBadRecords) report_->finish();
    closeAll();
    showEnd();
    if (GoOn) {
        handOverToReindex();
    } else {
        releaseHeldPairs();
    }
}

bool Verification::chooseOptions() {
    PrintBadRecords = firstOption(program_) == 1 ? True : False;
    GoOn = True;
    VerifyAllFields = secondOption(program_) == 1 ? True : False;
    if (!confirmed(program_, PrintBadRecords, VerifyAllFields)) GoOn = False;
    texts_ = PrintBadRecords
                 ? SuspendTexts{"Press <F10> to suspend printing.  Press <Esc> to terminate "
                                "processing.",
                                "Press <F10> to continue printing."}
                 : SuspendTexts{"Press <F10> to suspend processing.  Press <Esc> to terminate "
                                "processing.",
                                "Press <F10> to continue processing."};
    return GoOn;
}

// Nobody else may change the master while it is verified and replaced: the hold makes every
// other station's write wait, or tells it who holds the file, until the run has ended.
bool Verification::holdMaster() {
    const std::string note = "a verification on station " + program_.stationSuffix();
    std::string heldBy;
    if (layer_.holdPair("THMASTER", note, heldBy)) return true;
    releaseHeldPairs();
    GoOn = False;
    tellOperator("THMASTER is held by " + heldBy + ": try again later.", "Nothing was changed.");
    return false;
}

// A write that a station made through the record service and that a crash left in the index's
// redo log reaches THMASTER.DAT before the file is read directly. An index that cannot be
// opened is left alone: the records of the data file are all there is, and the index goes.
void Verification::recoverMaster() {
    if (!fileSystem().exists(program_.dataFile("THMASTER.IDX"))) return;
    try {
        layer_.perform(master_, op::Open);
    } catch (const ProgramError&) {
        // A damaged index: the verification does without it.
    }
    layer_.perform(master_, op::Close);
}

// Record numbers are 16-bit: a larger master cannot be verified, and nothing is changed.
bool Verification::refuseLargeMaster(long count) {
    if (count <= MaxRecords) return false;
    oldMaster_.close();
    releaseHeldPairs();
    GoOn = False;
    tellOperator("THMASTER.DAT holds " + std::to_string(count) +
                     " records: no more than 32,767 can be verified.",
                 "Nothing was changed.");
    return true;
}

void Verification::openFiles() {
    fileSystem().unlink(program_.dataFile("THNMAST.IDX"));
    newMaster_.create();
    const std::string note = "a verification on station " + program_.stationSuffix();
    std::string heldBy;
    if (!layer_.holdPair("THNMAST", note, heldBy)) {
        program_.request.FileName = "THNMAST";
        throw ProgramError(HeldFileError, "THNMAST is held by " + heldBy);
    }
    if (VerifyAllFields) {
        // The scan looks up every record's codes one after another: in read passes.
        for (FileSlot* slot : {&client_, &job_, &category_}) {
            layer_.requestReadPasses(*slot);
            layer_.perform(*slot, op::Open);
        }
    }
    if (PrintBadRecords) {
        report_ = std::make_unique<BadRecordReport>(program_, layer_);
        report_->output.resumeText = texts_.suspend;
        report_->open();
    }
}

void Verification::waitUntilReady() {
    program_.drawFrame();
    program_.screen().locate(6, 1);
    program_.showMessage(PrintBadRecords
                             ? "Check your printer and paper. Press any key to continue."
                             : "Press any key to continue.");
    program_.waitForKey();
    if (PrintBadRecords) report_->printPageHeading();
}

void Verification::scan(int16_t count) {
    Screen& screen = program_.screen();
    program_.drawFrame();
    screen.locate(6, 1);
    program_.showMessage("Checking the Time History Master File for invalid records.");
    program_.setColours(program_.MessageColours);
    screen.write(12, 20, " There are " + printedNumber(count) + " records to process. ");
    screen.write(14, 20, " Checking record # ");
    program_.showMessageOnLine25(texts_.suspend);

    RecordTests tests(layer_, client_, job_, category_, VerifyAllFields, count);
    long examined = 0;
    bool finished = false;
    for (long number = 1; !finished && number <= count;) {
        program_.setColours(program_.MessageColours);
        screen.write(14, 41, printedNumber(number) + " ");
        const std::string& record = oldMaster_.read(number);
        const std::string reason = tests.reasonFor(record);
        ++examined;
        if (reason.empty()) {
            newMaster_.append(record);
            ++GoodCount;
        } else {
            if (reason != reason::Unprintable) ++InvalidCount;
            // Every record removed is listed; an empty slot (first byte code 0: a record
            // deleted or never written) holds none.
            if (PrintBadRecords && record[0] != '\0') report_->printRecord(record, reason);
        }
        // No key is read after the last record: the run is complete once it is examined.
        if (++number > count) {
            finished = true;
        } else if (operatorStops(program_, texts_)) {
            GoOn = False;
            finished = true;
        }
    }
    BlankCount = static_cast<int16_t>(examined - GoodCount - InvalidCount);
}

void Verification::showCounts() {
    program_.drawFrame();
    Screen& screen = program_.screen();
    screen.locate(6, 1);
    program_.showMessage(" *** " + shortestText(static_cast<double>(BlankCount)) +
                         " Blank or unprintable records were removed. *** ");
    screen.locate(8, 1);
    program_.showMessage(" ***** " + shortestText(static_cast<double>(InvalidCount)) +
                         " Invalid records were removed. ***** ");
    screen.locate(20, 1);
    program_.showMessage(" Press any key to continue. ");
    program_.waitForKey();
}

void Verification::closeAll() {
    oldMaster_.close();
    newMaster_.close();
    if (VerifyAllFields) {
        layer_.perform(client_, op::Close);
        layer_.perform(job_, op::Close);
        layer_.perform(category_, op::Close);
    }
    if (report_) report_->close();
}

void Verification::showEnd() {
    program_.drawFrame();
    program_.screen().locate(6, 1);
    program_.showMessage(GoOn ? "File verification successfully completed."
                              : "File verification aborted.");
    program_.screen().locate(20, 1);
    program_.showMessage(GoOn ? "Press any key to reindex the Time History Master file."
                              : ReturnToMenu);
    program_.waitForKey();
}

// The request names the file to index; the hold of the new master goes with the reindex
// program and comes back with the listing start.
void Verification::handOverToReindex() {
    HandOverArea& area = program_.area;
    const std::string request = "HXUCHECK." + program_.stationSuffix();
    program_.nameFileStep(filestep::Write, request.substr(0, 8));
    if (const int failure = writeWholeFile(program_.dataFile(request), "THMASTER\r\n", true)) {
        throw ProgramError(dosErrorFromErrno(failure), "cannot write " + request);
    }
    area.ReindexRequestName = request;
    area.NextProgram = "HXUCHECK";
    area.StartCode = "AUTO";
    passHeldPairsOn();
    startProgram(program_, "KVXREIDX");
}

void Verification::tellOperator(const std::string& first, const std::string& second) {
    program_.drawFrame();
    program_.bell();
    Screen& screen = program_.screen();
    screen.locate(6, 1);
    program_.showMessage(first);
    screen.locate(8, 1);
    program_.showMessage(second);
    screen.locate(20, 1);
    program_.showMessage(ReturnToMenu);
    program_.waitForKey();
}

void Verification::closeFiles() {
    oldMaster_.abandon();
    newMaster_.abandon();
    if (report_) report_->output.abandon();
    for (FileSlot* slot : {&client_, &job_, &category_, &master_}) layer_.perform(*slot, op::Close);
    releaseHeldPairs();
    tellWhereTheRecordsAre();
}

}  // namespace velmo
