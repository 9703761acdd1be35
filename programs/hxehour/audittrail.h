// The audit trail of the maintenance program: every add, change and delete that THMASTER
// reported done is written to THDAUDT ("ADDED"; "CHANGED" with the record before and "TO"
// with the record after; "DELETED"). The trail is written only after the master change, and
// a change is never without its records: see AuditNote for the one moment between the two.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/recordfile.h"
#include "programs/hxehour/auditnote.h"
#include "programs/hxehour/auditrecord.h"

namespace velmo {

class AuditTrail {
  public:
    // The master and VEIDX slots belong to the program; the master must be open before the
    // trail is.
    AuditTrail(Program& program, RecordFileLayer& layer, FileSlot& master, FileSlot& indexControl);

    FileSlot& slot() { return trail_; }

    // OpenAuditTrail: opens THDAUDT, building it from its VEIDX entry when THDAUDT.DAT is
    // missing (error 244 without the entry), and finishes the trail of a change that a
    // program of this station left unfinished.
    void open();
    // CloseAuditTrail.
    void close();

    // KeptImage: the record as it was found or as a change began, the "before" of the trail.
    void keep(const std::string& masterRecord) { keptImage_ = masterRecord; }
    const std::string& keptImage() const { return keptImage_; }

    // Performs an add (2), rewrite (3) or delete (4) of the master through `write`, which
    // answers its status, and writes the operation's trail records when it is 0 (WriteAudit).
    // After a delete the master record buffer is blank.
    int16_t recorded(int16_t operation, const std::function<int16_t()>& write);

  private:
    bool missing() const;
    PendingTrail pendingFor(int16_t operation);
    EntryMoment now() const;
    bool masterShows(const PendingTrail& pending);
    void finishLeftOver(const PendingTrail& left);
    void add(const std::vector<std::string>& records);

    Program& program_;
    RecordFileLayer& layer_;
    FileSlot& master_;
    FileSlot& indexControl_;
    FileSlot trail_;
    AuditNote note_;
    std::string keptImage_;
};

}  // namespace velmo
