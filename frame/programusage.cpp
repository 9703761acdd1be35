// The usage of the programs that other programs of the system start.
#include "frame/programusage.h"

#include "support/commandline.h"

namespace velmo {

namespace {

std::string usageText(const ProgramUsage& usage) {
    return "Usage: " + usage.name + " [--help | --version]\n" + usage.purpose + "\n" +
           "It runs only when " + usage.startedBy + ", never on its own.\n" +
           "Start the menu with VELMENU INSTALLATION-FILE (see man VELMENU).\n"
           "  --help     shows this text\n"
           "  --version  shows the version\n";
}

}  // namespace

std::optional<int> answerProgramCommandLine(int argc, char** argv, const ProgramUsage& usage) {
    return answerCommandLine(argc, argv, CommandLine{usage.name, usageText(usage)});
}

}  // namespace velmo
