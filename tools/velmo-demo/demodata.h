// The demo data set: every file the module reads or writes, filled with a small agency's
// believable figures, written through the record service.
#pragma once

#include <string>

namespace velmo {

// Writes the data files into the data folder (with its trailing slash); false and a message on
// standard error when a file cannot be written.
bool writeDemoData(const std::string& dataPath);

}  // namespace velmo
