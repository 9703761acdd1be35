// The listing of the master's keys after its reindex: the question whether to print it, then
// client, job, billing category, employee and billing status of every record in key order,
// 50 records a page.
#pragma once

#include <memory>

#include "frame/recordfile.h"
#include "report/reportoutput.h"

namespace velmo {

class MasterListing {
  public:
    explicit MasterListing(Program& program);

    // The run of a start with StartCode "AUTO"; the menu is started next.
    void run();
    // The exit step of the error trap.
    void closeFiles();

  private:
    bool wanted();
    void printPageHeading();
    void list();

    Program& program_;
    RecordFileLayer layer_;
    FileSlot master_;
    std::unique_ptr<ReportOutput> output_;
    std::string dateText_, timeText_;
    int16_t pageNumber_ = 0;
    int16_t lineCount_ = 0;
};

}  // namespace velmo
