// Reading and writing the 256-byte index definition, and forming keys from records.
#include "support/records/keydefinition.h"

#include <algorithm>

namespace velmo {

namespace {

// 0-based offsets of the block's fields.
constexpr size_t LongestKeyAt = 5, MarkerAt = 49, RecordLengthAt = 51, FlagAt = 53, KeysAt = 54,
                 KeysEnd = 249, TrailerAt = 253;

// Low byte first: the bytes 44 and 1 give 44 + 256 = 300. The result lies between 0 and 65535.
int word(const IndexDefinition& block, size_t at) {
    return block[at] | (block[at + 1] << 8);
}
void putWord(IndexDefinition& block, size_t at, int value) {
    block[at] = static_cast<unsigned char>(value & 0xFF);
    block[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// The full length by the definition; a key that keyOf forms from a short record can be shorter.
int keyLength(const std::vector<KeySegment>& segments) {
    int total = 0;
    for (const KeySegment& segment : segments) total += segment.length;
    return total;
}

// Segment starts count from 1. A record that ends early gives a shorter piece, or an empty one:
// start 5, length 4 in a record of 6 bytes gives its last 2. The piece points into the record, so
// it must not outlive it.
inline std::string_view segmentOf(const KeySegment& segment, std::string_view record) {
    const size_t from = static_cast<size_t>(segment.start - 1);
    if (from >= record.size()) return {};
    return {record.data() + from,
            std::min(static_cast<size_t>(segment.length), record.size() - from)};
}

}  // namespace

std::optional<KeyDefinition> readIndexDefinition(const IndexDefinition& block) {
    // The four fixed bytes that writeIndexDefinition sets must match before any other field is
    // read.
    if (block[MarkerAt] != 176 || block[MarkerAt + 1] != 1 || block[TrailerAt] != 2 ||
        block[TrailerAt + 1] != 253)
        return std::nullopt;
    KeyDefinition definition;
    definition.recordLength = word(block, RecordLengthAt);
    definition.flag = block[FlagAt];
    definition.equalFirstKeys = definition.flag == 0;
    if (definition.recordLength <= 0) return std::nullopt;
    size_t at = KeysAt;
    // Each key is a count byte followed by three bytes a segment: two for the start, one for the
    // length. A key of 2 segments at 54 fills 54 to 60, and the next count is at 61. A zero count
    // ends the list, as does the end of the area.
    while (at < KeysEnd && block[at] != 0) {
        const int count = block[at++];
        // Checked before the segments are read: from 55, 64 segments end at 247 and fit, while 65
        // would end at 250.
        if (at + 3 * static_cast<size_t>(count) > KeysEnd) return std::nullopt;
        std::vector<KeySegment> segments;
        for (int i = 0; i < count; ++i, at += 3) {
            KeySegment segment{word(block, at), block[at + 2]};
            // With a record length of 100, a segment at 98 may have 3 bytes but not 4.
            if (segment.start < 1 || segment.length < 1 ||
                segment.start + segment.length - 1 > definition.recordLength)
                return std::nullopt;
            segments.push_back(segment);
        }
        definition.keys.push_back(std::move(segments));
    }
    if (definition.keys.empty()) return std::nullopt;
    return definition;
}

std::optional<IndexDefinition> writeIndexDefinition(const KeyDefinition& definition) {
    // Zeroed, so the byte after the last key reads as the count that ends the list.
    IndexDefinition block{};
    int longest = 0;
    size_t at = KeysAt;
    for (const auto& segments : definition.keys) {
        // A count of 0 would end the list for the reader, and one above 255 does not fit its byte.
        if (segments.empty() || segments.size() > 255) return std::nullopt;
        if (at + 1 + 3 * segments.size() > KeysEnd) return std::nullopt;
        block[at++] = static_cast<unsigned char>(segments.size());
        for (const KeySegment& segment : segments) {
            if (segment.start < 0 || segment.start > 0xFFFF || segment.length < 0 ||
                segment.length > 255)
                return std::nullopt;
            putWord(block, at, segment.start);
            block[at + 2] = static_cast<unsigned char>(segment.length);
            at += 3;
        }
        longest = std::max(longest, keyLength(segments));
    }
    if (definition.keys.empty() || longest == 0) return std::nullopt;
    // One more than the longest key: keys of 4 + 3 and of 5 bytes store 8. readIndexDefinition
    // does not read this field.
    putWord(block, LongestKeyAt, longest + 1);
    block[MarkerAt] = 176;
    block[MarkerAt + 1] = 1;
    putWord(block, RecordLengthAt, definition.recordLength);
    // Only the flag is stored; the reader derives equalFirstKeys from it.
    block[FlagAt] = static_cast<unsigned char>(definition.flag);
    block[TrailerAt] = 2;
    block[TrailerAt + 1] = 253;
    return block;
}

std::string keyOf(const KeyDefinition& definition, int key, std::string_view record) {
    std::string bytes;
    keyOf(definition, key, record, bytes);
    return bytes;
}

// Adds up the pieces first, then copies them one after another into the string, whose old contents
// are lost. The record must therefore not be a view of that same string. A key number out of range
// throws from at().
void keyOf(const KeyDefinition& definition, int key, std::string_view record, std::string& bytes) {
    const std::vector<KeySegment>& segments = definition.keys.at(static_cast<size_t>(key));
    size_t length = 0;
    for (const KeySegment& segment : segments) length += segmentOf(segment, record).size();
    // The key of the last record most often has this one's length: its room is kept as it is.
    if (bytes.size() != length) bytes.resize(length);
    char* to = bytes.data();
    for (const KeySegment& segment : segments) {
        const std::string_view piece = segmentOf(segment, record);
        to = std::copy_n(piece.data(), piece.size(), to);
    }
}

// Gives the answer of comparing with keyOf, but builds no key: each piece must match the front of
// keyBytes, which is then cut off the local view.
bool holdsKey(const KeyDefinition& definition, int key, std::string_view record,
              std::string_view keyBytes) {
    for (const KeySegment& segment : definition.keys.at(static_cast<size_t>(key))) {
        const std::string_view piece = segmentOf(segment, record);
        // Compared byte by byte: a key's pieces are a few bytes, checked at every read.
        if (keyBytes.size() < piece.size()) return false;
        for (size_t at = 0; at < piece.size(); ++at)
            if (piece[at] != keyBytes[at]) return false;
        keyBytes.remove_prefix(piece.size());
    }
    // Bytes left over mean that the key sought is longer than the record's.
    return keyBytes.empty();
}

// Stops at the first segment that differs, without forming either key.
bool sameKey(const KeyDefinition& definition, int key, std::string_view one,
             std::string_view other) {
    for (const KeySegment& segment : definition.keys.at(static_cast<size_t>(key)))
        if (segmentOf(segment, one) != segmentOf(segment, other)) return false;
    return true;
}

// Joins segments up to the first blank one; later ones are ignored even when filled, since a
// prefix can have no gap. With two segments of 3, "AB " and "C  " give "AB C": the blank inside
// stays and those at the end go.
std::string searchPrefixOf(const KeyDefinition& definition, int key, std::string_view record) {
    std::string prefix;
    for (const KeySegment& segment : definition.keys.at(static_cast<size_t>(key))) {
        const std::string_view bytes = segmentOf(segment, record);
        // An empty piece, from a record too short, counts as blank too. If the first segment is
        // blank the prefix stays empty.
        if (bytes.find_first_not_of(' ') == std::string_view::npos) break;
        prefix += bytes;
    }
    // A segment that spans several fields (the master's key is one segment of five codes) ends
    // with the blanks of the fields left empty: they are no part of what was typed.
    prefix.erase(prefix.find_last_not_of(' ') + 1);
    return prefix;
}

}  // namespace velmo
