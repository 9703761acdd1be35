// Fuzz target: a file pair of hostile bytes opened through the record service. The input is
// NAME.DAT, and from the first "SQLite format 3" on, NAME.IDX (without it there is no index).
// The pair is opened in each way that programs open one, walked along every key both ways, a
// record found, rewritten, deleted and added again, and closed; then checked. Every failure
// is an error number of the service's own checks; an open that is refused leaves NAME.DAT as
// it was, or as a step of the recovery that the index asks for leaves it; a walk meets each
// record once.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "support/records/keydefinition.h"
#include "support/records/paircheck.h"
#include "support/records/recorderror.h"
#include "support/records/recordservice.h"
#include "support/records/statement.h"
#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

namespace {

// Error 57, an input or output error, which the scratch folder never has: the answer to a
// failure that the record service's checks did not catch (an exception of a library, a call
// that the system refused as invalid), never an answer to bad input.
constexpr int16_t UnexpectedFailure = 57;

// The first column of the first row of the query, or nothing.
std::optional<int64_t> integerOf(sqlite3* db, const std::string& sql) {
    Statement statement(db, sql);
    if (!statement.step()) return std::nullopt;
    return statement.integer(0);
}

// NAME.DAT as the steps of the recovery from a process that died leave it, when the index
// holds a sound account of them: a build that did not finish cut back (never lengthened) to
// the slots the index knows, then every image of the redo log, each a whole record of one of
// those slots, written to its slot, so that the file then reaches exactly those slots. A
// refused open may have stopped after any step; it never writes a log that does not fit.
std::vector<std::string> recoverySteps(std::string data, const std::string& indexPath) {
    sqlite3* db = nullptr;
    std::vector<std::string> steps;
    try {
        if (sqlite3_open_v2(("file:" + indexPath + "?immutable=1").c_str(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
            throw RecordError(DamagedIndexError, 0, "not an index");
        const int64_t length =
            integerOf(db, "SELECT value FROM meta WHERE name = 'length'").value_or(0);
        const int64_t slots = integerOf(db,
                                        "SELECT max(coalesce((SELECT max(record) FROM records), 0),"
                                        " coalesce((SELECT max(record) FROM free), 0))")
                                  .value_or(0);
        if (length < 1 || length > 65535 || slots < 0 || slots > MaxRecords)
            throw RecordError(DamagedIndexError, 0, "no sound length or slots");
        const size_t record = static_cast<size_t>(length);
        if (integerOf(db, "SELECT value FROM meta WHERE name = 'building'").value_or(0) != 0) {
            if (static_cast<size_t>(slots) * record > data.size())
                throw RecordError(DamagedIndexError, 0, "a cut that would lengthen the file");
            data.resize(static_cast<size_t>(slots) * record);
            steps.push_back(data);
        }
        Statement redo(db, "SELECT record, image FROM redo");
        std::string replayed = data;
        bool logged = false;
        while (redo.step()) {
            logged = true;
            const int64_t slot = redo.integer(0);
            const std::string image = redo.bytes(1);
            if (slot < 1 || slot > slots || image.size() != record)
                throw RecordError(DamagedIndexError, 0, "a redo row that fits no slot");
            const size_t at = static_cast<size_t>(slot - 1) * record;
            if (replayed.size() < at + record) replayed.resize(at + record, '\0');
            replayed.replace(at, record, image);
        }
        if (logged && (replayed.size() + record - 1) / record != static_cast<size_t>(slots))
            throw RecordError(DamagedIndexError, 0, "a log that leaves other slots than known");
        steps.push_back(replayed);
    } catch (const RecordError&) {
    }
    sqlite3_close(db);
    return steps;
}

class Pair {
  public:
    explicit Pair(const std::string& dataPath) {
        context_.dataPath = dataPath;
        context_.fileNumbers = &numbers_;
        request.FileName = "PAIR";
    }
    ~Pair() { RecordService::get().closeAll(); }

    // Performs the operation; false when it failed with an error number.
    bool run(int16_t operation, int16_t key = 0) {
        request.Operation = operation;
        request.KeyNumber = key;
        RecordService::get().perform(request, context_);
        if (request.ErrorNumber == UnexpectedFailure)
            std::fprintf(stderr, "%s\n", RecordService::get().lastErrorText().c_str());
        fuzz::require(request.ErrorNumber != UnexpectedFailure,
                      "every failure of the record service is one of its own");
        return request.ErrorNumber == 0;
    }
    std::string& buffer() { return RecordService::get().buffer(request.DataFileNumber); }
    int keyCount() {
        const auto definition =
            readIndexDefinition(RecordService::get().definitionOf(request.DataFileNumber));
        fuzz::require(definition.has_value(), "an open pair has a key definition");
        return static_cast<int>(definition->keys.size());
    }

    RecordRequest request;

  private:
    RecordContext context_{};
    FileNumberTable numbers_ = FileNumberTable(HighestFileNumber + 1, 0);
};

// The ways the programs open a pair: as most do, reading in passes (the reports), grouping
// writes (the year-end zeroing), and in one batch (the posting's new master). Each way names
// the folder in a spelling of its own, so that a request that a failed open did not take holds
// for the same way of the next input only, which asks for it anyway.
enum class Way { Plain, ReadPasses, GroupedWrites, Batch };
const Way Ways[] = {Way::Plain, Way::ReadPasses, Way::GroupedWrites, Way::Batch};

std::string dataPathFor(Way way) {
    const std::string& folder = fuzz::scratchFolder();
    switch (way) {
        case Way::Plain:
            return folder + "/";
        case Way::ReadPasses:
            RecordService::get().requestReadPasses(folder + "/./", "PAIR");
            return folder + "/./";
        case Way::GroupedWrites:
            RecordService::get().requestGroupedWrites(folder + "/././", "PAIR");
            return folder + "/././";
        case Way::Batch:
            RecordService::get().requestBatchedWrites(folder + "//", "PAIR");
            return folder + "//";
    }
    return folder + "/";
}

// Walks the key from one end to the other; gives the records met, at most `most` + 1.
long walk(Pair& pair, int key, int16_t from, int16_t step, long most) {
    long met = 0;
    for (bool found = pair.run(from, static_cast<int16_t>(key)) && pair.request.Status == 0;
         found && met <= most;
         found = pair.run(step, static_cast<int16_t>(key)) && pair.request.Status == 0)
        ++met;
    return met;
}

void work(const std::string& base, Way way) {
    Pair pair(dataPathFor(way));
    if (!pair.run(op::Open)) return;
    const long slots =
        static_cast<long>(std::filesystem::file_size(base + ".DAT")) / pair.request.RecordLength;
    const int keys = pair.keyCount();
    for (int key = 0; key < keys; ++key) {
        fuzz::require(walk(pair, key, op::First, op::Next, slots) <= slots,
                      "a walk forward meets each record once");
        fuzz::require(walk(pair, key, op::Last, op::Previous, slots) <= slots,
                      "a walk backward meets each record once");
    }
    if (!pair.run(op::First) || pair.request.Status != 0) return;
    const std::string record = pair.buffer();
    if (!pair.run(op::Find) || pair.request.Status != 0) return;
    if (!pair.run(op::Rewrite) || !pair.run(op::Delete)) return;
    pair.buffer() = record;
    pair.run(op::Add);
    pair.run(op::Close);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::textOf(data, size);
    const size_t index = input.find(std::string_view("SQLite format 3\0", 16));
    const std::string base = fuzz::scratchFolder() + "/PAIR";
    std::filesystem::remove_all(fuzz::scratchFolder());
    std::filesystem::create_directory(fuzz::scratchFolder());
    fuzz::writeScratchFile("PAIR.DAT", input.substr(0, index));
    if (index != std::string_view::npos) fuzz::writeScratchFile("PAIR.IDX", input.substr(index));

    const std::string data0 = fuzz::fileText(base + ".DAT");
    // The index as it was, for what its recovery may do.
    const std::string originalIndex =
        fuzz::writeScratchFile("ORIGINAL.IDX", fuzz::fileText(base + ".IDX"));
    {
        Pair pair(dataPathFor(Way::Plain));
        if (!pair.run(op::Open)) {
            const std::string data = fuzz::fileText(base + ".DAT");
            const std::vector<std::string> steps = recoverySteps(data0, originalIndex);
            fuzz::require(
                data == data0 || std::find(steps.begin(), steps.end(), data) != steps.end(),
                "a pair refused at its open is left as it was or as its recovery leaves it");
            return 0;
        }
    }
    for (Way way : Ways) work(base, way);
    checkFilePair(base);
    return 0;
}
