// The reindex request file "HXUCHECK." + station: the base names of the files whose indexes the
// product's reindex program rebuilds, one a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The names of a request's text: one base name a line (letters and digits, at most eight),
// blanks around it and empty lines ignored. Error 230 (ProgramError) for a line that is not a
// base name, so that no file outside the data folder is ever touched.
std::vector<std::string> readReindexRequest(std::string_view text);

}  // namespace velmo
