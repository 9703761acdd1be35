// The employee report's work file (HXPSTAF. + station in the data folder): records of 90
// characters holding the sums of the categories beyond the 400 kept in memory, one record per
// category, written and read through the file-system seam.
#pragma once

#include <string>

#include "frame/recordfile.h"
#include "programs/hxpstaf/sums.h"
#include "support/files/ownedfd.h"

namespace velmo {

// The file holds 570 records, or one for each category beyond the memory when there are more
// (categories 000 to 970 need 571).
constexpr int WorkRecordCount = 570;
constexpr int WorkRecordLength = 90;

// One record's text: six blanks, then hours (9), payroll (13) and share (6) of each column,
// each the shortest decimal text of the value, right-justified in its field.
std::string workRecordText(const ColumnSums& sums);
ColumnSums readWorkRecord(const std::string& text);

class WorkFile {
  public:
    WorkFile(Program& program, RecordFileLayer& layer) : program_(program), layer_(layer) {}
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Takes a free file number, creates the file and writes its records blank.
    void create(const std::string& path, int records);
    bool isOpen() const { return fd_.isOpen(); }
    // Writes every record blank again, so that no employee inherits another's sums.
    void clear();
    ColumnSums read(int record);
    void write(int record, const ColumnSums& sums);
    // Closes the file, gives its number back and deletes it; a failure to delete is ignored.
    void remove();

  private:
    // Raises the system's error for the failed step, naming the file and the step.
    [[noreturn]] void fail(int16_t operation, const std::string& step);

    Program& program_;
    RecordFileLayer& layer_;
    std::string path_;
    OwnedFd fd_;
    int number_ = 0;
    int records_ = 0;
};

}  // namespace velmo
