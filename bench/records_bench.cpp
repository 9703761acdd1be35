// The record service on a master file of 32,767 records of 64 bytes (key 0 positions 1-15,
// key 1 positions 12-14 then 1-11), beside plain SQLite holding the same records under the same
// keys: find, find from, next, and a whole build in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/records/keydefinition.h"
#include "support/records/recordservice.h"

namespace velmo {
namespace {

// Each service benchmark has a plain SQLite partner fed by the same record generator, so both
// sides hold and look up identical keys and bytes. The shared service file and SQLite table are
// built once, on first use, in one temporary folder, and later benchmarks reuse them. The find
// benchmarks walk one shuffled key list and the next benchmarks step through key 0 order, starting
// over at the end. The build benchmarks work on files of their own, so repeated rebuilding leaves
// the shared ones alone. The rewrite benchmark does change the shared master, but only in a byte
// outside both keys.
constexpr int Records = 32767;
constexpr int RecordLength = 64;

// The pair i % 997 and i / 997 + 1 differs for each i, so no two records share a key. For i = 1000
// the key is 0003 0002 007 000 B, run together to 15 characters. Key and figures take 35
// characters and the rest is spaces up to 64.
std::string recordOf(int i) {
    char key[32];
    std::snprintf(key, sizeof key, "%04d%04d%03d%03dB", i % 997, i / 997 + 1, i % 7 + 1,
                  (i * 37) % 1000);
    std::string record = std::string(key) + "    0.00        0.00";
    record.resize(RecordLength, ' ');
    return record;
}

const KeyDefinition& masterKeys() {
    // Each pair is a start position counted from 1 and a length, and the parts of a key are joined
    // in the order given. For the key 00030002007000B, key 1 is 000 followed by 00030002007. It
    // leaves out position 15, yet stays distinct because the first 14 characters already are.
    static const KeyDefinition keys{RecordLength, 0, {{{1, 15}}, {{12, 3}, {1, 11}}}};
    return keys;
}

const std::string& folder() {
    static const std::string path = [] {
        // mkdtemp overwrites the X's in place, so the pattern has to be a modifiable string. The
        // slash added afterwards lets callers append a file name directly.
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/velmo-bench-XXXXXX";
        return std::string(mkdtemp(pattern.data())) + "/";
    }();
    return path;
}

// The keys looked up, in a random order that is the same for both sides.
const std::vector<std::string>& lookupKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        for (int i = 0; i < Records; ++i) all.push_back(keyOf(masterKeys(), 0, recordOf(i)));
        // The fixed seed repeats the order from run to run, while the shuffle keeps successive
        // lookups from being neighbours in the file.
        std::shuffle(all.begin(), all.end(), std::mt19937(7));
        return all;
    }();
    return keys;
}

// One file of the record service with the request and context that its calls reuse. The context
// points at the definition and number table inside the same object, so the object must stay where
// it was constructed: a copy's context would still point into the original.
class ServiceFile {
  public:
    explicit ServiceFile(const std::string& name) {
        definition_ = *writeIndexDefinition(masterKeys());
        context_ = RecordContext{folder(), &definition_, &numbers_};
        request.FileName = name;
    }
    // An error number ends the whole process, so a returned value is a status without an error.
    // Callers decide what a non-zero status means: the find benchmarks abort, the next benchmark
    // takes it as the end of the file.
    int16_t run(int16_t operation, int16_t key = 0) {
        request.Operation = operation;
        request.KeyNumber = key;
        RecordService::get().perform(request, context_);
        if (request.ErrorNumber != 0) {
            std::fprintf(stderr, "error %d: %s\n", request.ErrorNumber,
                         RecordService::get().lastErrorText().c_str());
            std::abort();
        }
        return request.Status;
    }
    // The file number is not assigned anywhere in this class; it is whatever the service left in
    // the request, so call this only after an open.
    std::string& buffer() { return RecordService::get().buffer(request.DataFileNumber); }
    void build() {
        // Asked for by folder and name ahead of the open, so that the whole build runs under it.
        RecordService::get().requestBatchedWrites(folder(), request.FileName);
        run(op::OpenAndBuild);
        for (int i = 0; i < Records; ++i) {
            buffer() = recordOf(i);
            run(op::Add);
        }
        run(op::Close);
    }

