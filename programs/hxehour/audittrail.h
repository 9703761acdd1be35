// The audit trail of the maintenance program: every add, change and delete that THMASTER
// reports done is written to THDAUDT ("ADDED"; "CHANGED" with the record before and "TO" with
// the record after; "DELETED"). The trail's records are written in the same step as the change
// of the master (see RecordFileLayer::performWith): whatever happens, a change is in the master
// with its records in the trail, or neither is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/recordfile.h"
#include "programs/hxehour/auditrecord.h"

namespace velmo {

class AuditTrail {
  public:
    // The master and VEIDX slots belong to the program; the master must be open before the
    // trail is.
    AuditTrail(Program& program, RecordFileLayer& layer, FileSlot& master, FileSlot& indexControl);

    FileSlot& slot() { return trail_; }

    // OpenAuditTrail: opens THDAUDT, building it from its VEIDX entry when THDAUDT.DAT is
    // missing (error 244 without the entry). Records of one moment, alike or not, may share the
    // trail's first key; a trail built otherwise gets its index rebuilt so.
    void open();
    // CloseAuditTrail.
    void close();

    // KeptImage: the record as the master last gave it, the "before" of the trail.
    void keep(const std::string& masterRecord) { keptImage_ = masterRecord; }
    const std::string& keptImage() const { return keptImage_; }

    // Performs an add (2), rewrite (3) or delete (4) of the master, whose buffer holds the
    // record to be added or written, with the operation's trail records (WriteAudit); gives
    // the master's status. After a delete the master record buffer is blank.
    int16_t recorded(int16_t operation);

  private:
    bool missing() const;
    void giveItsKeys();
    // The operation's records as they stand once the master reports it done.
    std::vector<std::string> recordsOf(int16_t operation) const;
    EntryMoment now() const;

    Program& program_;
    RecordFileLayer& layer_;
    FileSlot& master_;
    FileSlot& indexControl_;
    FileSlot trail_;
    std::string keptImage_;
};

}  // namespace velmo
