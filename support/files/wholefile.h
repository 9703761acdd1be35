// Plain files read or written whole through the file-system seam: control files, instruction
// files and journals that are small enough to hold in memory.
#pragma once

#include <string>

namespace velmo {

// Reads the file into text; 0 when done, else the errno of the failure.
int readWholeFile(const std::string& path, std::string& text);

// Creates the file anew (replacing an old one) with the text; with durable set the file is
// synced before it is closed. 0 when done, else the errno of the failure.
int writeWholeFile(const std::string& path, const std::string& text, bool durable);

// Copies a file to a temporary name beside the destination, syncs it and renames it into
// place, so that the destination is either the old file or the whole copy. 0 or the errno.
int copyFileSafely(const std::string& source, const std::string& destination);

}  // namespace velmo
