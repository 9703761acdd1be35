// Fuzz target: index definitions, as a VEIDX record describes one and as the 256-byte block
// holds it (in the hand-over file and in NAME.IDX). Any record gives a block that reads back
// with the record's length, or none; any block reads as a definition whose keys lie in the
// record, or as none.
#include "frame/indexdefinition.h"

#include <cstring>

#include "support/records/keydefinition.h"
#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

namespace {

void requireInRecord(const KeyDefinition& definition) {
    fuzz::require(definition.recordLength > 0 && !definition.keys.empty(),
                  "a definition has a record length and a key");
    for (const auto& key : definition.keys) {
        for (const KeySegment& segment : key) {
            fuzz::require(segment.start >= 1 && segment.length >= 0 &&
                              segment.start + segment.length - 1 <= definition.recordLength,
                          "every key segment lies in the record");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto block = buildIndexDefinition(fuzz::textOf(data, size))) {
        const auto definition = readIndexDefinition(*block);
        fuzz::require(definition.has_value(), "a block built from a VEIDX record reads back");
        requireInRecord(*definition);
    }
    IndexDefinition block{};
    std::memcpy(block.data(), data, std::min(size, block.size()));
    if (const auto definition = readIndexDefinition(block)) requireInRecord(*definition);
    return 0;
}
