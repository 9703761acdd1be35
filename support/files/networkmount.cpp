// Which file systems are network mounts, by the type the kernel gives them.
#include "support/files/networkmount.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <cstdint>

namespace velmo {

std::string networkFileSystemName(long type) {
    // The type is a 32-bit magic number, which a signed long may hold as negative.
    switch (static_cast<uint32_t>(type)) {
        case NFS_SUPER_MAGIC:
            return "NFS";
        case SMB_SUPER_MAGIC:
        case SMB2_SUPER_MAGIC:
            return "SMB";
        case CIFS_SUPER_MAGIC:
            return "CIFS";
        default:
            return "";
    }
}

std::optional<long> fileSystemType(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<long>(info.f_type);
}

}  // namespace velmo
