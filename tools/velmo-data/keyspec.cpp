// Reading the key definition of the command line.
#include "keyspec.h"

#include <charconv>
#include <stdexcept>
#include <vector>

#include "support/records/keydefinition.h"

namespace velmo {

namespace {

// Empty parts are kept and the result has at least one part, so "1:5,,9:2" split at ',' gives
// three parts with the middle one empty. An empty key or segment therefore reaches the
// START:LENGTH check and is refused there instead of being dropped.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// The comparison with the end of the text refuses trailing characters such as "12x", since
// from_chars stops at the first character it cannot use and reports success. A number too large
// for an int comes back as an error, and "0" or "-3" parse but fail the test for below 1.
int positiveNumber(const std::string& text, const std::string& what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1)
        throw std::invalid_argument(what + " \"" + text + "\" is not a positive number");
    return value;
}

}  // namespace

IndexDefinition definitionFromKeySpec(const std::string& length, const std::string& keys,
                                      bool equalFirstKeys) {
    KeyDefinition definition;
    definition.flag = equalFirstKeys ? 0 : 1;
    definition.recordLength = positiveNumber(length, "record length");
    if (definition.recordLength > 32767)
        throw std::invalid_argument("record length " + length + " is above 32767");
    for (const std::string& key : split(keys, ',')) {
        std::vector<KeySegment> segments;
        for (const std::string& segment : split(key, '+')) {
            const std::vector<std::string> parts = split(segment, ':');
            if (parts.size() != 2)
                throw std::invalid_argument("key segment \"" + segment + "\" is not START:LENGTH");
            const KeySegment read{positiveNumber(parts[0], "key start"),
                                  positiveNumber(parts[1], "key length")};
            // The start is 1-based, so a segment's last byte is start + length - 1. With a record
            // length of 80, "71:10" ends at byte 80 and passes, while "72:10" ends at 81 and is
            // refused.
            if (read.start + read.length - 1 > definition.recordLength)
                throw std::invalid_argument("key segment \"" + segment +
                                            "\" goes beyond the record length " + length);
            segments.push_back(read);
        }
        // Keys keep the order in which they are written: "1:5+10:3,6:4" makes key 0 of two
        // segments and key 1 of one.
        definition.keys.push_back(std::move(segments));
    }
    const std::optional<IndexDefinition> block = writeIndexDefinition(definition);
    if (!block) throw std::invalid_argument("the keys do not fit into an index definition");
    return *block;
}

}  // namespace velmo
