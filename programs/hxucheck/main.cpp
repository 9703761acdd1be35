// HXUCHECK: the verification and repair of the time history master file, with a listing of it.
// It reads THMASTER.DAT record by record, keeps the records that pass its tests in THNMAST.DAT,
// prints the others if asked, and after a completed run puts THNMAST.DAT in place of the master
// and has KVXREIDX rebuild the index; KVXREIDX starts it again to offer the listing.
//
// How it is started: from the menu (any other StartCode) it sets StartCode to "1" and starts
// KVXROPTS, which starts it again at once; with "1" it runs the verification; with "AUTO" (from
// KVXREIDX) it offers the listing. Every start ends with the menu, but a completed verification,
// which goes on to KVXREIDX.
#include <memory>

#include "frame/programusage.h"
#include "frame/run.h"
#include "programs/hxucheck/masterlisting.h"
#include "programs/hxucheck/verification.h"

using namespace velmo;

namespace {

void sendThroughOptions(Program& program) {
    std::string& block = program.area.ParamBlock;
    if (block.size() < 301) block.resize(301, ' ');
    block[299] = '\x02';
    block[300] = '\x04';
    program.area.StartCode = "1";
    startProgram(program, "KVXROPTS");
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"HXUCHECK", "Verifies and repairs the time history master file, and lists it."}))
        return *answered;
    std::unique_ptr<Verification> verification;
    std::unique_ptr<MasterListing> listing;
    ProgramHooks hooks;
    hooks.work = [&](Program& program) {
        HandOverArea& area = program.area;
        area.ProgramName = "HXUCHECK";
        area.NextProgram = "HXUCHECK";
        area.ProgramTitle = "Time History File Verification";
        program.DefaultNextProgram = area.MenuProgram.empty() ? "VELMENU" : area.MenuProgram;
        program.drawFrame();
        if (area.StartCode == "AUTO") {
            listing = std::make_unique<MasterListing>(program);
            listing->run();
        } else if (area.StartCode == "1") {
            verification = std::make_unique<Verification>(program);
            verification->run();
        } else {
            sendThroughOptions(program);
        }
    };
    hooks.closeFiles = [&](Program&) {
        if (verification) verification->closeFiles();
        if (listing) listing->closeFiles();
    };
    return runProgram(hooks);
}
