// What a report program keeps for one run: the output chosen, the page and line counts, the
// standard heading, and the flags of the record scan.
#pragma once

#include <cstdint>
#include <string>

namespace velmo {

// The frame's messages and printed texts.
namespace reporttext {
constexpr const char* Suspend =
    "Press <F10> to suspend printing.  Press <Esc> to terminate printing.";
constexpr const char* Continue = "Press <F10> to continue printing.";
constexpr const char* Terminated = "*****  PRINTING TERMINATED BY THE OPERATOR *****";
constexpr const char* NoRecords = "***** THERE ARE NO RECORDS TO PRINT *****";
}  // namespace reporttext

struct ReportState {
    bool ScreenOutput = false;  // written to the report file and shown by KVXDISPL
    bool PrinterOutput = true;
    bool WholeRange = true;  // the range start was left blank
    bool PartRange = false;
    int16_t ReportChannel = 0;  // file number of the output
    std::string OutputName;     // "LPT1:" or DataPath + "REPORT." + station
    int16_t PageNumber = 0;     // pages begun
    int16_t LineCount = 0;      // lines counted on the current page
    int16_t PageLength = 60;
    int16_t LineSpacing = 1;
    int16_t BlockReserve = 0;  // lines of a totals block
    std::string DateText;      // "21DEC87 "
    std::string TimeText;      // "09:30"
    std::string HeadingLine1;  // a mask for date, time and page number
    std::string HeadingLine2;
    bool Terminated = false;  // stopped by the operator with Esc
    bool Ended = false;       // the record scan is over
    bool Skip = false;        // the record just read is not counted
    // Copies of the hand-over area's printer texts.
    std::string PageEjectText;
    std::string PageStartText;
    std::string ReportEndText;

    // Sets the output and range flags from the options.
    void chooseOutput(bool screen) {
        ScreenOutput = screen;
        PrinterOutput = !screen;
    }
    void chooseRange(bool whole) {
        WholeRange = whole;
        PartRange = !whole;
    }
};

}  // namespace velmo
