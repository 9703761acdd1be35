// Writing the audit trail after each change of the master.
#include "programs/hxehour/audittrail.h"

#include <fcntl.h>

#include <cerrno>

#include "support/clock.h"
#include "support/files/filesystem.h"

namespace velmo {

namespace {

bool writesTrail(int16_t operation) {
    return operation == op::Add || operation == op::Rewrite || operation == op::Delete;
}

std::string masterKey(const std::string& record) {
    return record.substr(0, TimeHistoryRecord::Key.width);
}

// The caller's operation code and key number, given back when the trail's work is done.
class KeptRequest {
  public:
    explicit KeptRequest(FileRequest& request)
        : request_(request), operation_(request.Operation), keyNumber_(request.KeyNumber) {}
    ~KeptRequest() {
        request_.Operation = operation_;
        request_.KeyNumber = keyNumber_;
    }

  private:
    FileRequest& request_;
    int16_t operation_, keyNumber_;
};

}  // namespace

AuditTrail::AuditTrail(Program& program, RecordFileLayer& layer, FileSlot& master,
                       FileSlot& indexControl)
    : program_(program),
      layer_(layer),
      master_(master),
      indexControl_(indexControl),
      trail_(files::THDAUDT),
      note_(program.area.DataPath, program.stationSuffix()),
      keptImage_(TimeHistoryRecord::Length, ' ') {}

// The trail is built when THDAUDT.DAT is not found (any other failure is the open's to
// report), and also when a build was cut short: an empty THDAUDT.DAT without its index, which
// would otherwise stop every later start with "file not found" and holds nothing to lose.
bool AuditTrail::missing() const {
    const std::string base = program_.dataFile(files::THDAUDT.name);
    const int fd = fileSystem().open(base + ".DAT", O_RDONLY);
    if (fd < 0) return errno == ENOENT;
    const bool empty = fileSystem().size(fd) == 0;
    fileSystem().close(fd);
    return empty && !fileSystem().exists(base + ".IDX");
}

void AuditTrail::open() {
    program_.request.KeyNumber = 0;
    if (missing()) {
        layer_.buildIndexDefinition(indexControl_, files::THDAUDT.name);
        layer_.perform(trail_, op::OpenAndBuild);
    } else {
        layer_.perform(trail_, op::Open);
    }
    program_.request.Operation = op::Open;
    if (!trail_.isOpen()) return;
    note_.open([this](const PendingTrail& left) { finishLeftOver(left); });
}

void AuditTrail::close() {
    note_.close();
    program_.request.KeyNumber = 0;
    layer_.perform(trail_, op::Close);
}

int16_t AuditTrail::recorded(int16_t operation, const std::function<int16_t()>& write) {
    if (!writesTrail(operation) || !trail_.isOpen()) return write();
    // The note is durable before the master changes; a change that fails leaves no trail.
    const PendingTrail pending = pendingFor(operation);
    note_.write(pending);
    const int16_t status = write();
    if (status == 0) {
        add(pending.records);
        if (operation == op::Delete) master_.record().assign(master_.record().size(), ' ');
    }
    note_.clear();
    return status;
}

// The records of the operation as they will stand once the master reports it done. The master
// buffer holds the record to be added or written; a delete writes the kept image.
PendingTrail AuditTrail::pendingFor(int16_t operation) {
    const EntryMoment moment = now();
    const std::string current = master_.record();
    PendingTrail pending;
    switch (operation) {
        case op::Add:
            pending.records = {auditRecord(current, action::Added, moment)};
            break;
        case op::Rewrite:
            pending.records = {auditRecord(keptImage_, action::Changed, moment),
                               auditRecord(current, action::To, moment)};
            break;
        default:
            pending.records = {auditRecord(keptImage_, action::Deleted, moment)};
            pending.present = false;
            pending.key = masterKey(keptImage_);
            return pending;
    }
    pending.key = masterKey(current);
    pending.image = current;
    return pending;
}

// The date of the program's start with the time of the writing.
EntryMoment AuditTrail::now() const {
    const DateTime time = clockNow();
    return {program_.TodayMonth, program_.TodayDay, program_.TodayYear, time.hour, time.minute};
}

// Whether the master holds what the change left: the changed record, or no record after a
// delete. The master buffer is given back as it was.
bool AuditTrail::masterShows(const PendingTrail& pending) {
    KeptRequest kept(program_.request);
    const std::string buffer = master_.record();
    program_.request.KeyNumber = 0;
    master_.set(TimeHistoryRecord::Key, pending.key);
    const bool found = layer_.perform(master_, op::Find) == 0;
    const bool shows = pending.present ? found && master_.record() == pending.image : !found;
    master_.record() = buffer;
    return shows;
}

// A change that a program of this station did not live to finish: its records are written if
// the master shows the change. Writing them again is harmless: the trail's key (the moment and
// the whole image) refuses a record that is there already.
void AuditTrail::finishLeftOver(const PendingTrail& left) {
    if (masterShows(left)) add(left.records);
}

// Each record is added with the status unexamined: a record the trail refuses is lost, as the
// trail has always done it.
void AuditTrail::add(const std::vector<std::string>& records) {
    KeptRequest kept(program_.request);
    program_.request.KeyNumber = 0;
    for (const std::string& record : records) {
        trail_.record() = record;
        trail_.record().resize(AuditRecord::Length, ' ');
        (void)layer_.perform(trail_, op::Add);
    }
}

}  // namespace velmo
