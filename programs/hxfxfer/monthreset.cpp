// The second start's month reset: every record of the copied master gets "0.00" as its
// current-month hours and payroll costs; the year-to-date figures stay.
#include "frame/numbers.h"
#include "programs/hxfxfer/messages.h"
#include "programs/hxfxfer/posting.h"
#include "report/progress.h"

namespace velmo {

using namespace posting;

// True means stopped, the reverse of the precondition checks; run() then reports failure and
// leaves out the posting. A copy without records passes with no rewrite.
bool Posting::monthReset() {
    abort_ = false;
    openNewMaster(op::Open);
    // Taken straight after the open, before First uses the same request.
    const int16_t total = program_.request.RecordNumber;
    int16_t status = layer_.perform(newMaster_, op::First);
    ProgressDisplay progress = progressBlock();
    progress.setUp(total);
    program_.screen().locate(5, 1);
    program_.showMessage(Messages[Preparing]);

    const std::string zeroHours = *amountField(0.0, TimeHistoryRecord::MonthHours.width);
    const std::string zeroPayroll = *amountField(0.0, TimeHistoryRecord::MonthPayroll.width);
    while (status == 0 && !abort_) {
        newMaster_.set(TimeHistoryRecord::MonthHours, zeroHours);
        newMaster_.set(TimeHistoryRecord::MonthPayroll, zeroPayroll);
        layer_.perform(newMaster_, op::Rewrite);
        // The rewritten record is found again before Next moves on from it.
        layer_.perform(newMaster_, op::Find);
        status = layer_.perform(newMaster_, op::Next);
        progress.step();
        // Esc is polled after the rewrite, so a stop leaves the copy partly reset; run() then sets
        // CopyStatus to 1, which bars posting into it.
        if (program_.readKey() == program_.EscKey) abort_ = true;
    }
    closeFile(newMaster_);
    if (abort_) {
        program_.bell();
        program_.drawFrame();
    }
    return abort_;
}

}  // namespace velmo
