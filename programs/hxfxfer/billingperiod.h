// PBTRCTL.DAT, the production billing module's closed month: its month and year texts.
#pragma once

#include <string>

namespace velmo {

struct BillingPeriod {
    std::string monthText;  // as read
    std::string yearText;   // as read
    int month = 0;          // the month text's value rounded to an integer
};

// Reads the first two comma-separated fields of the file. A file that cannot be read raises the
// system's error for it; a file that ends before its second field raises error 62.
BillingPeriod readBillingPeriod(const std::string& path);

// The value of a number text rounded to an integer, or 0 when it lies far outside any month.
int roundedValue(const std::string& text);

}  // namespace velmo
