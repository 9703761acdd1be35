// --help and --version, answered alike by every executable of the system: the usage or the
// version on standard output and status 0, before a screen is drawn or a file is touched.
#pragma once

#include <optional>
#include <string>

namespace velmo {

struct CommandLine {
    std::string name;   // the executable's name, as a person types it
    std::string usage;  // the whole usage text, each line ending in a line end
    // Whether the executable takes arguments of its own; one that takes none refuses any
    // other argument than the two options (usage on standard error, status 2).
    bool takesArguments = false;
};

// The status to exit with when the command line was answered here; nothing when the executable
// goes on with its own work.
std::optional<int> answerCommandLine(int argc, char** argv, const CommandLine& command);

// "NAME (velmo) VERSION": what --version prints.
std::string versionLine(const std::string& name);

}  // namespace velmo
