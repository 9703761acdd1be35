// The index rebuild as a program step.
#include "frame/rebuild.h"

#include <fcntl.h>

#include "frame/sharedfiles.h"
#include "support/files/filesystem.h"
#include "support/files/ownedfd.h"
#include "support/records/recorderror.h"
#include "support/records/reindex.h"

namespace velmo {

long rebuildFromData(Program& program, const std::string& name) {
    program.request.FileName = name;
    try {
        const long records =
            rebuildIndex(program.dataFile(name), program.area.IndexDefinitionBlock);
        // The index is a new file in place of the old one.
        setUpInNetworkMode(program, program.dataFile(name + ".IDX"));
        return records;
    } catch (const RecordError& failure) {
        program.request.DetailCode = static_cast<int16_t>(failure.detail());
        throw ProgramError(failure.errorNumber(), failure.what());
    }
}

bool holdsRecords(const std::string& path) {
    const OwnedFd fd(fileSystem().open(path, O_RDONLY));
    return fd.isOpen() && fileSystem().size(fd.get()) > 0;
}

}  // namespace velmo
