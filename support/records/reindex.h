// Rebuilding NAME.IDX from NAME.DAT and the file's index definition: how old data files are
// taken over, and how a damaged index is mended.
#pragma once

#include <string>

#include "support/records/recordservice.h"

namespace velmo {

// Replaces the index of `base` (path without extension) by one built from every slot of the
// data file; all-zero slots become free slots. Throws RecordError (230 for a data file that does
// not fit the definition or holds one key 0 twice); the old index stays when it fails.
// Returns the number of live records.
long rebuildIndex(const std::string& base, const IndexDefinition& block);

}  // namespace velmo
