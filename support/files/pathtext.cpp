// Paths shortened to fit a message.
#include "support/files/pathtext.h"

namespace velmo {

std::string pathWithin(const std::string& path, std::size_t room) {
    if (path.size() <= room) return path;
    return room > 3 ? "..." + path.substr(path.size() - room + 3) : "";
}

}  // namespace velmo
