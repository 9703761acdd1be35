// The search services of the data-entry screens: the criteria service, which turns entered
// search values into the values a record is compared with, the record test, and the search step,
// which chooses the file operation of each step and lets the operator stop with Esc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// The record test of a search, made once for the search from its criteria and the fields'
// lengths: it tests a record where it lies, its fields back to back in field order from its
// first byte, without laying it over the fields. A record matches when every criterion that is
// not empty equals its field's value or occurs in the value turned into capitals.
class RecordTest {
  public:
    RecordTest(int fieldCount, const PerField<std::string>& criteria,
               const PerField<int16_t>& lengths);

    // A field that reaches past the record's end reads as blanks there, as it does when the
    // record is laid over the fields.
    bool matches(std::string_view record) const;

  private:
    struct Criterion {
        std::size_t at = 0, length = 0;
        std::string wanted;
    };
    bool matchesWhole(std::string_view record) const;

    PerField<Criterion> criteria_{};
    int count_ = 0;
    std::size_t fieldsLength_ = 0;  // the fields back to back
};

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
