// The projection of the year to date to a full year: the days of the agency's year divided by
// the days elapsed from its first month to the report month.
#pragma once

#include <string>

#include "report/headings.h"

namespace velmo {

struct Projection {
    float factor = 0;
    std::string monthName;  // the heading's name of the report month
    int daysOfYear = 0;
    int daysElapsed = 0;
};

// firstMonth and reportMonth as the run control record holds them, year the last two digits
// of the report year. Makes February hold 29 days in the tables in a leap year. A month that
// the tables cannot hold is a program error.
Projection projectYear(int firstMonth, int reportMonth, int year, MonthTables& tables);

}  // namespace velmo
