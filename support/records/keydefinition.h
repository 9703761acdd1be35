// The keys of an indexed file: which record positions form each key, read from and written to
// the 256-byte index definition.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/records/recordservice.h"

namespace velmo {

struct KeySegment {
    int start = 1;  // 1-based position in the record
    int length = 0;
};

struct KeyDefinition {
    int recordLength = 0;
    // Byte 54 of the block (1 unless VEIDX position 13 is "Y"); 0 lets records share their
    // first key.
    int flag = 1;
    std::vector<std::vector<KeySegment>> keys;
    // Whether records may hold equal first keys, ordered then by record number as the other
    // keys are: as the flag asks of a new index, as its tables were built for an open one.
    bool equalFirstKeys = false;
    // Whether key `key` is held by one record at most.
    bool unique(int key) const { return key == 0 && !equalFirstKeys; }
};

// The definition a block describes; nullopt when the block is malformed (no key, a segment
// outside the record, a record length of 0, the marker bytes missing).
std::optional<KeyDefinition> readIndexDefinition(const IndexDefinition& block);

// The block for a definition; nullopt when the key list does not fit (position 250 or beyond),
// there is no key or the longest key is empty.
std::optional<IndexDefinition> writeIndexDefinition(const KeyDefinition& definition);

// The bytes of key `key` of a record: its segments one after another.
std::string keyOf(const KeyDefinition& definition, int key, std::string_view record);
// The same into `bytes`, reusing its room (for a key taken at every step of a walk).
void keyOf(const KeyDefinition& definition, int key, std::string_view record, std::string& bytes);
// Whether the record holds the key bytes as its key `key` (keyOf without building the key).
bool holdsKey(const KeyDefinition& definition, int key, std::string_view record,
              std::string_view keyBytes);

// True when two records carry the same key `key` (compared in place, nothing copied).
bool sameKey(const KeyDefinition& definition, int key, std::string_view one,
             std::string_view other);

// The search prefix of key `key`: its segments in order up to the first that is all blanks,
// without the blanks it ends with.
std::string searchPrefixOf(const KeyDefinition& definition, int key, std::string_view record);

}  // namespace velmo
