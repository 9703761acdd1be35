// What a program of the system answers to --help and --version. The programs start one another
// with the hand-over area, so a program's usage says who starts it rather than what to type.
#pragma once

#include <optional>
#include <string>

namespace velmo {

struct ProgramUsage {
    std::string name;     // HXUYREND
    std::string purpose;  // one line: what the program does
    std::string startedBy = "the menu (VELMENU) starts it";
};

// The status to exit with when the command line was answered (--help, --version, or an
// argument the program does not take); nothing when the program goes on with its start.
std::optional<int> answerProgramCommandLine(int argc, char** argv, const ProgramUsage& usage);

}  // namespace velmo
