// File numbers: the table of numbers in use (FileOpen of the hand-over area) and the free-number
// service. The record service takes a number for each file it opens; programs take one for each
// plain file (report, work, printer) and clear its entry when they close it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmo {

// Entry n is non-zero while number n is in use; entry 0 is unused.
using FileNumberTable = std::vector<int16_t>;
constexpr int HighestFileNumber = 255;

// The first number from `first` on whose entry is 0, marked as in use; status 0 when found,
// 1 when every number is taken (the number is then 0).
int freeFileNumber(FileNumberTable& table, int first, int16_t& status);

// Clears the entry of a number that is closed.
void releaseFileNumber(FileNumberTable& table, int number);

}  // namespace velmo
