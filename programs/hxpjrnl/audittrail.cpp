// Reading and purging the audit trail.
#include "programs/hxpjrnl/audittrail.h"

#include <fcntl.h>

#include <cerrno>

#include "programs/hxpjrnl/journallines.h"
#include "support/files/filesystem.h"
#include "support/files/wholefile.h"
#include "support/records/pairhold.h"
#include "support/records/recordservice.h"

namespace velmo::journal {

namespace {

// Reads the trail as fixed-length records through a plain descriptor and removes it after listing.
// open fixes the length that the caller counts records by, and read then fetches one record at a
// time by number. purge closes that descriptor, takes the hold, lets settle bring the pair into
// order and compares the data file with the listed records. Depending on the result it unlinks the
// files or has deleteListed remove single records.
constexpr const char* TrailName = "THDAUDT";

}  // namespace

// The file names are built from the member dataPath_, since the parameter has been moved from by
// then; dataPath_ must therefore stay declared before them. The path is joined without a
// separator, so it has to bring its own.
AuditTrail::AuditTrail(std::string dataPath)
    : dataPath_(std::move(dataPath)),
      dataName_(dataPath_ + TrailName + ".DAT"),
      indexName_(dataPath_ + TrailName + ".IDX") {}

AuditTrail::~AuditTrail() {
    close();
}

int AuditTrail::open() {
    close();
    // Reset first, so that a failed or missing file does not leave the length of an earlier
    // opening.
    length_ = 0;
    const int fd = fileSystem().open(dataName_, O_RDONLY);
    if (fd < 0) return errno == ENOENT ? 0 : dosErrorFromErrno(errno);
    const off_t size = fileSystem().size(fd);
    if (size < 0) {
        // Taken before the close, which may change errno.
        const int failure = dosErrorFromErrno(errno);
        fileSystem().close(fd);
        return failure;
    }
    fd_ = fd;
    length_ = static_cast<long>(size);
    return 0;
}

int AuditTrail::read(long number, std::string& record) {
    record.assign(AuditRecordLength, '\0');
    if (fd_ < 0) return 0;
    // Records are numbered from 1, so record 3 starts at byte 162. The loop below goes on after a
    // short or interrupted read until 81 bytes are in or the file ends.
    const off_t at = static_cast<off_t>(number - 1) * AuditRecordLength;
    size_t done = 0;
    while (done < record.size()) {
        const ssize_t got =
            fileSystem().pread(fd_, record.data() + done, record.size() - done, at + done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return dosErrorFromErrno(errno);
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    // A record cut short by a file that shrank meanwhile counts as an empty slot.
    if (done < record.size()) record.assign(AuditRecordLength, '\0');
    return 0;
}

void AuditTrail::close() {
    if (fd_ >= 0) fileSystem().close(fd_);
    fd_ = -1;
}

AuditTrail::Purged AuditTrail::purge(const ListedRecords& listed, const std::string& note,
                                     FileNumberTable& numbers) {
    close();
    Purged purged;
    if (!holdPair(dataPath_ + TrailName, "HXPJRNL", note, purged.heldBy)) return purged;

    // Under the hold nobody writes: once what a station that died half-way left is settled,
    // the data file holds the whole trail.
    settle(numbers);
    std::string bytes;
    if (readWholeFile(dataName_, bytes) != 0) bytes.clear();
    // Only whole records are counted; a shorter rest at the end is passed over.
    for (long number = 1; number * AuditRecordLength <= static_cast<long>(bytes.size()); ++number) {
        const std::string record =
            bytes.substr(static_cast<size_t>(number - 1) * AuditRecordLength, AuditRecordLength);
        if (isEmptySlot(record)) continue;
        // A listed number whose contents have changed since counts as kept too. With records 1 to
        // 3 in use and only 1 and 2 listed unchanged, kept is 1, so the pair stays and
        // deleteListed takes out 1 and 2.
        const auto printed = listed.find(number);
        if (printed == listed.end() || printed->second != record) ++purged.kept;
    }

    if (purged.kept == 0) {
        fileSystem().unlink(dataName_);
        fileSystem().unlink(indexName_);
        fileSystem().unlink(indexName_ + "-journal");
        // The note of the hold goes with the pair it names.
        fileSystem().unlink(dataPath_ + TrailName + ".HLD");
        purged.deleted = true;
    } else {
        deleteListed(listed, numbers);
    }
    releaseHeldPairs();
    return purged;
}

void AuditTrail::settle(FileNumberTable& numbers) {
    if (!fileSystem().exists(indexName_)) return;
    RecordService& service = RecordService::get();
    const RecordContext context{dataPath_, nullptr, &numbers};
    RecordRequest request;
    request.FileName = TrailName;
    request.Operation = op::Open;
    service.perform(request, context);
    if (request.ErrorNumber != 0) return;
    request.Operation = op::Close;
    service.perform(request, context);
}

void AuditTrail::deleteListed(const ListedRecords& listed, FileNumberTable& numbers) {
    if (!fileSystem().exists(indexName_)) return;
    RecordService& service = RecordService::get();
    const RecordContext context{dataPath_, nullptr, &numbers};
    RecordRequest request;
    request.FileName = TrailName;
    request.Operation = op::Open;
    service.perform(request, context);
    if (request.ErrorNumber != 0) return;
    for (const auto& [number, record] : listed) {
        request.Operation = op::ReturnToPosition;
        request.RecordNumber = static_cast<int16_t>(number);
        request.RecordKey.clear();
        service.perform(request, context);
        if (request.ErrorNumber != 0) break;
        // The record is deleted only if it still reads exactly as printed; a slot changed since
        // then is left alone.
        if (request.Status != 0 || service.buffer(request.DataFileNumber) != record) continue;
        request.Operation = op::Delete;
        service.perform(request, context);
        if (request.ErrorNumber != 0) break;
    }
    // Reached after a break as well, so the pair opened above is closed even when a step fails.
    request.Operation = op::Close;
    service.perform(request, context);
}

}  // namespace velmo::journal
