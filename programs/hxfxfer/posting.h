// The posting program's run: the preconditions of the first start, the new master (a copy
// through the copy program, or an empty one at the start of a new year), the month reset of the
// copy, the posting pass over the interface file, and its completion or stop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/recordfile.h"
#include "programs/hxfxfer/billingperiod.h"

namespace velmo {

class ProgressDisplay;

namespace posting {
// What a posting holds against the other stations: the files it replaces or rewrites as it
// completes, and in the second start also the copy of the master that it posts into.
inline const std::vector<const char*> FirstStartFiles{"THMASTER", "PBTRINT", "THRUNCTL"};
inline const std::vector<const char*> SecondStartFiles{"THMASTER", "PBTRINT", "THRUNCTL",
                                                       "THMSTNEW"};
}  // namespace posting

class Posting {
  public:
    explicit Posting(Program& program);

    // One start of the program, from the dispatch on CopyMode to the choice of the next program.
    void run();
    // The exit step of the error trap: CopyMode emptied, the program's files closed.
    void closeFiles();

  private:
    // First start.
    bool preconditionsHold();
    bool interfaceHoldsTransactions();
    bool runControlHolds();
    bool billingPeriodHolds();
    void prepareNewMaster();
    // Second start.
    bool copyStillServes();
    bool copyIsTheMaster();
    bool monthReset();
    // Both.
    void postAndComplete();
    bool postingPass();
    bool postTransaction();
    void complete(bool stopped);
    bool putNewMasterInPlace();
    void buildNewRunControl();
    void discardNewMaster();
    // Both starts.
    bool holdFiles(const std::vector<const char*>& names);
    void refuse();

    void openInterface();
    void openNewMaster(int16_t operation);
    void closeFile(FileSlot& slot);
    void report(int message);
    ProgressDisplay progressBlock();

    Program& program_;
    RecordFileLayer layer_;
    FileSlot indexControl_, runControl_, interface_, newMaster_, newRunControl_;

    std::string companyClient_;
    int firstMonth_ = 0;
    BillingPeriod period_;
    bool abort_ = false;
    // Why a posting was refused (a sum too large for its field), shown before message 5.
    std::string refusal_;
};

}  // namespace velmo
