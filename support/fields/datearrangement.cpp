// The date arrangement.
#include "support/fields/datearrangement.h"

#include <utility>

namespace velmo {

void arrangeDates(int monthPosition, int dayPosition, int fieldCount,
                  const PerField<int16_t>& types, PerField<int16_t>& columns) {
    const auto inTable = [&](int field) { return field >= 1 && field <= fieldCount; };
    // Both positions are used as array indexes in the tests and the exchange that follow, so a
    // position outside the fields in use must end the call here.
    if (!inTable(monthPosition) || !inTable(dayPosition)) return;
    if (types[monthPosition] != Month || types[dayPosition] != Day) return;
    // Once exchanged the test fails, so a second call changes nothing: columns 10 and 14 become 14
    // and 10.
    if (columns[monthPosition] < columns[dayPosition])
        std::swap(columns[monthPosition], columns[dayPosition]);
}

}  // namespace velmo
