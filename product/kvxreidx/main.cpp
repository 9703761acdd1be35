// KVXREIDX: the product's reindex program, as far as this module needs it. It reads the
// request file named by ReindexRequestName in the data folder (one file base name a line),
// rebuilds the index of each listed file from its data file and its VEIDX definition, and
// starts NextProgram. It deletes nothing; the caller removes the request file.
#include "frame/copyinstructions.h"
#include "frame/programusage.h"
#include "frame/rebuild.h"
#include "frame/recordfile.h"
#include "frame/reindexrequest.h"
#include "frame/run.h"
#include "support/files/filesystem.h"
#include "support/files/wholefile.h"
#include "support/services/frameservices.h"

using namespace velmo;

namespace {

// The names of the request. Error 53 for a missing file or a request name that is not a plain
// file name of the data folder.
std::vector<std::string> requestedFiles(Program& program) {
    const std::string& name = program.area.ReindexRequestName;
    program.request.FileName = name.substr(0, 8);
    if (!isPlainFileName(name)) throw ProgramError(53, "not a request file name: " + name);
    std::string text;
    if (const int failure = readWholeFile(program.dataFile(name), text))
        throw ProgramError(dosErrorFromErrno(failure), "cannot read " + name);
    return readReindexRequest(text);
}

void reindex(Program& program) {
    HandOverArea& area = program.area;
    area.ProgramName = "KVXREIDX";
    area.ProgramTitle = "Rebuild Index Files";
    if (!isProgramName(area.NextProgram)) area.NextProgram = program.DefaultNextProgram;
    program.drawFrame();
    program.request.KeyNumber = 0;

    RecordFileLayer layer(program);
    FileSlot indexControl(files::VEIDX);
    for (const std::string& name : requestedFiles(program)) {
        showCentredMessage(program.screen(), 10, "Rebuilding the index of " + name + "...");
        layer.perform(indexControl, op::Open);
        layer.buildIndexDefinition(indexControl, name);
        layer.perform(indexControl, op::Close);
        rebuildFromData(program, name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"KVXREIDX", "Rebuilds the index files that the master file verification asks for.",
             "the master file verification (HXUCHECK) starts it"}))
        return *answered;
    ProgramHooks hooks;
    hooks.work = reindex;
    hooks.closeFiles = [](Program&) { RecordService::get().closeAll(); };
    return runProgram(hooks);
}
