// The next-field computation: which field the cursor goes to after a field is left.
#pragma once

#include <cstdint>

#include "support/fields/fieldtype.h"

namespace velmo {

// How a field was left (the line editor's move codes).
namespace move {
constexpr int Forward = 0;
constexpr int Back = 1;       // to the previous field
constexpr int Up = 2;         // to the nearest earlier field on a row above, on the same page
constexpr int Completed = 3;  // F9
constexpr int PageDown = 4;
constexpr int PageUp = 5;
constexpr int NextRow = 6;
constexpr int Stay = -1;
}  // namespace move

struct FieldLayout {
    int fieldCount = 0;
    const PerField<int16_t>& types;
    const PerField<int16_t>& rows;
    const PerField<int16_t>& pages;
};

// The entry order: field after field, except that with the date order of code 0 the Day field
// at monthPosition + 1 comes before the Month field at monthPosition.
int firstField(unsigned char dateOrder, int monthPosition, const FieldLayout& layout);

// The field to go to from `field`. Forward moves (0, 3, 4, 6) take the next field in entry
// order, in search entry only fields that the operator enters; past the last field the answer
// is fieldCount + 1, which ends the entry. Backward moves go only to fields that the operator
// enters: 1 to the previous one, 2 to the nearest previous one on an earlier row of the same page
// (else as 1),
// 5 to the first one of the page before (of the current page on page 0); with none there the
// field stays. A field that was refused (status not 0) is left only by a backward move.
int nextField(int16_t status, int moveCode, unsigned char dateOrder, int field, int monthPosition,
              int page, bool searchEntry, const FieldLayout& layout);

}  // namespace velmo
