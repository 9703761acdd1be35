// The posting pass: every transaction of the interface file, in index order, added to its
// master record in the new master (a record made for it when there is none).
#include "programs/hxfxfer/messages.h"
#include "programs/hxfxfer/posting.h"
#include "programs/hxfxfer/transaction.h"
#include "report/progress.h"

namespace velmo {

using namespace posting;

void Posting::postAndComplete() {
    program_.drawFrame();
    if (program_.area.CopyMode == "COPY" && (!runControlHolds() || !billingPeriodHolds())) return;
    complete(postingPass());
}

bool Posting::postingPass() {
    abort_ = false;
    layer_.perform(indexControl_, op::Open);
    openInterface();
    const int16_t total = program_.request.RecordNumber;
    layer_.perform(runControl_, op::Open);
    openNewMaster(op::Open);

    ProgressDisplay progress = progressBlock();
    progress.setUp(total);
    int16_t status = layer_.perform(interface_, op::First);
    program_.screen().locate(5, 1);
    program_.showMessage(Messages[PostingFile]);

    while (status == 0 && !abort_) {
        progress.step();
        if (hasClient(interface_) && !postTransaction()) abort_ = true;
        if (!abort_) status = layer_.perform(interface_, op::Next);
        if (program_.readKey() == program_.EscKey) abort_ = true;
    }
    if (abort_) {
        program_.bell();
        program_.drawFrame();
    }
    return abort_;
}

// False when the transaction cannot be posted (the reason is kept for the operator).
bool Posting::postTransaction() {
    const std::string key = postingKey(interface_, derivedStatus(interface_, companyClient_));
    newMaster_.record() = std::string(TimeHistoryRecord::Length, ' ');
    newMaster_.set(TimeHistoryRecord::Key, key);
    const bool found = layer_.perform(newMaster_, op::FindFrom) == 0 &&
                       newMaster_.get(TimeHistoryRecord::Key) == key;
    if (!found) newMaster_.record() = newMasterRecord(key);

    if (const auto field = addTransaction(newMaster_, interface_)) {
        refusal_ = *field + " of " + key + " would be too large.";
        return false;
    }
    if (layer_.perform(newMaster_, found ? op::Rewrite : op::Add) != 0) {
        refusal_ = "The record " + key + " could not be written.";
        return false;
    }
    return true;
}

}  // namespace velmo
