// The bad-record report. The printer texts of the hand-over area go out as they are, with no
// line end of their own; every other line is ended.
#include "programs/hxucheck/badrecordreport.h"

#include <cstdio>

#include "frame/numbers.h"
#include "report/mask.h"
#include "support/clock.h"

namespace velmo {

namespace {

// Prints removed records page by page, with reportLines_ deciding when a page is full. open has to
// come first, as it makes the date and time that the headings print. The caller prints the first
// heading itself, because printRecord starts a page only once the count reaches the limit. After
// the records come the counts, the end text and the close.
constexpr int16_t PageLimit = 60;
constexpr const char* DetailMask =
    "  \\  \\   \\  \\   \\  \\      \\ \\        \\ \\      \\"
    "                                                  \\";

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

// A field as printed: a control code of an unprintable record (below 32, or 127) would be a
// command to the printer, and shows as "?".
std::string field(const std::string& record, Field at) {
    std::string text =
        record.substr(static_cast<size_t>(at.start - 1), static_cast<size_t>(at.width));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    }
    return text;
}

}  // namespace

// output is declared before program_ and so is built first; it takes the parameter, not the
// member.
BadRecordReport::BadRecordReport(Program& program, RecordFileLayer& layer)
    : output(program, layer), program_(program) {}

// The clock is read once, so every page carries the same time even when the scan runs long.
void BadRecordReport::open() {
    const DateTime now = clockNow();
    dateText_ = twoDigits(now.month) + "-" + twoDigits(now.day) + "-" + std::to_string(now.year);
    timeText_ = twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second);
    output.open(std::string(PrinterName));
}

void BadRecordReport::printPageHeading() {
    const HandOverArea& area = program_.area;
    reportLines_ = 0;
    // An eject before the first page would push out an empty sheet.
    if (!firstPage_) output.text(area.PageEjectText);
    firstPage_ = false;
    output.text(area.ReportEndText);
    // The 64 characters of the heading start in print column 8; the printer texts before it
    // are control codes and take no column.
    output.line(std::string(7, ' ') + "Time History Master File" + "  BAD RECORDS AS OF " +
                dateText_ + "  " + timeText_);
    output.line(" ");
    output.text(area.PageStartText);
    output.line(" CLIENT  JOB  BILLCAT  EMPLOYEE  Bill Status  REASON");
    output.line(" ");
    // Counts the four ended lines above; the printer texts do not count. Records raise it from 4
    // to 60, so the 57th record starts a new page.
    reportLines_ = 4;
}

void BadRecordReport::printRecord(const std::string& record, const std::string& reason) {
    using namespace TimeHistoryRecord;
    // Tested before the record rather than after it, so a page that fills with the last record is
    // not followed by a bare heading.
    if (reportLines_ >= PageLimit) printPageHeading();
    output.text(program_.area.PageStartText);
    output.line(formatMask(DetailMask, {field(record, ClientCode), field(record, JobNumber),
                                        field(record, BillingCategory), field(record, EmployeeCode),
                                        field(record, BillingStatus), reason}));
    ++reportLines_;
}

void BadRecordReport::printCounts(int16_t blankCount, int16_t invalidCount) {
    output.line(" ");
    output.line(" ***** " + printedNumber(blankCount) +
                " Blank or unprintable records were removed. ***** ");
    output.line(" ");
    output.line(" ***** " + printedNumber(invalidCount) + " Invalid records were removed. ***** ");
    output.text(program_.area.ReportEndText);
    output.text(program_.area.PageEjectText);
}

void BadRecordReport::finish() {
    output.text(program_.area.ReportEndText);
}

void BadRecordReport::close() {
    output.close();
}

}  // namespace velmo
