// velmo-data: the administrator's and the tests' tool for indexed data files.
//   velmo-data create DIR NAME [--length L --key S:L[+S:L...][,S:L...] [--equal-keys]]
//                              [--replace]
//   velmo-data load DIR NAME FILE
//   velmo-data dump DIR NAME [--key N]
//   velmo-data check DIR NAME
//   velmo-data reindex DIR NAME [--length L --key ... [--equal-keys]]
//   velmo-data export DIR employee-report|client-report [--range FIRST[-LAST]] [--jobs]
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "export.h"
#include "keyspec.h"
#include "support/commandline.h"
#include "support/records/pairhold.h"
#include "support/records/recorderror.h"

namespace velmo {
namespace {

// Kept apart from 1, the status of a failed command or of a check that found problems, so that a
// script can tell a wrong call from trouble with the data.
constexpr int UsageStatus = 2;

const char* const Usage =
    "usage: velmo-data create DIR NAME [--length L --key S:L[+S:L...][,S:L...] [--equal-keys]]\n"
    "                         [--replace]\n"
    "       velmo-data load DIR NAME FILE\n"
    "       velmo-data dump DIR NAME [--key N]\n"
    "       velmo-data check DIR NAME\n"
    "       velmo-data reindex DIR NAME [--length L --key S:L[+S:L...][,S:L...] [--equal-keys]]\n"
    "       velmo-data export DIR employee-report [--range FIRST[-LAST]]\n"
    "       velmo-data export DIR client-report [--range FIRST[-LAST]] [--jobs]\n"
    "Without --length and --key the keys come from NAME's entry in DIR's VEIDX file.\n"
    "The first key is held by one record at most, unless --equal-keys is given.\n"
    "Records are one a line; bytes outside 32..126 and the backslash are written \\xHH.\n"
    "export writes the report's figures as CSV, one row for each line the report prints.\n"
    "See man velmo-data; --help shows this text, --version the version.\n";

// Raised for a wrong command line only. main answers it with the usage text, which it leaves out
// for failures of the files.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Arguments {
    // The command comes first, then its arguments: the folder at 1, the file or report name at 2
    // and, for load, the source file at 3.
    std::vector<std::string> words;
    std::map<std::string, std::string> options;  // --length, --key, --range
    bool replace = false;
    bool jobs = false;
    bool equalKeys = false;  // --equal-keys: records may share the first key
};

// Sorts the command line without knowing the command, so options may stand before, between or
// after the words. Whether an option suits the command is left to run and runExport.
Arguments parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--replace") {
            arguments.replace = true;
        } else if (word == "--jobs") {
            arguments.jobs = true;
        } else if (word == "--equal-keys") {
            arguments.equalKeys = true;
        } else if (word == "--length" || word == "--key" || word == "--range") {
            if (i + 1 == argc) throw UsageError(word + " needs a value");
            // The increment steps over the value, so the loop does not read it again as a word. An
            // option given twice keeps its last value.
            arguments.options[word] = argv[++i];
        } else if (word.starts_with("--")) {
            throw UsageError("unknown option " + word);
        } else {
            arguments.words.push_back(word);
        }
    }
    return arguments;
}

// The definition from --length and --key, or from VEIDX when neither is given.
IndexDefinition definitionOf(const Arguments& arguments) {
    const auto length = arguments.options.find("--length");
    const auto key = arguments.options.find("--key");
    // These two references need at least three words. run checks the count before it calls this.
    const std::string& folder = arguments.words[1];
    const std::string& name = arguments.words[2];
    if (length == arguments.options.end() && key == arguments.options.end()) {
        if (arguments.equalKeys) throw UsageError("--equal-keys goes with --length and --key");
        // Outside the try below, so a missing or unusable VEIDX entry stays a ToolError and ends
        // with status 1, without the usage text.
        return definitionFromIndexControl(folder, name);
    }
    if (length == arguments.options.end() || key == arguments.options.end())
        throw UsageError("--length and --key go together");
    try {
        return definitionFromKeySpec(length->second, key->second, arguments.equalKeys);
    } catch (const std::invalid_argument& error) {
        // A bad length or key text is a mistake on the command line, so it is turned into the
        // error that brings the usage text and status 2.
        throw UsageError(error.what());
    }
}

// For dump, --key holds a single key number instead of a key layout, and 0, the first key, is
// taken when it is absent. Two digits at most keep stoi from overflowing. Whether the file has
// that key is checked in dumpFile, once the stored definition is known.
int keyNumber(const Arguments& arguments) {
    const auto key = arguments.options.find("--key");
    if (key == arguments.options.end()) return 0;
    const std::string& text = key->second;
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("--key \"" + text + "\" is not a key number");
    return std::stoi(text);
}

