// Rebuilding a file's index from its data file for a program: the index definition is the one
// last built into the hand-over area (from the file's VEIDX record).
#pragma once

#include <string>

#include "frame/program.h"

namespace velmo {

// Replaces DataPath + NAME.IDX by an index built from every record of NAME.DAT; a failure is a
// program error (230 for a data file that does not fit the definition). Gives the record count.
long rebuildFromData(Program& program, const std::string& name);

// Whether the file exists and holds at least one byte.
bool holdsRecords(const std::string& path);

}  // namespace velmo
