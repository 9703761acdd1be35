// KVXCOPY2: the product's file copy, as far as the posting needs it. It reads the copy
// instruction file of the station, copies each source file of the data folder to its
// destination (a whole copy under a temporary name, synced, then renamed), leaves CopyStatus 0
// only when every copy succeeded, and starts NextProgram. A destination that a run on another
// station holds (a posting at work on its copy of the master) is not replaced.
#include <cerrno>
#include <map>
#include <memory>
#include <set>

#include "frame/copyinstructions.h"
#include "frame/programusage.h"
#include "frame/recordfile.h"
#include "frame/run.h"
#include "support/files/filesystem.h"
#include "support/files/replacejournal.h"
#include "support/files/wholefile.h"
#include "support/records/datafile.h"
#include "support/records/pairhold.h"
#include "support/records/recorderror.h"
#include "support/services/frameservices.h"

using namespace velmo;

namespace {

std::string baseOf(const std::string& fileName) {
    return fileName.substr(0, fileName.find('.'));
}

class Copy {
  public:
    explicit Copy(Program& program) : program_(program), layer_(program) {}

    void run() {
        HandOverArea& area = program_.area;
        area.ProgramName = "KVXCOPY2";
        area.ProgramTitle = "Copy Files";
        if (!isProgramName(area.NextProgram)) area.NextProgram = program_.DefaultNextProgram;
        program_.drawFrame();
        showCentredMessage(program_.screen(), 10, "Copying files...");
        area.CopyStatus = copyAll() ? 0 : 1;
    }

  private:
    bool copyAll() {
        const std::string& dataPath = program_.area.DataPath;
        if (!finishReplacement(dataPath)) return false;
        std::string text;
        const std::string name = copyInstructionFileName(program_.stationSuffix());
        if (readWholeFile(program_.dataFile(name), text) != 0) return false;
        const auto instructions = readCopyInstructions(text);
        if (!instructions || instructions->empty()) return false;

        // The destination pairs are held from before the copy to after the renames. A link
        // where a destination belongs is no pair that a run could hold: the copy replaces it.
        std::map<std::string, std::unique_ptr<ScopedPairHold>> held;
        for (const CopyInstruction& line : *instructions) {
            const std::string base = baseOf(line.destination);
            if (held.count(base)) continue;
            try {
                held.emplace(base, std::make_unique<ScopedPairHold>(
                                       program_.dataFile(base),
                                       "a copy on station " + program_.stationSuffix()));
            } catch (const RecordError& failure) {
                if (failure.errorNumber() != dosErrorFromErrno(ELOOP)) return false;
            }
        }

        // Each source pair is copied under its shared lock, so that no station writes it
        // half-way through, and only once its database has no journal left.
        std::map<std::string, std::unique_ptr<DataFile>> locked;
        for (const CopyInstruction& line : *instructions) {
            const std::string base = baseOf(line.source);
            if (locked.count(base)) continue;
            if (!settled(base)) return false;
            auto data = std::make_unique<DataFile>();
            try {
                if (fileSystem().exists(program_.dataFile(base + ".DAT"))) {
                    data->open(program_.dataFile(base + ".DAT"));
                    data->lock(false);
                }
            } catch (const RecordError&) {
                return false;
            }
            locked.emplace(base, std::move(data));
        }
        int row = 12;
        for (const CopyInstruction& line : *instructions) {
            program_.screen().write(row++, 25, line.source + " to " + line.destination);
            // The destination is replaced whole: a journal of its old database goes with it.
            fileSystem().unlink(program_.dataFile(baseOf(line.destination) + ".IDX-journal"));
            if (copyFileSafely(program_.dataFile(line.source),
                               program_.dataFile(line.destination)) != 0)
                return false;
        }
        return true;
    }

    // No NAME.IDX-journal beside the pair: one left by a process that died is rolled back by
    // opening the file once through the record service.
    bool settled(const std::string& base) {
        const std::string journal = program_.dataFile(base + ".IDX-journal");
        if (!fileSystem().exists(journal)) return true;
        if (!fileSystem().exists(program_.dataFile(base + ".IDX"))) return false;
        const FileDescription file{base.c_str(), FileCondition::Always, {0, 0}, nullptr};
        FileSlot slot(file);
        try {
            layer_.perform(slot, op::Open);
            layer_.perform(slot, op::Close);
        } catch (const ProgramError&) {
            return false;
        }
        return !fileSystem().exists(journal);
    }

    Program& program_;
    RecordFileLayer layer_;
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"KVXCOPY2", "Copies the files named in the station's copy instruction file.",
             "the posting (HXFXFER) starts it"}))
        return *answered;
    ProgramHooks hooks;
    hooks.work = [](Program& program) { Copy(program).run(); };
    hooks.closeFiles = [](Program& program) { program.area.CopyStatus = 1; };
    return runProgram(hooks);
}
