// One verification run of the master file: the option screens, the scan of THMASTER.DAT with
// its record tests into THNMAST.DAT, the bad-record report, the result, the replacement of the
// master by the verified records and the hand-over to the reindex program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/recordfile.h"
#include "programs/hxucheck/badrecordreport.h"
#include "programs/hxucheck/directfile.h"
#include "programs/hxucheck/operatorkeys.h"

namespace velmo {

class Verification {
  public:
    explicit Verification(Program& program);

    // The run of a start with StartCode "1"; ends by choosing the next program.
    void run();
    // The exit step of the error trap: every file closed, the master's hold given up, and the
    // operator told where the records are when the replacement stopped half-way.
    void closeFiles();

  private:
    // How far the replacement of the master went.
    enum class Stage { Untouched, IndexDeleted, Replaced };

    bool chooseOptions();
    bool holdMaster();
    void recoverMaster();
    bool refuseLargeMaster(long count);
    void openFiles();
    void waitUntilReady();
    void scan(int16_t count);
    void showCounts();
    void replaceMaster();
    void closeAll();
    void showEnd();
    void handOverToReindex();
    void tellOperator(const std::string& first, const std::string& second);
    void tellWhereTheRecordsAre();

    Program& program_;
    RecordFileLayer layer_;
    FileSlot client_, job_, category_, master_;
    DirectFile oldMaster_, newMaster_;
    std::unique_ptr<BadRecordReport> report_;
    SuspendTexts texts_;

    int16_t PrintBadRecords = False;
    int16_t VerifyAllFields = False;
    int16_t GoOn = False;
    int16_t GoodCount = 0;
    int16_t InvalidCount = 0;
    int16_t BlankCount = 0;
    Stage stage_ = Stage::Untouched;
    bool countsGiven_ = false;  // the operator was told how many records were removed
    bool told_ = false;
};

}  // namespace velmo