    RecordRequest request;

  private:
    IndexDefinition definition_{};
    FileNumberTable numbers_ = FileNumberTable(HighestFileNumber + 1, 0);
    RecordContext context_{};
};

// The build ends by closing the file, hence the second open. The object is never deleted, so the
// file stays open for all the benchmarks that share it, and each starts with the buffer and
// position the previous one left.
ServiceFile& master() {
    static ServiceFile* file = [] {
        auto* built = new ServiceFile("THMASTER");
        built->build();
        built->run(op::Open);
        return built;
    }();
    return *file;
}

// Plain SQLite: the records in a table under key 0, key 1 as an index, the same settings.
class PlainSqlite {
  public:
    explicit PlainSqlite(const std::string& name) {
        const std::string path = folder() + name;
        // A file left under this name would make CREATE TABLE fail; removing one that does not
        // exist is no error.
        std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &db_);
        // WITHOUT ROWID keeps the record in the primary key's own tree, so a find by key 0 needs
        // one descent. The tables must exist before the statements below are prepared, as SQLite
        // compiles those against the schema.
        exec(
            "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
            "CREATE TABLE master(key0 BLOB PRIMARY KEY, key1 BLOB NOT NULL, record BLOB NOT NULL)"
            " WITHOUT ROWID; CREATE INDEX master_key1 ON master(key1, key0);");
        sqlite3_prepare_v2(db_, "SELECT record FROM master WHERE key0 = ?1", -1, &find_, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT record, key0 FROM master WHERE key0 >= ?1 ORDER BY key0 LIMIT 1",
                           -1, &from_, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT record, key0 FROM master WHERE key0 > ?1 ORDER BY key0 LIMIT 1",
                           -1, &next_, nullptr);
        sqlite3_prepare_v2(db_, "INSERT INTO master(key0, key1, record) VALUES(?1, ?2, ?3)", -1,
                           &insert_, nullptr);
    }
    ~PlainSqlite() {
        // sqlite3_close refuses to close a connection that still has unfinalized statements, so
        // these go first.
        for (sqlite3_stmt* statement : {find_, from_, next_, insert_}) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    void build() {
        // Emptying the table inside the same transaction lets the build be repeated on one
        // database without breaking the primary key.
        exec("BEGIN; DELETE FROM master;");
        for (int i = 0; i < Records; ++i) {
            const std::string record = recordOf(i);
            const std::string key0 = keyOf(masterKeys(), 0, record);
            const std::string key1 = keyOf(masterKeys(), 1, record);
            // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the three strings
            // must outlive the step; they last to the end of the loop body.
            sqlite3_bind_blob(insert_, 1, key0.data(), static_cast<int>(key0.size()),
                              SQLITE_STATIC);
            sqlite3_bind_blob(insert_, 2, key1.data(), static_cast<int>(key1.size()),
                              SQLITE_STATIC);
            sqlite3_bind_blob(insert_, 3, record.data(), RecordLength, SQLITE_STATIC);
            sqlite3_step(insert_);
            sqlite3_reset(insert_);
        }
        exec("COMMIT");
    }
    // One lookup: the record found copied out, as the service copies it into its buffer.
    bool lookup(sqlite3_stmt* statement, const std::string& key, std::string& record,
                std::string* foundKey = nullptr) {
        sqlite3_bind_blob(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        // The column pointers are valid only until the statement is reset, so everything is copied
        // out before that.
        if (found) {
            record.assign(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                          static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            if (foundKey)
                foundKey->assign(static_cast<const char*>(sqlite3_column_blob(statement, 1)),
                                 static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
        }
        sqlite3_reset(statement);
        return found;
    }

    // Public because the benchmarks choose the statement to hand to lookup.
    sqlite3_stmt *find_ = nullptr, *from_ = nullptr, *next_ = nullptr, *insert_ = nullptr;

  private:
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    sqlite3* db_ = nullptr;
};

PlainSqlite& plain() {
    static PlainSqlite* db = [] {
        auto* built = new PlainSqlite("PLAIN.DB");
        built->build();
        return built;
    }();
    return *db;
}

void ServiceFind(benchmark::State& state) {
    ServiceFile& file = master();
    size_t i = 0;
    for (auto _ : state) {
        // Key 0 is the first 15 bytes of the record, so the search key is written there; the rest
        // of the buffer keeps its earlier content.
        file.buffer().replace(0, 15, lookupKeys()[i++ % Records]);
        if (file.run(op::Find) != 0) std::abort();
    }
}
BENCHMARK(ServiceFind);

void SqliteFind(benchmark::State& state) {
    PlainSqlite& db = plain();
    std::string record;
    size_t i = 0;
    for (auto _ : state)
        if (!db.lookup(db.find_, lookupKeys()[i++ % Records], record)) std::abort();
}
BENCHMARK(SqliteFind);

// Find from a key just below an existing one (its last character lowered).
std::string below(std::string key) {
    // Every key from recordOf ends in B, so 00030002007000B becomes 00030002007000A. No key lies
    // between the two, and the find from lands on the very record the key came from.
    key.back() = static_cast<char>(key.back() - 1);
    return key;
}

void ServiceFindFrom(benchmark::State& state) {
    ServiceFile& file = master();
    size_t i = 0;
    for (auto _ : state) {
        file.buffer().replace(0, 15, below(lookupKeys()[i++ % Records]));
        if (file.run(op::FindFrom) != 0) std::abort();
    }
}
BENCHMARK(ServiceFindFrom);

void SqliteFindFrom(benchmark::State& state) {
    PlainSqlite& db = plain();
    std::string record;
    size_t i = 0;
    for (auto _ : state)
        if (!db.lookup(db.from_, below(lookupKeys()[i++ % Records]), record)) std::abort();
}
BENCHMARK(SqliteFindFrom);

void ServiceNext(benchmark::State& state) {
    ServiceFile& file = master();
    // Next needs a position to go on from. A non-zero status from it counts as the end of the file
    // and sends the loop back to the first record.
    file.run(op::First);
    for (auto _ : state)
        if (file.run(op::Next) != 0) file.run(op::First);
}
BENCHMARK(ServiceNext);

void SqliteNext(benchmark::State& state) {
    PlainSqlite& db = plain();
    // The key starts empty, a blob that sorts below all others, so the first lookup gives the
    // first record. Each record found supplies the key for the next lookup; past the last one the
    // key is cleared and the walk starts over.
    std::string record, key;
    for (auto _ : state)
        if (!db.lookup(db.next_, key, record, &key)) key.clear();
}
BENCHMARK(SqliteNext);

void ServiceBatchedBuild(benchmark::State& state) {
    // Constructed outside the loop, so only the builds are timed, each one over the file the
    // previous left.
    ServiceFile file("THMSTNEW");
    for (auto _ : state) file.build();
}
BENCHMARK(ServiceBatchedBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

void SqliteBuild(benchmark::State& state) {
    PlainSqlite db("PLAINNEW.DB");
    for (auto _ : state) db.build();
}
BENCHMARK(SqliteBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// One durable rewrite: lock, transaction with its syncs, slot written and synced.
void ServiceRewrite(benchmark::State& state) {
    ServiceFile& file = master();
    size_t i = 0;
    for (auto _ : state) {
        // The rewrite changes the record that was found, so the find comes first and is part of
        // the time measured.
        file.buffer().replace(0, 15, lookupKeys()[i++ % Records]);
        file.run(op::Find);
        // Index 60 is position 61, in the padding, so neither key changes. A record comes round
        // again after 32,767 steps, which is 7 more than a multiple of 26, so within one run its
        // letter differs each time and the rewrite has a real change to store.
        file.buffer()[60] = static_cast<char>('A' + i % 26);
        if (file.run(op::Rewrite) != 0) std::abort();
    }
}
BENCHMARK(ServiceRewrite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmo

BENCHMARK_MAIN();
