// The options that every executable answers itself.
#include "support/commandline.h"

#include <iostream>

namespace velmo {

std::string versionLine(const std::string& name) {
    return name + " (" VELMO_PACKAGE ") " VELMO_VERSION;
}

std::optional<int> answerCommandLine(int argc, char** argv, const CommandLine& command) {
    if (argc < 2) return std::nullopt;
    // Only the first argument is looked at: `--help` placed after another argument is not answered
    // here.
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        std::cout << command.usage;
        return 0;
    }
    if (first == "--version") {
        std::cout << versionLine(command.name) << '\n';
        return 0;
    }
    // This comes after both options, so that an executable with arguments of its own still answers
    // them and gets everything else back unanswered.
    if (command.takesArguments) return std::nullopt;
    std::cerr << command.name << ": unknown argument " << first << '\n' << command.usage;
    return 2;
}

}  // namespace velmo
