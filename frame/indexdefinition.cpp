// Building the index definition from a VEIDX record.
#include "frame/indexdefinition.h"

#include <cctype>

#include "support/records/keydefinition.h"

namespace velmo {

namespace {

constexpr size_t RecordLengthAt = 8, RecordLengthWidth = 4, FlagAt = 12, KeyStreamAt = 39;
constexpr int KeyStreamNumbers = 80;

// The number a digit field spells: blanks skipped, the first other character ends it.
int numberOf(std::string_view record, size_t at, size_t width) {
    if (at >= record.size()) return 0;
    const std::string_view field = record.substr(at, width);
    int value = 0;
    size_t i = field.find_first_not_of(' ');
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i)
        value = value * 10 + (field[i] - '0');
    return value;
}

}  // namespace

std::optional<IndexDefinition> buildIndexDefinition(std::string_view record) {
    KeyDefinition definition;
    definition.recordLength = numberOf(record, RecordLengthAt, RecordLengthWidth);
    definition.flag = FlagAt < record.size() && record[FlagAt] == 'Y' ? 0 : 1;

    int next = 0;  // index of the next number of the stream
    auto take = [&]() { return numberOf(record, KeyStreamAt + 4 * next++, 4); };
    while (next < KeyStreamNumbers) {
        const int count = take();
        if (count < 1) break;
        std::vector<KeySegment> segments;
        for (int i = 0; i < count; ++i) {
            if (next + 2 > KeyStreamNumbers) return std::nullopt;  // the stream ends in a key
            const int start = take();
            const int length = take();
            segments.push_back({start, length});
        }
        definition.keys.push_back(std::move(segments));
    }
    // A definition that no file could be built from (a record length of 0, a key outside the
    // record) cannot be built either.
    const std::optional<IndexDefinition> block = writeIndexDefinition(definition);
    if (!block || !readIndexDefinition(*block)) return std::nullopt;
    return block;
}

}  // namespace velmo
