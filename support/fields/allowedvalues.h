// The allowed-values list of a field in the form the membership test searches: every permitted
// value followed by the character of code 0.
#pragma once

#include <string>

#include "support/fields/fieldtype.h"

namespace velmo {

// Rewrites allowed(field), the permitted values written one after another, each of the field's
// length; a last value that falls short is filled with blanks.
void prepareAllowedValues(PerField<std::string>& allowed, const PerField<int16_t>& lengths,
                          int field);

// Whether the value is one of a prepared list (an empty list allows every value).
bool isAllowedValue(const std::string& prepared, const std::string& value);

}  // namespace velmo
