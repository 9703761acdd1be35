// The projection factor of the employee report.
#include "programs/hxpstaf/projection.h"

#include "frame/programerror.h"

namespace velmo {

namespace {

// The system's "subscript out of range".
constexpr int OutOfRange = 9;

void checkEntry(int entry) {
    if (entry < 0 || entry > 23) {
        throw ProgramError(OutOfRange, "month " + std::to_string(entry) + " of the run control");
    }
}

}  // namespace

Projection projectYear(int firstMonth, int reportMonth, int year, MonthTables& tables) {
    Projection result;
    const int f = firstMonth;
    int m = reportMonth;
    // The year that holds the agency year's February.
    if (f > 2 && f < m) year += 1;
    if (f == 2 && m == 1) year -= 1;
    result.daysOfYear = year % 4 == 0 ? 366 : 365;
    if (result.daysOfYear == 366) {
        tables.days[2] = 29;
        tables.days[14] = 29;
    }
    if (f > m) m += 12;
    checkEntry(f);
    checkEntry(m);
    for (int entry = f; entry <= m; ++entry) result.daysElapsed += tables.days[entry];
    result.monthName = tables.names[m];
    result.factor = result.daysElapsed > 0 ? static_cast<float>(result.daysOfYear) /
                                                 static_cast<float>(result.daysElapsed)
                                           : 0.0f;
    return result;
}

}  // namespace velmo
