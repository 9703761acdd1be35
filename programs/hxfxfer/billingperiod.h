// PBTRCTL.DAT, the production billing module's closed month: its month and year texts.
#pragma once

#include <string>

namespace velmo {

struct BillingPeriod {
    std::string monthText;  // as read, without the blanks around it
    std::string yearText;   // as read, without the blanks around it
    // The month, when the texts name a closed month (one or two digits 1 to 12, and a year of
    // two or four digits); 0 otherwise.
    int month = 0;
};

// Reads the first two comma-separated fields of the file. A file that cannot be read raises the
// system's error for it; a file that ends before its second field raises error 62.
BillingPeriod readBillingPeriod(const std::string& path);

// The value of a number text rounded to an integer, or 0 when it lies far outside any month.
int roundedValue(const std::string& text);

}  // namespace velmo
