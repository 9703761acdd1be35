// The search services of the data-entry screens: the criteria service, which turns entered
// search values into the values a record is compared with, the record test, and the search step,
// which chooses the file operation of each step and lets the operator stop with Esc.
#pragma once

#include <cstdint>
#include <string>

#include "support/fields/fieldtype.h"

namespace velmo {

// SearchDirection: where the next step of a search goes.
namespace direction {
constexpr int FromFirst = 1, Forward = 2, Backward = 3, FromLast = 4, AtSearchKey = 5;
}

// SearchState: how a search stands.
namespace searchstate {
constexpr int Searching = 0, Found = 1, NotFound = 2, Stopped = 3;
}

// Criterion i is "" for a blank field, else the entered value in capitals without the blanks
// around it.
void setSearchCriteria(int fieldCount, const PerField<std::string>& values,
                       PerField<std::string>& criteria);

// A record matches when every criterion that is not empty equals its field's value or occurs
// in the value turned into capitals.
bool matchesCriteria(int fieldCount, const PerField<std::string>& criteria,
                     const PerField<std::string>& values);

// The keyboard is looked at once every this many steps of a search: often enough for Esc to
// stop at once, seldom enough to cost nothing beside the reads.
constexpr int StepsBetweenKeyLooks = 64;

// One step of a search (`steps` counts them from 0 at the start of the search): looks at the
// keyboard every StepsBetweenKeyLooks steps, and when Esc is waiting sets the state to Stopped
// and gives 0 (no operation). Otherwise gives the operation of the step: the first record not
// below the search key (AtSearchKey), the next, the previous, the first or the last record; a
// starting direction then becomes the one that continues it.
int16_t searchStepOperation(int& direction, int& state, int& steps);

}  // namespace velmo
