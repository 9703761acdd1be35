// File set-up for the network: a data file that several stations share is given to the group of
// its folder and made readable and writable by that group.
#include <sys/stat.h>
#include <unistd.h>

#include "support/files/filesystem.h"
#include "support/services/frameservices.h"

namespace velmo {

int16_t setUpSharedFile(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat folderInfo;
    if (::stat(folder.c_str(), &folderInfo) != 0) return 1;
    struct stat fileInfo;
    if (::stat(path.c_str(), &fileInfo) != 0) return 1;
    if (fileInfo.st_gid != folderInfo.st_gid &&
        ::chown(path.c_str(), static_cast<uid_t>(-1), folderInfo.st_gid) != 0) {
        return 1;
    }
    return fileSystem().chmod(path, 0660) == 0 ? 0 : 1;
}

}  // namespace velmo
