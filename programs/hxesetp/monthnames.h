// The names of the months as the run control editor shows them beside a month number.
#pragma once

#include <string>

namespace velmo {

// The nine-character name of month m ("July     "); month 0 is nine blanks. A value outside
// 0-12, as a damaged record may hold, has no name: "".
std::string monthName(int month);

}  // namespace velmo
