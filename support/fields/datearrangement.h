// The date arrangement for installations that write the day before the month: the columns of a
// month field and the day field after it are exchanged, so that the day is shown first.
#pragma once

#include "support/fields/fieldtype.h"

namespace velmo {

// monthPosition and dayPosition are field numbers; the columns are changed only when those
// fields are a Month and a Day field and the month stands to the left of the day.
void arrangeDates(int monthPosition, int dayPosition, int fieldCount,
                  const PerField<int16_t>& types, PerField<int16_t>& columns);

}  // namespace velmo
