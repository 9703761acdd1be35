// Network file systems. Several hosts that mount one folder over NFS or SMB do not share the
// locks of its index files reliably, so the menu asks where a shared data folder lies.
#pragma once

#include <optional>
#include <string>

namespace velmo {

// "NFS", "SMB" or "CIFS" for a network file system of that type (statfs f_type); "" for any
// other file system.
std::string networkFileSystemName(long type);

// The statfs type of the file system that holds the path; nothing when it cannot be asked.
std::optional<long> fileSystemType(const std::string& path);

}  // namespace velmo