// export DIR REPORT [--range FIRST[-LAST]] [--jobs], the figures to standard output.
int runExport(const Arguments& arguments) {
    const std::vector<std::string>& words = arguments.words;
    if (words.size() != 3) throw UsageError("export takes 2 arguments");
    for (const auto& [option, value] : arguments.options) {
        if (option != "--range") throw UsageError("export takes no " + option);
    }
    if (arguments.replace) throw UsageError("--replace is for create");
    ExportRequest request{words[1], words[2], {}, {}, arguments.jobs};
    if (const auto range = arguments.options.find("--range"); range != arguments.options.end()) {
        const std::string& text = range->second;
        // Split at the first dash: "12-40" gives first "12" and last "40". Without a dash, find
        // returns npos, substr takes the whole text and last stays empty. "-40" and "12-" are both
        // refused below. With no --range, both codes stay empty, which asks for every code.
        const size_t dash = text.find('-');
        request.first = text.substr(0, dash);
        if (dash != std::string::npos) request.last = text.substr(dash + 1);
        if (request.first.empty() || (dash != std::string::npos && request.last.empty()))
            throw UsageError("--range \"" + text + "\" is not FIRST or FIRST-LAST");
    }
    try {
        return exportFigures(request, std::cout);
    } catch (const ExportRefused& refusal) {
        // An unknown report or a bad code counts as wrong usage. A ToolError from the export
        // itself passes through to main and ends with status 1.
        throw UsageError(refusal.what());
    }
}

// All checks of words and options come before the first command is called, so a refused command
// line leaves the files untouched.
int run(const Arguments& arguments) {
    const std::vector<std::string>& words = arguments.words;
    if (words.empty()) throw UsageError("no command given");
    const std::string& command = words[0];
    // Export leaves first because its options differ: the checks after this refuse --jobs and
    // --range for the other commands.
    if (command == "export") return runExport(arguments);
    if (arguments.jobs) throw UsageError("--jobs is for export");
    if (arguments.options.count("--range")) throw UsageError("--range is for export");
    // The count includes the command word, which is why the message below subtracts one. An
    // unknown command gets 3 here too, but it is refused by name before its count is looked at.
    const size_t wanted = command == "load" ? 4 : 3;
    if (command != "create" && command != "load" && command != "dump" && command != "check" &&
        command != "reindex")
        throw UsageError("unknown command " + command);
    if (words.size() != wanted)
        throw UsageError(command + " takes " + std::to_string(wanted - 1) + " arguments");
    const bool takesDefinition = command == "create" || command == "reindex";
    // dump is let through because it has a --key of its own; its --length is refused separately
    // below.
    if (!takesDefinition && command != "dump" && !arguments.options.empty())
        throw UsageError(command + " takes no options");
    if (!takesDefinition && arguments.equalKeys)
        throw UsageError("--equal-keys is for create and reindex");
    if (command == "dump" && arguments.options.count("--length"))
        throw UsageError("dump takes no --length");
    if (arguments.replace && command != "create") throw UsageError("--replace is for create");

    const std::string& folder = words[1];
    const std::string& name = words[2];
    // definitionOf runs before createFile is entered, so a bad key text or a missing VEIDX entry
    // is reported before an existing pair is emptied by --replace.
    if (command == "create")
        return createFile(folder, name, definitionOf(arguments), arguments.replace);
    if (command == "load") return loadFile(folder, name, words[3]);
    if (command == "dump") return dumpFile(folder, name, keyNumber(arguments), std::cout);
    if (command == "check") return checkFile(folder, name, std::cout);
    // Only reindex is left here, as unknown names were refused above.
    return reindexFile(folder, name, definitionOf(arguments), std::cout);
}

}  // namespace
}  // namespace velmo

int main(int argc, char** argv) {
    // A status returned here ends the program before parse, which would refuse an option such as
    // --help as unknown.
    if (const auto answered =
            velmo::answerCommandLine(argc, argv, {"velmo-data", velmo::Usage, true}))
        return *answered;
    // A write that has to wait for a pair another program holds says so, as a station does.
    velmo::watchHoldWaits({[](const std::string& name, const std::string& holder) {
                               // The notice goes to standard error, because standard output may be
                               // carrying dump's records or export's CSV. std::endl flushes it, so
                               // it shows while the program is still waiting.
                               std::cerr << "velmo-data: waiting for " << name << ": it is held by "
                                         << holder << "." << std::endl;
                           },
                           nullptr, nullptr});
    // Every command's result or failure becomes the exit status here. The usage and tool errors
    // are separate types under runtime_error, so neither handler catches the other's.
    try {
        return velmo::run(velmo::parse(argc, argv));
    } catch (const velmo::UsageError& error) {
        std::cerr << "velmo-data: " << error.what() << '\n' << velmo::Usage;
        return velmo::UsageStatus;
    } catch (const velmo::ToolError& error) {
        std::cerr << "velmo-data: " << error.what() << '\n';
        return 1;
    } catch (const velmo::RecordError& error) {
        // Reached by record errors that no command has turned into a ToolError, as reindexFile
        // does for its own. The number is added here because what() is printed separately from it.
        std::cerr << "velmo-data: error " << error.errorNumber() << ": " << error.what() << '\n';
        return 1;
    }
}
