// The free-file-number service.
#include "support/files/filenumbers.h"

namespace velmo {

int freeFileNumber(FileNumberTable& table, int first, int16_t& status) {
    // Makes entry 255 exist before the loop reads it; added entries are 0, so their numbers are
    // free.
    if (table.size() < HighestFileNumber + 1) table.resize(HighestFileNumber + 1, 0);
    for (int n = first < 1 ? 1 : first; n <= HighestFileNumber; ++n) {
        if (table[n] == 0) {
            table[n] = -1;
            status = 0;
            return n;
        }
    }
    status = 1;
    return 0;
}

void releaseFileNumber(FileNumberTable& table, int number) {
    // The 0 that freeFileNumber gives when none is free is ignored, like a number outside the
    // table.
    if (number > 0 && static_cast<size_t>(number) < table.size()) table[number] = 0;
}

}  // namespace velmo
