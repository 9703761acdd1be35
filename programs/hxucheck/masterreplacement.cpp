// The verified records in place of the master: at every instant a whole master lies under one
// of the two names, and a run that stops half-way tells the operator where the records are.
#include <cerrno>

#include "programs/hxucheck/verification.h"
#include "support/files/filesystem.h"
#include "support/files/replacejournal.h"
#include "support/records/pairhold.h"
#include "support/services/frameservices.h"

namespace velmo {

namespace {

const std::vector<ReplaceStep> Replacement{
    {ReplaceStep::Kind::MovePair, "THNMAST", "THMASTER"},
};

}  // namespace

void Verification::replaceMaster() {
    oldMaster_.close();
    newMaster_.close();

    // The old index goes first, with the database journal that a writer which died in a
    // transaction may have left beside it (it must never be applied to the rebuilt index);
    // THMASTER.DAT stays whole meanwhile. A missing index is no error.
    program_.nameFileStep(filestep::Delete, "THMASTER");
    fileSystem().unlink(program_.dataFile("THMASTER.IDX-journal"));
    fileSystem().unlink(program_.dataFile("THMASTER.IDX"));
    stage_ = Stage::IndexDeleted;

    // THNMAST.DAT then takes the name THMASTER.DAT in one rename, through the journal that
    // finishes it after a crash.
    program_.nameFileStep(filestep::Rename, "THNMAST");
    if (const int failure = replaceFiles(program_.area.DataPath, Replacement))
        throw ProgramError(dosErrorFromErrno(failure), "cannot put THNMAST.DAT in place");
    if (fileSystem().exists(program_.dataFile("THNMAST.DAT")))
        throw ProgramError(dosErrorFromErrno(EIO), "THNMAST.DAT was not renamed");
    followMovedPair(program_.dataFile("THNMAST"), program_.dataFile("THMASTER"));
    stage_ = Stage::Replaced;

    if (program_.NetworkMode != 0 && setUpSharedFile(program_.dataFile("THMASTER.DAT")) != 0) {
        program_.request.FileName = "THMASTER";
        throw ProgramError(248, "file set-up of THMASTER.DAT failed");
    }
}

// After an error in the replacement or the hand-over: where the master's records are now.
void Verification::tellWhereTheRecordsAre() {
    if (told_) return;
    told_ = true;
    switch (stage_) {
        case Stage::Untouched:
            // The counts said the records were removed; they were not.
            if (countsGiven_)
                tellOperator(
                    "No record was removed: the verified records were not put in place.",
                    "Nothing was changed. Put the fault right and run the verification again.");
            return;
        case Stage::IndexDeleted:
            tellOperator("THMASTER.DAT still holds the old records; its index was deleted.",
                         "The verified records are in THNMAST.DAT. Run the verification again.");
            return;
        case Stage::Replaced:
            tellOperator("THMASTER.DAT holds the verified records; its index is not rebuilt yet.",
                         "Run the verification again to rebuild it.");
            return;
    }
}

}  // namespace velmo
