// The printed list of the records that the verification removes: a heading on every page,
// 56 records a page, and the counts of the removed records at the end of a completed run.
#pragma once

#include <cstdint>
#include <string>

#include "report/reportoutput.h"

namespace velmo {

class BadRecordReport {
  public:
    BadRecordReport(Program& program, RecordFileLayer& layer);

    ReportOutput output;

    // Opens the printer; the date and time of the headings are those of this moment.
    void open();
    // The page heading: the first page's before the scan, the next ones as pages fill.
    void printPageHeading();
    // One removed record with its reason.
    void printRecord(const std::string& record, const std::string& reason);
    // The counts at the end of a completed run, then the end of the report.
    void printCounts(int16_t blankCount, int16_t invalidCount);
    // The last output of every printed run.
    void finish();
    void close();

  private:
    Program& program_;
    std::string dateText_, timeText_;
    int16_t reportLines_ = 0;
    bool firstPage_ = true;
};

}  // namespace velmo
