// The check of a file pair: do NAME.DAT and NAME.IDX agree record for record and key for key.
#pragma once

#include <string>
#include <vector>

namespace velmo {

// The disagreements found, one line each; empty when the pair is sound. `base` is the path
// without extension. A pair that cannot be opened gives the one line that says why.
std::vector<std::string> checkFilePair(const std::string& base);

}  // namespace velmo
