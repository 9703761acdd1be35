// The file set-up of files that a program creates in a shared data folder.
#include "frame/sharedfiles.h"

#include "support/files/filesystem.h"
#include "support/services/frameservices.h"

namespace velmo {

// Records which files of a pair exist at construction, so that setUp hands over only those that
// appeared since. Outside network mode the constructor leaves both flags at true, so setUp does
// nothing.
NewSharedFiles::NewSharedFiles(const Program& program, const std::string& name)
    : program_(program),
      data_(program.dataFile(name + ".DAT")),
      index_(program.dataFile(name + ".IDX")) {
    if (program_.NetworkMode == 0) return;
    dataExisted_ = fileSystem().exists(data_);
    indexExisted_ = fileSystem().exists(index_);
}

void NewSharedFiles::setUp() const {
    if (!dataExisted_ && fileSystem().exists(data_)) setUpInNetworkMode(program_, data_);
    if (!indexExisted_ && fileSystem().exists(index_)) setUpInNetworkMode(program_, index_);
}

void setUpInNetworkMode(const Program& program, const std::string& path) {
    // The result is dropped, so callers are not told of a failed set-up.
    if (program.NetworkMode != 0) (void)setUpSharedFile(path);
}

}  // namespace velmo
