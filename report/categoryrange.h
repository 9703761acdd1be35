// The billing categories the reports print: the range in use from the production billing
// control file, and a category number as the files hold it.
#pragma once

#include <string>

#include "frame/recordfile.h"

namespace velmo {

struct CategoryRange {
    int lowest = 0;
    int highest = 0;
};

// Opens PBCONTRL, reads its first record and closes it again. Without the file (the production
// billing module not installed) the range is 0..0.
CategoryRange readCategoryRange(Program& program, RecordFileLayer& layer, FileSlot& billingControl);

// Three digits with leading zeros ("007").
std::string categoryCode(int number);

}  // namespace velmo
