// The report output frame.
#include "report/reportframe.h"

#include <array>

#include "report/headings.h"
#include "report/mask.h"
#include "support/clock.h"

namespace velmo {

// Runs a report's paging and operator control through the shared `state`. The texts, output and
// headings must be ready before the first page heading; then checkRange sets Skip, Ended and
// Terminated for each record, roomCheck turns pages by LineCount, and finish writes the ending and
// closes the output.
ReportFrame::ReportFrame(Program& program, RecordFileLayer& layer)
    : output(program, layer), program_(program) {}

void ReportFrame::takePrinterTexts() {
    state.PageEjectText = program_.area.PageEjectText;
    state.PageStartText = program_.area.PageStartText;
    state.ReportEndText = program_.area.ReportEndText;
}

std::string ReportFrame::outputName() const {
    if (state.ScreenOutput) return program_.dataFile("REPORT." + program_.stationSuffix());
    return std::string(PrinterName);
}

void ReportFrame::openOutput() {
    state.OutputName = outputName();
    state.ReportChannel = output.open(state.OutputName);
}

void ReportFrame::buildHeadings(std::string_view title, int16_t blockReserve) {
    // Zero keeps the eject text off the first page, as printPageHeading tests the number before
    // raising it.
    state.PageNumber = 0;
    state.LineSpacing = 1;
    state.PageLength = 60;
    state.BlockReserve = blockReserve;
    const DateTime now = clockNow();
    state.DateText = dateText(now);
    state.TimeText = timeText(now);
    const HeadingLines lines = velmo::buildHeadings(title, 1, "TH", program_.companyName(), 130);
    state.HeadingLine1 = lines.HeadingLine1;
    state.HeadingLine2 = lines.HeadingLine2;
}

void ReportFrame::printPageHeading() {
    if (state.PageNumber > 0) output.text(state.PageEjectText);
    output.line(state.PageStartText);
    ++state.PageNumber;
    // The mask is split again only when the heading text differs from the one last compiled.
    if (headingMaskText_ != state.HeadingLine1) {
        headingMask_ = CompiledMask(state.HeadingLine1);
        headingMaskText_ = state.HeadingLine1;
    }
    // The order must match the fields of HeadingLine1: date, time, page.
    const std::array<MaskValue, 3> values{state.DateText, state.TimeText,
                                          static_cast<int>(state.PageNumber)};
    output.lineMadeBy([&](std::string& line) { headingMask_.appendTo(line, values); });
    output.line(state.HeadingLine2);
    if (printOwnHeading) printOwnHeading();
    // Set, not added to: anything printOwnHeading counted is dropped, so headingCount must already
    // include its lines.
    state.LineCount = headingCount;
}

bool ReportFrame::roomCheck(int lines) {
    // With PageLength 60 and LineCount 58, a group of 2 still fits and a group of 3 begins a new
    // page.
    if (!pageFull(lines)) return false;
    terminatedLine();
    printPageHeading();
    return true;
}

void ReportFrame::count(int lines) {
    state.LineCount = static_cast<int16_t>(state.LineCount + lines * state.LineSpacing);
}

void ReportFrame::terminatedLine() {
    if (state.Terminated) output.text(reporttext::Terminated);
}

void ReportFrame::showSuspendMessage() {
    program_.showMessageOnLine25(reporttext::Suspend);
}

void ReportFrame::checkRange(std::string_view code, std::string_view first, std::string_view last) {
    // Skip is cleared for each record, while Ended and Terminated stay set once raised.
    state.Skip = false;
    keyCheck();
    // The key check comes first, so Esc also stops a whole-range report.
    if (state.Skip || state.WholeRange) return;
    if (code < first) {
        state.Skip = true;
    } else if (code > last) {
        state.Skip = true;
        // Ending here relies on records arriving in ascending code order: for "B" to "D", "A" is
        // skipped and "E" ends the scan.
        state.Ended = true;
    }
}

void ReportFrame::keyCheck() {
    const std::string key = program_.readKey();
    if (key == program_.EscKey) {
        state.Skip = true;
        state.Ended = true;
        state.Terminated = true;
    } else if (key == program_.FunctionKey[10]) {
        program_.showMessageOnLine25(reporttext::Continue);
        // Drops keys already typed, so that an earlier F10 does not resume at once.
        program_.flushKeys();
        // Suspended: only F10 goes on; Esc and every other key are ignored.
        do {
            program_.waitForKey();
        } while (program_.Key != program_.FunctionKey[10]);
        showSuspendMessage();
        program_.flushKeys();
    }
}

void ReportFrame::finish(bool anythingReported, const std::function<void()>& lastGroups) {
    if (!anythingReported) {
        output.line(reporttext::NoRecords);
        count(1);
    }
    // After Esc the last groups would be incomplete, so they are left out.
    if (!state.Terminated && lastGroups) lastGroups();
    terminatedLine();
    endOutput();
}

void ReportFrame::endOutput() {
    output.text(state.ReportEndText);
    output.line(state.PageEjectText);
    output.close();
}

std::string chooseNextProgram(const ReportOutcome& outcome, const std::string& defaultNext,
                              std::string& nextProgram) {
    // The tests run by precedence: an abort outranks a termination, and both leave nextProgram
    // unchanged.
    if (outcome.aborted) return "VELMENU";
    if (outcome.terminated) return "KVXROPTS";
    if (outcome.printerOutput && outcome.wholeRange) return defaultNext;
    nextProgram = "KVXROPTS";
    return outcome.screenOutput ? "KVXDISPL" : "KVXROPTS";
}

}  // namespace velmo
