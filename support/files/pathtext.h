// A path shown in a message of fixed room: a long path gives up its beginning, for which "..."
// stands, since its end names the file.
#pragma once

#include <cstddef>
#include <string>

namespace velmo {

// The path in at most `room` characters (nothing when the room cannot hold "..." and more).
std::string pathWithin(const std::string& path, std::size_t room);

}  // namespace velmo
