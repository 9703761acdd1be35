// velmo-demo DIR: makes a demo installation in DIR: the installation file of the menu, a printer
// folder and the data files, so that a person can start the menu and try the programs. DIR must
// be a new or empty folder: the demo data never replace files that are already there.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "support/commandline.h"
#include "support/files/filesystem.h"
#include "support/files/wholefile.h"
#include "tools/velmo-demo/demodata.h"

namespace {

// Makes a demo installation in one folder, going from checks that change nothing to steps that
// write. The argument must name a folder that is new or empty; then come the folder and its
// printer folder, the installation file from the template below, and the data files through
// writeDemoData. The folder's absolute path, with a slash at its end, replaces each {DATA} in the
// template and is also what writeDemoData receives. The exit status is 2 for a wrong command line,
// 1 when a step fails and 0 when the installation is complete.
const char* const installationText = R"(# Installation of the Time History module for one station.
# Key = value lines in UTF-8; texts may also hold \xHH for any byte of code page 437.

# Where the data files lie (default: the folder of this file).
DataPath = {DATA}
Station = 001
# 0 = single user; 1 = the data files are shared by several stations.
NetworkMode = 0
Company = Harbour Lane Advertising Ltd.

# Colours as foreground (0-15, 16-31 blinking) and background (0-7).
HeadingColours = 15, 1
BorderColour = 9
NormalColours = 7, 0
FieldColours = 14, 1
MessageColours = 15, 0
PromptColours = 11, 0

# Where printed reports go: the folder {DATA}printer/,
# one file a report (job-YYYYMMDD-HHMMSS-....prn); the screen after a report names its file.
# Instead: a file (appended), |command args (run without a shell), or a CUPS queue:
# cups:QUEUE (landscape), cups:QUEUE condensed, cups: (the default queue).
PrinterDevice = {DATA}printer/
PrinterErrorText = Printer error.  Press <Enter> to go on or <Esc> to stop printing.
PageEjectText = \x0C
PageStartText =
ReportEndText =

# The keys of the entry screens (help, calculator, calculator, list of values), as their codes:
# F1 shows a field's help, F2 opens the calculator, F4 a field's list of values.
EntryKeys = 59, 60, 60, 62

BillingInstalled = yes
HistoryInstalled = yes
Installed = HXEHOUR HXESETP HXPSTAF HXPACCT HXFXFER HXUYREND HXUCHECK HXPJRNL
)";

// Puts by in the place of each mark. The search goes on behind the inserted text, so a folder
// whose own name contains {DATA} does not make it loop for ever. mark must not be empty, as an
// empty text is found everywhere.
std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
        text.replace(at, mark.size(), by);
    }
    return text;
}

const char* const usage =
    "Usage: velmo-demo DIR\n"
    "Makes a demo installation in DIR, a folder that does not exist yet or is empty: the\n"
    "installation file DIR/velmo.conf, a printer folder and the data files. Then start the menu\n"
    "with VELMENU DIR/velmo.conf. See man velmo-demo.\n"
    "  --help     shows this text\n"
    "  --version  shows the version\n";

// A folder that exists already counts as made, which lets an empty DIR through. Only the last part
// of the path is created, so its parent must exist. On failure errno is left for the caller's
// message.
bool makeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0775) == 0 || errno == EEXIST;
}

// Whether the path names nothing yet or an empty folder; errno tells why not when it is not a
// folder or cannot be read.
bool isNewOrEmptyFolder(const std::string& path) {
    DIR* folder = ::opendir(path.c_str());
    // Only a missing path counts as new. Another error, such as a path that names a file, gives
    // false and leaves errno set for main.
    if (!folder) return errno == ENOENT;
    bool empty = true;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // Every folder lists these two entries itself. Other names count as content, hidden files
        // included.
        if (name != "." && name != "..") empty = false;
    }
    ::closedir(folder);
    // main tells a folder in use from one it cannot open by errno, so a value left over from
    // earlier calls must not remain.
    errno = 0;
    return empty;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before the check of the argument, which would refuse --help as an unknown option.
    if (const auto answered = velmo::answerCommandLine(argc, argv, {"velmo-demo", usage, true}))
        return *answered;
    // One folder and no option: a name that starts with "-" is never taken as one.
    const std::string given = argc == 2 ? argv[1] : "";
    // A folder whose name does begin with a dash can be given as ./-name.
    if (argc != 2 || given.empty() || given[0] == '-') {
        if (argc == 2 && !given.empty())
            std::cerr << "velmo-demo: unknown option " << given << "\n";
        std::cerr << usage;
        return 2;
    }
    std::string folder = given;
    // File names are appended directly to this text and to {DATA}, so it must end in a slash.
    if (folder.back() != '/') folder += '/';
    if (!isNewOrEmptyFolder(given)) {
        if (errno != 0) {
            std::cerr << "velmo-demo: cannot use " << given << ": " << std::strerror(errno) << "\n";
        } else {
            std::cerr << "velmo-demo: " << given
                      << " is not empty; the demo data are made only in a new or empty folder.\n"
                      << "To use the data files in it, write the installation file " << folder
                      << "velmo.conf (see docs/installation.md);\n"
                      << "for the demo, name a folder that does not exist yet.\n";
        }
        return 1;
    }
    // The order matters: the printer folder lies inside the first and is not tried when that one
    // fails.
    if (!makeFolder(folder) || !makeFolder(folder + "printer")) {
        std::cerr << "velmo-demo: cannot make " << folder << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    char absolute[4096];
    // realpath needs an existing folder, so this follows makeFolder. An absolute path keeps the
    // installation file valid from whatever directory the menu is started; if it cannot be found,
    // the path as given is used.
    const std::string data =
        ::realpath(folder.c_str(), absolute) ? std::string(absolute) + "/" : folder;

    const std::string configuration = data + "velmo.conf";
    // 0 means success, so the branch is entered only with a failure code, which failureText puts
    // into words.
    if (const int failure = velmo::writeWholeFile(
            configuration, replaced(installationText, "{DATA}", data), false)) {
        std::cerr << "velmo-demo: cannot write " << configuration << ": "
                  << velmo::failureText(failure) << "\n";
        return 1;
    }
    // writeDemoData reports its own failure, so none is printed here. What was written stays in
    // the folder, so a second run needs another folder or this one emptied.
    if (!velmo::writeDemoData(data)) return 1;
    std::cout << "Demo installation made: " << configuration << "\n";
    return 0;
}
