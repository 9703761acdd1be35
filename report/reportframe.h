// The report output frame shared by the report programs: the output, the standard page heading
// with the report's own heading lines, the room check, the operator's keys while printing, the
// end of the report, and the choice of the program that runs next.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frame/program.h"
#include "frame/recordfile.h"
#include "report/mask.h"
#include "report/reportoutput.h"
#include "report/reportstate.h"

namespace velmo {

class ReportFrame {
  public:
    ReportFrame(Program& program, RecordFileLayer& layer);

    ReportState state;
    ReportOutput output;

    // The report's own heading lines, printed after the two standard lines of every page, and
    // the line count a page starts with.
    std::function<void()> printOwnHeading;
    int16_t headingCount = 0;

    // Copies the printer texts of the hand-over area (when the files are opened and closed).
    void takePrinterTexts();
    // The report file of a screen run, or the printer.
    std::string outputName() const;
    // Opens the output named by the options and shows nothing yet.
    void openOutput();
    // Page and line values, date and time of the start, and the two standard heading lines.
    void buildHeadings(std::string_view title, int16_t blockReserve);
    // A new page: eject (not before the first), page start, the standard and own heading lines.
    void printPageHeading();
    // True when a group of that many lines does not fit the page any more.
    bool pageFull(int lines) const { return state.LineCount + lines > state.PageLength; }
    // Before a group of lines: when the page is full, the terminated line (if the operator
    // stopped) and a new page heading. True when a new page was begun.
    bool roomCheck(int lines);
    // Adds printed lines to the page's count.
    void count(int lines);
    // The terminated line, with no line end, when the operator stopped the report.
    void terminatedLine();
    // Reads a key without waiting: Esc stops the report, F10 suspends it until F10 again.
    void keyCheck();
    // Before each record of a report over a range of codes: the key check, then Skip for a code
    // before the first and Skip and Ended for one after the last; a whole-range report takes
    // every record.
    void checkRange(std::string_view code, std::string_view first, std::string_view last);
    void showSuspendMessage();
    // The end of the report: the no-records line when nothing was reported, the report's last
    // groups unless stopped, the terminated line, the report-end and page-eject texts, and the
    // output closed.
    void finish(bool anythingReported, const std::function<void()>& lastGroups);
    // The report-end and page-eject texts, then the output closed.
    void endOutput();

  private:
    Program& program_;
    // The first heading line's mask, compiled once for every page, and the text it was
    // compiled from.
    std::string headingMaskText_;
    CompiledMask headingMask_{""};
};

// The program that runs after a report, by the report's outcome. NextProgram is set to the
// options program when the options or the display program are to return there.
struct ReportOutcome {
    bool aborted = false;  // the employee report's abort flag (an error was trapped)
    bool terminated = false;
    bool printerOutput = false;
    bool wholeRange = false;
    bool screenOutput = false;
};
std::string chooseNextProgram(const ReportOutcome& outcome, const std::string& defaultNext,
                              std::string& nextProgram);

}  // namespace velmo
