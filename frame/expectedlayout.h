// The layout a program expects of a file: the record length and keys of its VEIDX entry, read
// once per data folder. A pair whose index was built with another layout (the same number of
// records, other keys) would give wrong results without any error, so opening it is refused.
#pragma once

#include <optional>
#include <string>

#include "support/files/filenumbers.h"
#include "support/records/keydefinition.h"

namespace velmo {

// The layout of the file `name` from the VEIDX pair of the data folder; nullopt when the folder
// has no VEIDX, VEIDX has no usable entry for the name, or the name is VEIDX itself. VEIDX is
// read with a number of the caller's table of file numbers.
std::optional<KeyDefinition> expectedLayout(const std::string& dataPath, const std::string& name,
                                            FileNumberTable* numbers);

// True when both have the same record length and the same keys.
bool sameLayout(const KeyDefinition& stored, const KeyDefinition& expected);

// The words of a refusal, naming both layouts.
std::string layoutMismatch(const std::string& name, const KeyDefinition& stored,
                           const KeyDefinition& expected);

}  // namespace velmo
