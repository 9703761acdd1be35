// The room for open files that a program asks of the operating system when it needs more files
// open at once than a process is granted by default, and gives back before the next program
// starts (which would otherwise inherit it). On this system the room is the process's soft
// limit of open files: a request raises it to at least the number asked for (as far as the
// hard limit allows), and giving back restores the limit found before the first request.
#pragma once

#include <cstdint>

namespace velmo {

namespace fileroom {
constexpr int16_t Done = 0;
constexpr int16_t SystemTooOld = 1;  // the operating system grants no room
constexpr int16_t BadCount = 2;      // the number is neither 0 nor in 20..255
constexpr int16_t NothingToGiveBack = 3;
}  // namespace fileroom

// Room for `count` open files (20..255), or 0 to give the room back. Returns the status; the
// programs do not act on it.
int16_t requestFileRoom(int count);

}  // namespace velmo
