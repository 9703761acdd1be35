// The record service: requests of the record file layer turned into operations on file pairs.
// It keeps the open files by their OpenHandle, the file number of each, the batched-write
// requests for files about to be built and the grouped-write and read-pass requests for files
// about to be opened.
#include "support/records/recordservice.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "support/records/filepair.h"
#include "support/records/recorderror.h"

namespace velmo {

namespace {

// The error number for a request on a file that is not open ("bad file number").
constexpr int16_t FileNotOpenError = 52;
// The program's own number for "no free file number".
constexpr int16_t NoFreeFileNumberError = 246;

struct OpenFile {
    int16_t handle;
    std::unique_ptr<FilePair> pair;
    int16_t serial;
    int dataFileNumber;
    FileNumberTable* numbers;
};

struct ServiceState {
    std::map<int16_t, OpenFile> files;  // by OpenHandle
    std::set<std::pair<std::string, std::string>> batchRequests;
    std::set<std::pair<std::string, std::string>> groupRequests;
    std::set<std::pair<std::string, std::string>> passRequests;
    FileNumberTable ownNumbers = FileNumberTable(HighestFileNumber + 1, 0);
    int16_t lastSerial = 0;
    std::string lastError;
    // The file of the last request, which the next is most often for again.
    OpenFile* lastFile = nullptr;
};

ServiceState& state() {
    static ServiceState instance;
    return instance;
}

std::string trimmedName(const std::string& name) {
    const size_t end = name.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

int16_t clampToWord(long value) {
    return static_cast<int16_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
}

OpenFile* fileOf(const RecordRequest& request) {
    ServiceState& service = state();
    if (service.lastFile && service.lastFile->handle == request.OpenHandle)
        return service.lastFile->serial == request.StateHandle ? service.lastFile : nullptr;
    auto found = service.files.find(request.OpenHandle);
    if (found == service.files.end() || found->second.serial != request.StateHandle) return nullptr;
    service.lastFile = &found->second;
    return &found->second;
}

// Takes an open file out of the table.
OpenFile takeOut(std::map<int16_t, OpenFile>::iterator found) {
    OpenFile file = std::move(found->second);
    state().files.erase(found);
    state().lastFile = nullptr;
    return file;
}

void closeFile(int16_t handle) {
    auto found = state().files.find(handle);
    if (found == state().files.end()) return;
    OpenFile file = takeOut(found);
    releaseFileNumber(*file.numbers, file.dataFileNumber);
    file.pair->close();
}

void open(RecordRequest& request, const RecordContext& context) {
    if (fileOf(request)) closeFile(request.OpenHandle);
    const std::string name = trimmedName(request.FileName);
    if (name.empty()) throw RecordError(53, 0, "no file name given");
    const std::string base = context.dataPath + name;
    FileNumberTable* numbers = context.fileNumbers ? context.fileNumbers : &state().ownNumbers;
    int16_t numberStatus = 0;
    const int number = freeFileNumber(*numbers, 1, numberStatus);
    if (numberStatus != 0) throw RecordError(NoFreeFileNumberError, 0, "no free file number");
    auto pair = std::make_unique<FilePair>();
    try {
        // A request for batched writes holds for the next open. A file built empty by that
        // open is left sound (empty) by a crash; a file reopened so (the posting's copy of the
        // master, which the posting alone writes) loses its additions in a crash and is then
        // not to be trusted: its owner discards it.
        const bool batched = state().batchRequests.erase({context.dataPath, name}) > 0;
        if (request.Operation == op::OpenAndBuild) {
            if (!context.indexDefinition)
                throw RecordError(DamagedIndexError, 0, base + ": no index definition given");
            pair->build(base, *context.indexDefinition, batched);
        } else {
            pair->open(base, batched);
        }
        request.RecordNumber = clampToWord(pair->liveCount());
        if (state().groupRequests.erase({context.dataPath, name}) > 0 && !batched)
            pair->groupWrites();
        if (state().passRequests.erase({context.dataPath, name}) > 0 && !batched)
            pair->groupReads();
    } catch (...) {
        releaseFileNumber(*numbers, number);
        throw;
    }
    int16_t handle = 1;
    while (state().files.count(handle)) ++handle;
    const int16_t serial = state().lastSerial =
        static_cast<int16_t>(state().lastSerial == 32767 ? 1 : state().lastSerial + 1);
    request.RecordLength = static_cast<int16_t>(pair->recordLength());
    request.DataFileNumber = static_cast<int16_t>(number);
    request.OpenHandle = handle;
    request.StateHandle = serial;
    state().files.emplace(handle, OpenFile{handle, std::move(pair), serial, number, numbers});
}

void close(RecordRequest& request) {
    const int16_t handle = request.OpenHandle;
    const bool open = fileOf(request) != nullptr;
    request.OpenHandle = 0;
    request.StateHandle = 0;
    if (open) closeFile(handle);
}

Lookup lookupOf(int16_t operation) {
    switch (operation) {
        case op::Find:
            return Lookup::Exact;
        case op::FindFrom:
            return Lookup::From;
        case op::Next:
            return Lookup::Next;
        case op::Previous:
            return Lookup::Previous;
        case op::First:
            return Lookup::First;
        default:
            return Lookup::Last;
    }
}

// The pair of an open file's request; error 52 when the file is not open.
FilePair& openPair(const RecordRequest& request) {
    OpenFile* file = fileOf(request);
    if (!file)
        throw RecordError(FileNotOpenError, 0, trimmedName(request.FileName) + " is not open");
    return *file->pair;
}

void report(RecordRequest& request, const RecordError& error) {
    request.ErrorNumber = static_cast<int16_t>(error.errorNumber());
    request.DetailCode = clampToWord(error.detail());
    state().lastError = error.what();
}

void performOnOpenFile(RecordRequest& request, FilePair& pair) {
    const int key = request.KeyNumber;
    switch (request.Operation) {
        case op::Add:
            request.Status = pair.add();
            break;
        case op::Rewrite:
            request.Status = pair.rewrite();
            break;
        case op::Delete:
            request.Status = pair.remove();
            break;
        case op::Find:
        case op::FindFrom:
        case op::Next:
        case op::Previous:
        case op::First:
        case op::Last:
            request.Status = pair.read(key, lookupOf(request.Operation));
            break;
        case op::GetPosition: {
            long slot = 0;
            std::string keyBytes;
            request.Status = pair.position(key, slot, keyBytes);
            if (request.Status != 0) break;
            request.RecordKey = keyBytes;
            request.RecordNumber = clampToWord(slot);
            break;
        }
        case op::CurrentKey:
            // The key of the record now in the buffer, as the program has it.
            request.Status = pair.validKey(key) ? 0 : status::NotFound;
            if (request.Status == 0)
                keyOf(pair.definition(), key, pair.buffer(), request.RecordKey);
            break;
        case op::ReturnToPosition:
            request.Status = pair.returnTo(key, request.RecordNumber, request.RecordKey);
            break;
        case op::StartSearch:
            // Blank key fields ask for no restriction: the prefix may be empty, which every
            // key begins with.
            if (!pair.validKey(key)) {
                request.Status = status::NotFound;
                break;
            }
            pair.buffer().resize(static_cast<size_t>(pair.recordLength()), ' ');
            request.SearchKey = searchPrefixOf(pair.definition(), key, pair.buffer());
            break;
        default:
            throw RecordError(FileNotOpenError, request.Operation,
                              "unknown operation " + std::to_string(request.Operation));
    }
}

// An operation on a file that may be grouping its writes or reading in passes: the group or
// pass ends first when its time is up, and after any failure, so that no lock is held while the
// program reports it.
template <typename Operation>
void performInGroup(const RecordRequest& request, FilePair& pair, Operation operation) {
    try {
        pair.endGroupsIfDue(request.Operation == op::Rewrite || request.Operation == op::Delete);
        operation();
    } catch (...) {
        try {
            pair.endGroups();
        } catch (const RecordError&) {
            // The first failure is the one reported; the group is given up, the pair sound.
        }
        throw;
    }
}

}  // namespace

RecordService& RecordService::get() {
    static RecordService service;
    return service;
}

void RecordService::perform(RecordRequest& request, const RecordContext& context) {
    request.Status = 0;
    request.ErrorNumber = 0;
    request.DetailCode = 0;
    try {
        switch (request.Operation) {
            case op::Reset:
                closeAll();
                request.OpenHandle = 0;
                request.StateHandle = 0;
                break;
            case op::Open:
            case op::OpenAndBuild:
                open(request, context);
                break;
            case op::Close:
                close(request);
                break;
            default: {
                FilePair& pair = openPair(request);
                performInGroup(request, pair, [&] { performOnOpenFile(request, pair); });
            }
        }
    } catch (const RecordError& error) {
        report(request, error);
    } catch (const std::exception& error) {
        request.ErrorNumber = 57;
        state().lastError = error.what();
    }
}

void RecordService::performWith(RecordRequest& request, RecordRequest& companion,
                                const std::vector<std::string>& records) {
    for (RecordRequest* each : {&request, &companion}) {
        each->Status = 0;
        each->ErrorNumber = 0;
        each->DetailCode = 0;
    }
    try {
        FilePair& pair = openPair(request);
        FilePair& other = openPair(companion);
        const FilePair::Companion along{other, records};
        performInGroup(request, pair, [&] {
            switch (request.Operation) {
                case op::Add:
                    request.Status = pair.add(&along);
                    break;
                case op::Rewrite:
                    request.Status = pair.rewrite(&along);
                    break;
                case op::Delete:
                    request.Status = pair.remove(&along);
                    break;
                default:
                    throw RecordError(FileNotOpenError, request.Operation,
                                      "operation " + std::to_string(request.Operation) +
                                          " writes no records of a companion");
            }
        });
    } catch (const CompanionError& error) {
        report(companion, error);
        report(request, error);
    } catch (const RecordError& error) {
        report(request, error);
    } catch (const std::exception& error) {
        request.ErrorNumber = 57;
        state().lastError = error.what();
    }
}

std::string& RecordService::buffer(int dataFileNumber) {
    for (auto& [handle, file] : state().files)
        if (file.dataFileNumber == dataFileNumber) return file.pair->buffer();
    throw std::out_of_range("no open file has number " + std::to_string(dataFileNumber));
}

const IndexDefinition& RecordService::definitionOf(int dataFileNumber) {
    for (auto& [handle, file] : state().files)
        if (file.dataFileNumber == dataFileNumber) return file.pair->block();
    throw std::out_of_range("no open file has number " + std::to_string(dataFileNumber));
}

void RecordService::requestBatchedWrites(const std::string& dataPath, const std::string& fileName) {
    state().batchRequests.insert({dataPath, trimmedName(fileName)});
}

void RecordService::requestGroupedWrites(const std::string& dataPath, const std::string& fileName) {
    state().groupRequests.insert({dataPath, trimmedName(fileName)});
}

void RecordService::requestReadPasses(const std::string& dataPath, const std::string& fileName) {
    state().passRequests.insert({dataPath, trimmedName(fileName)});
}

int16_t RecordService::endGroups() {
    int16_t failure = 0;
    for (auto& [handle, file] : state().files) {
        try {
            file.pair->endGroups();
        } catch (const RecordError& error) {
            if (failure == 0) {
                failure = static_cast<int16_t>(error.errorNumber());
                state().lastError = error.what();
            }
        }
    }
    return failure;
}

void RecordService::discardBatch(RecordRequest& request) {
    auto found = state().files.find(request.OpenHandle);
    const bool open = fileOf(request) != nullptr;
    request.OpenHandle = 0;
    request.StateHandle = 0;
    if (!open) return;
    OpenFile file = takeOut(found);
    releaseFileNumber(*file.numbers, file.dataFileNumber);
    file.pair->discardBatch();
}

void RecordService::closeAll() {
    while (!state().files.empty()) {
        try {
            closeFile(state().files.begin()->first);
        } catch (const RecordError& error) {
            state().lastError = error.what();
        }
    }
}

const std::string& RecordService::lastErrorText() const {
    return state().lastError;
}

}  // namespace velmo
