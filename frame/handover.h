// The hand-over area: what one program hands to the next. It lives in a text file (one member a
// line, Member=value) named by VELMO_HANDOVER; members this module does not know are kept.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/files/filenumbers.h"
#include "support/records/recordservice.h"

namespace velmo {

constexpr int ParamBlockLength = 301;

struct HandOverArea {
    std::string StartCode;
    std::string ProgramTitle;
    std::string ProgramName;
    std::string NextProgram;
    std::string ReportOptions;
    std::string PrinterErrorText;
    std::string WriteProtectedText;
    std::string NotReadyText;
    std::string DiskFullText;
    std::string TooManyFilesText;
    std::string DiskMediaText;
    std::string FileNotFoundText;
    std::string DataPath;
    int16_t BillingInstalled = 0;
    int16_t HistoryInstalled = 0;
    int16_t CursorStopLine = 0;
    int16_t CursorStartLine = 0;
    int16_t SecondCursorLines[2] = {0, 0};
    std::string ReindexRequestName;
    int16_t CopyStatus = 0;
    std::string ParamBlock = std::string(ParamBlockLength, ' ');
    std::string MenuProgram;
    std::string PageEjectText;
    std::string PageStartText;
    std::string ReportEndText;
    std::string CopyMode;
    FileNumberTable FileOpen = FileNumberTable(HighestFileNumber + 1, 0);
    // The index definition that operation 14 builds a new file from.
    IndexDefinition IndexDefinitionBlock{};
    // Installation members of our own: where LPT1: goes, and the menu's installation file.
    std::string PrinterDevice;
    std::string MenuConfig;
    // Where the last report printed went, for the next screen to tell the operator: the job's
    // file in a printer folder, or the CUPS request; empty once told.
    std::string PrintedJob;

    // Members of other programs, kept in their order and written back unchanged.
    std::vector<std::pair<std::string, std::string>> Others;

    // The character at a 1-based ParamBlock position (blank beyond its end).
    unsigned char param(int position) const;
    // The text at 1-based positions.
    std::string paramText(int position, int width) const;
};

// A hand-over file that cannot be read: names the file and the line.
class HandOverError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The text member of that name, or null.
std::string* findTextMember(HandOverArea& area, const std::string& name);

// Reads the file; a missing file gives the empty area.
HandOverArea loadHandOver(const std::string& path);
// Writes the file whole (to a temporary name, then renamed, so a crash leaves the old or new one).
void saveHandOver(const HandOverArea& area, const std::string& path);

}  // namespace velmo
