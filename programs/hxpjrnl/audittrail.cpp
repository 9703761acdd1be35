// Reading and purging the audit trail.
#include "programs/hxpjrnl/audittrail.h"

#include <fcntl.h>

#include <cerrno>
#include <vector>

#include "frame/sharedfiles.h"
#include "programs/hxpjrnl/journallines.h"
#include "support/files/filesystem.h"
#include "support/files/replacejournal.h"
#include "support/files/wholefile.h"
#include "support/records/pairhold.h"
#include "support/records/recordservice.h"

namespace velmo::journal {

namespace {

constexpr const char* TrailName = "THDAUDT";
// The new trail while the purge builds it, beside the old one.
constexpr const char* NewTrailName = "THDAUDTN";

// One file opened through the record service for the length of a scope.
class ServiceFile {
  public:
    ServiceFile(const std::string& dataPath, const std::string& name, FileNumberTable& numbers,
                const IndexDefinition* definition = nullptr)
        : context_{dataPath, definition, &numbers} {
        request_.FileName = name;
    }
    ~ServiceFile() { (void)perform(op::Close); }
    ServiceFile(const ServiceFile&) = delete;
    ServiceFile& operator=(const ServiceFile&) = delete;

    // The operation's error number (0 when done); its status is in request().
    int16_t perform(int16_t operation) {
        request_.Operation = operation;
        RecordService::get().perform(request_, context_);
        return request_.ErrorNumber;
    }
    const RecordRequest& request() const { return request_; }
    std::string& buffer() { return RecordService::get().buffer(request_.DataFileNumber); }

  private:
    RecordRequest request_;
    RecordContext context_;
};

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

int AuditTrail::open(FileNumberTable& numbers) {
    close();
    length_ = 0;
    (void)finishReplacement(dataPath_);
    settle(numbers);
    OwnedFd fd(fileSystem().open(dataName_, O_RDONLY));
    if (!fd.isOpen()) return errno == ENOENT ? 0 : dosErrorFromErrno(errno);
    const off_t size = fileSystem().size(fd.get());
    if (size < 0) return dosErrorFromErrno(errno);
    fd_ = std::move(fd);
    length_ = static_cast<long>(size);
    return 0;
}

int AuditTrail::read(long number, std::string& record) {
    record.assign(AuditRecordLength, '\0');
    if (!fd_.isOpen()) return 0;
    const off_t at = static_cast<off_t>(number - 1) * AuditRecordLength;
    size_t done = 0;
    while (done < record.size()) {
        const ssize_t got =
            fileSystem().pread(fd_.get(), record.data() + done, record.size() - done, at + done);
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
    fd_.close();
}

AuditTrail::Purged AuditTrail::purge(const ListedRecords& listed, const std::string& note,
                                     Program& program) {
    close();
    Purged purged;
    if (!holdPair(dataPath_ + TrailName, "HXPJRNL", note, purged.heldBy)) return purged;

    // Under the hold nobody writes: once what a station that died half-way left is settled,
    // the data file holds the whole trail.
    settle(program.area.FileOpen);
    std::string bytes;
    if (readWholeFile(dataName_, bytes) != 0) bytes.clear();
    std::vector<std::string> kept;
    for (long number = 1; number * AuditRecordLength <= static_cast<long>(bytes.size()); ++number) {
        const std::string record =
            bytes.substr(static_cast<size_t>(number - 1) * AuditRecordLength, AuditRecordLength);
        if (isEmptySlot(record)) continue;
        const auto printed = listed.find(number);
        if (printed == listed.end() || printed->second != record) kept.push_back(record);
    }
    purged.kept = static_cast<long>(kept.size());

    if (!fileSystem().exists(dataName_)) {
        purged.done = true;
    } else if (!fileSystem().exists(indexName_)) {
        // A trail without its index, which no program writes, holds only what the list read.
        if (kept.empty()) {
            const int error =
                replaceFiles(dataPath_, {{ReplaceStep::Kind::DeletePair, TrailName, {}}});
            purged.failure = error == 0 ? 0 : dosErrorFromErrno(error);
        } else {
            purged.failure = 53;
        }
        purged.done = purged.failure == 0;
    } else {
        purged.failure = replace(kept, program);
        purged.done = purged.failure == 0;
    }
    releaseHeldPairs();
    return purged;
}

int AuditTrail::replace(const std::vector<std::string>& kept, Program& program) {
    FileNumberTable& numbers = program.area.FileOpen;
    IndexDefinition definition{};
    {
        ServiceFile trail(dataPath_, TrailName, numbers);
        if (const int16_t error = trail.perform(op::Open)) return error;
        definition = RecordService::get().definitionOf(trail.request().DataFileNumber);
    }
    // What a purge that was stopped left of a new trail is of no use: nobody else writes it.
    removeNewTrail();
    const NewSharedFiles created(program, NewTrailName);
    int failure = 0;
    {
        RecordService::get().requestBatchedWrites(dataPath_, NewTrailName);
        ServiceFile fresh(dataPath_, NewTrailName, numbers, &definition);
        failure = fresh.perform(op::OpenAndBuild);
        for (auto record = kept.begin(); failure == 0 && record != kept.end(); ++record) {
            fresh.buffer() = *record;
            failure = fresh.perform(op::Add);
            if (failure == 0 && fresh.request().Status != 0) failure = DamagedIndexError;
        }
        if (failure == 0) failure = fresh.perform(op::Close);
    }
    if (failure == 0) {
        created.setUp();
        const int error =
            replaceFiles(dataPath_, {{ReplaceStep::Kind::MovePair, NewTrailName, TrailName}});
        if (error != 0) failure = dosErrorFromErrno(error);
    }
    // What was built of a new trail that did not take the old one's place goes.
    if (failure != 0) removeNewTrail();
    return failure;
}

void AuditTrail::removeNewTrail() {
    for (const char* extension : {".DAT", ".IDX", ".IDX-journal"})
        fileSystem().unlink(dataPath_ + NewTrailName + extension);
}

void AuditTrail::settle(FileNumberTable& numbers) {
    if (!fileSystem().exists(indexName_)) return;
    ServiceFile trail(dataPath_, TrailName, numbers);
    (void)trail.perform(op::Open);
}

}  // namespace velmo::journal
