// The installation file of the menu (velmo.conf): readable "Key = value" lines that say where
// the data lie, which station this is, the colours, the printer and the installed programs.
// The file is UTF-8; its values are converted to the programs' code page 437.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "frame/handover.h"

namespace velmo {

struct Installation {
    std::string path;      // the installation file itself
    std::string dataPath;  // with its trailing slash
    int dataPathLine = 0;  // the line that set it; 0 for the default
    std::string station = "001";
    int networkMode = 0;
    int networkModeLine = 0;  // the line that set it
    // The administrator accepts a shared data folder on a network file system (NFS, SMB).
    bool networkFileSystemAccepted = false;
    std::string company;
    int heading[2] = {15, 1}, border = 9, normal[2] = {7, 0}, field[2] = {14, 1},
        message[2] = {15, 0}, prompt[2] = {11, 0};
    int dateOrder = 0;
    int cursorLines[2] = {6, 7};  // start, stop
    bool billingInstalled = true, historyInstalled = true, hints = true;
    std::string helpDisplayMode = "2";
    std::string entryKeys;  // ParamBlock 174-177, as codes
    std::string printerDevice;
    std::map<std::string, std::string> texts;  // printer and error texts by member name
    std::set<std::string> installed;           // program names
};

class InstallationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads and checks the installation file, the data folder it names included (it must be there,
// and in network mode not on a network file system unless the file accepts that);
// InstallationError names the line and the reason of the first fault.
Installation readInstallation(const std::string& path);

// Fills every member of the hand-over area that the menu provides, keeping the rest.
void fillHandOver(const Installation& installation, HandOverArea& area);

}  // namespace velmo
