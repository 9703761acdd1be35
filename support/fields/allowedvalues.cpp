// Preparation of allowed-values lists and their membership test.
#include "support/fields/allowedvalues.h"

namespace velmo {

// Turns a run of fixed-length values into entries that each end in code 0, which isAllowedValue
// then searches for. With length 2, "ABCDE" becomes AB, CD and "E ", each with its terminator.
// Prepare a list only once, since a second pass would cut up the terminators too.
void prepareAllowedValues(PerField<std::string>& allowed, const PerField<int16_t>& lengths,
                          int field) {
    const std::string values = allowed[field];
    const std::size_t length = lengths[field] > 0 ? static_cast<std::size_t>(lengths[field]) : 1;
    std::string prepared;
    for (std::size_t at = 0; at < values.size(); at += length) {
        std::string value = values.substr(at, length);
        value.resize(length, ' ');
        prepared += value;
        prepared += '\0';
    }
    allowed[field] = prepared;
}

bool isAllowedValue(const std::string& prepared, const std::string& value) {
    if (prepared.empty()) return true;
    return prepared.find(value + '\0') != std::string::npos;
}

}  // namespace velmo
