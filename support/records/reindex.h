// Rebuilding NAME.IDX from NAME.DAT and the file's index definition: how old data files are
// taken over, and how a damaged index is mended.
#pragma once

#include <string>

#include "support/records/keydefinition.h"
#include "support/records/recordservice.h"

namespace velmo {

// The definition that the index of `base` holds, and its block, after the recovery that every
// open does (what a process that died left in the pair is put right first).
KeyDefinition storedDefinition(const std::string& base, IndexDefinition& block);

// Replaces the index of `base` (path without extension) by one built from every slot of the
// data file; all-zero slots become free slots. The records of a write that died after its
// commit go into the data file first. Throws RecordError (230 for a data file that does
// not fit the definition or holds one key 0 twice); the old index stays when it fails.
// Returns the number of live records.
long rebuildIndex(const std::string& base, const IndexDefinition& block);

}  // namespace velmo
