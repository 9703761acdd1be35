// Reading the reindex request file.
#include "frame/reindexrequest.h"

#include <sstream>

#include "frame/programerror.h"
#include "frame/run.h"

namespace velmo {

// One bad line refuses the whole request, and the names read before it are not returned.
std::vector<std::string> readReindexRequest(std::string_view text) {
    std::vector<std::string> names;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        // For "  THMASTER\r" first is 2 and the last kept position 9, so 9 - 2 + 1 = 8 characters
        // remain.
        const std::string base = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        if (!isProgramName(base)) throw ProgramError(230, "not a file base name: " + base);
        names.push_back(base);
    }
    return names;
}

}  // namespace velmo
