// The 256-byte index definition that operation 14 builds a new file from, made from the file's
// record in VEIDX (record length, flag and the key list as a stream of four-digit numbers).
#pragma once

#include <optional>
#include <string_view>

#include "support/records/recordservice.h"

namespace velmo {

// The error a program raises when the definition cannot be built.
constexpr int IndexDefinitionError = 244;

// The definition for a VEIDX record; nullopt (the caller raises 244) when its key list needs
// position 250 or beyond, holds no key, or its longest key is 0.
std::optional<IndexDefinition> buildIndexDefinition(std::string_view indexControlRecord);

}  // namespace velmo
