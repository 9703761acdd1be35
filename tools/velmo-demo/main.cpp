// velmo-demo DIR: makes a demo installation in DIR: the installation file of the menu, a printer
// folder and the data files, so that a person can start the menu and try the programs.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/velmo-demo/demodata.h"

namespace {

const char* const installationText = R"(# Installation of the Time History module for one station.
# Key = value lines; texts may hold \xHH for bytes outside the printable range.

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

# Where LPT1: goes: a folder (one file per print job), a file (appended), or |command args.
PrinterDevice = {DATA}printer/
PrinterErrorText = Printer error.  Press <Enter> to go on or <Esc> to stop printing.
PageEjectText = \x0C
PageStartText =
ReportEndText =

BillingInstalled = yes
HistoryInstalled = yes
Installed = HXEHOUR HXESETP HXPSTAF HXPACCT HXFXFER HXUYREND HXUCHECK HXPJRNL
)";

std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
        text.replace(at, mark.size(), by);
    }
    return text;
}

bool makeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0775) == 0 || errno == EEXIST;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: velmo-demo DIR   (makes a demo installation in DIR)\n";
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    if (!makeFolder(folder) || !makeFolder(folder + "printer")) {
        std::cerr << "velmo-demo: cannot make " << folder << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    char absolute[4096];
    const std::string data =
        ::realpath(folder.c_str(), absolute) ? std::string(absolute) + "/" : folder;

    const std::string configuration = data + "velmo.conf";
    std::ofstream out(configuration);
    out << replaced(installationText, "{DATA}", data);
    out.close();
    if (!out) {
        std::cerr << "velmo-demo: cannot write " << configuration << "\n";
        return 1;
    }
    if (!velmo::writeDemoData(data)) return 1;
    std::cout << "Demo installation made: " << configuration << "\n";
    return 0;
}
