// The key definition given on the command line: --length L --key S:L[+S:L...][,S:L...], where
// ',' separates keys and '+' the segments of one key (S the 1-based start, L the length), and
// --equal-keys, with which records may share the first key too.
#pragma once

#include <string>

#include "support/records/recordservice.h"

namespace velmo {

// The index definition for a record length and key text; throws std::invalid_argument with a
// message naming what is wrong.
IndexDefinition definitionFromKeySpec(const std::string& length, const std::string& keys,
                                      bool equalFirstKeys = false);

}  // namespace velmo
