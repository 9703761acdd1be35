// Writing the audit trail with each change of the master.
#include "programs/hxehour/audittrail.h"

#include <fcntl.h>

#include <cerrno>

#include "frame/expectedlayout.h"
#include "frame/rebuild.h"
#include "support/clock.h"
#include "support/files/filesystem.h"
#include "support/files/ownedfd.h"
#include "support/records/recorderror.h"
#include "support/records/reindex.h"

namespace velmo {

AuditTrail::AuditTrail(Program& program, RecordFileLayer& layer, FileSlot& master,
                       FileSlot& indexControl)
    : program_(program),
      layer_(layer),
      master_(master),
      indexControl_(indexControl),
      trail_(files::THDAUDT),
      keptImage_(TimeHistoryRecord::Length, ' ') {}

// The trail is built when THDAUDT.DAT is not found (any other failure is the open's to
// report), and also when a build was cut short: an empty THDAUDT.DAT without its index, which
// would otherwise stop every later start with "file not found" and holds nothing to lose.
bool AuditTrail::missing() const {
    const std::string base = program_.dataFile(files::THDAUDT.name);
    const OwnedFd fd(fileSystem().open(base + ".DAT", O_RDONLY));
    if (!fd.isOpen()) return errno == ENOENT;
    return fileSystem().size(fd.get()) == 0 && !fileSystem().exists(base + ".IDX");
}

namespace {

// The trail refuses no entry: records of one moment, alike or not, are all taken, in the order
// they were written, whatever the VEIDX entry says of the first key.
IndexDefinition withEqualFirstKeys(KeyDefinition keys) {
    keys.flag = 0;
    return *writeIndexDefinition(keys);
}

}  // namespace

void AuditTrail::open() {
    program_.request.KeyNumber = 0;
    if (missing()) {
        layer_.buildIndexDefinition(indexControl_, files::THDAUDT.name);
        IndexDefinition& block = program_.area.IndexDefinitionBlock;
        block = withEqualFirstKeys(*readIndexDefinition(block));
        layer_.perform(trail_, op::OpenAndBuild);
    } else {
        giveItsKeys();
        layer_.perform(trail_, op::Open);
    }
    program_.request.Operation = op::Open;
}

// A trail whose index would refuse an entry alike another of its minute (built before the
// trail's first key took equal keys), or whose keys are not those of its VEIDX entry, gets its
// index rebuilt with the trail's keys: its records stay as they lie, none is lost. An index that
// cannot be read is left for the open to report.
void AuditTrail::giveItsKeys() {
    const std::string base = program_.dataFile(files::THDAUDT.name);
    IndexDefinition stored{};
    KeyDefinition built;
    try {
        built = storedDefinition(base, stored);
    } catch (const RecordError&) {
        return;
    }
    const std::optional<KeyDefinition> entry =
        expectedLayout(program_.area.DataPath, files::THDAUDT.name, &program_.area.FileOpen);
    const KeyDefinition& keys = entry ? *entry : built;
    if (built.equalFirstKeys && sameLayout(built, keys)) return;
    program_.area.IndexDefinitionBlock = withEqualFirstKeys(keys);
    rebuildFromData(program_, files::THDAUDT.name);
}

void AuditTrail::close() {
    program_.request.KeyNumber = 0;
    layer_.perform(trail_, op::Close);
}

int16_t AuditTrail::recorded(int16_t operation) {
    program_.request.KeyNumber = 0;
    if (!trail_.isOpen()) return layer_.perform(master_, operation);
    const int16_t status = layer_.performWith(master_, operation, trail_, recordsOf(operation));
    if (status == 0 && operation == op::Delete)
        master_.record().assign(master_.record().size(), ' ');
    return status;
}

// The master buffer holds the record to be added or written; a change and a delete write the
// kept image as the record before.
std::vector<std::string> AuditTrail::recordsOf(int16_t operation) const {
    const EntryMoment moment = now();
    switch (operation) {
        case op::Add:
            return {auditRecord(master_.record(), action::Added, moment)};
        case op::Rewrite:
            return {auditRecord(keptImage_, action::Changed, moment),
                    auditRecord(master_.record(), action::To, moment)};
        default:
            return {auditRecord(keptImage_, action::Deleted, moment)};
    }
}

// The date of the program's start with the time of the writing.
EntryMoment AuditTrail::now() const {
    const DateTime time = clockNow();
    return {program_.TodayMonth, program_.TodayDay, program_.TodayYear, time.hour, time.minute};
}

}  // namespace velmo
