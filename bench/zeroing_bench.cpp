// Whole-run timer of the year-end zeroing: HXUYREND run headless over a master of 32,767
// records, beside a plain SQLite loop that reads and rewrites each record of the same file.
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/records/keydefinition.h"
#include "support/records/recordservice.h"

extern char** environ;

namespace {

using namespace velmo;

constexpr int Records = 32767;
constexpr int RecordLength = 64;

std::string recordOf(int i) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d%04d%03d%03dB%8.2f%12.2f%9.2f%13.2f", i % 997,
                  (i / 997 + 1) % 10000, i % 7 + 1, (i * 37) % 1000, (i % 400) * 0.25,
                  (i % 400) * 12.5, 100.0, 5000.0);
    std::string record = text;
    record.resize(RecordLength, ' ');
    return record;
}

void buildMaster(const std::string& folder) {
    const KeyDefinition keys{RecordLength, 0, {{{1, 15}}, {{12, 3}, {1, 11}, {15, 1}}}};
    const IndexDefinition definition = *writeIndexDefinition(keys);
    FileNumberTable numbers(HighestFileNumber + 1, 0);
    const RecordContext context{folder, &definition, &numbers};
    RecordRequest request;
    request.FileName = "THMASTER";
    RecordService& service = RecordService::get();
    service.requestBatchedWrites(folder, "THMASTER");
    request.Operation = op::OpenAndBuild;
    service.perform(request, context);
    for (int i = 0; i < Records; ++i) {
        service.buffer(request.DataFileNumber) = recordOf(i);
        request.Operation = op::Add;
        service.perform(request, context);
    }
    request.Operation = op::Close;
    service.perform(request, context);
}

struct Timing {
    double wall = 0, cpu = 0;
};

double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One whole run of the program, as a station would run it, with the keys that confirm it.
Timing runZeroing(const std::string& bin, const std::string& folder) {
    std::ofstream(folder + "keys") << "F9 idle " << Records << " Enter\n";
    std::ofstream(folder + "HANDOVER") << "StartCode=MENU\nHistoryInstalled=1\nDataPath=" << folder
                                       << "\n";
    std::vector<std::string> variables{"VELMO_TERMINAL=headless", "VELMO_KEYS=" + folder + "keys",
                                       "VELMO_HANDOVER=" + folder + "HANDOVER",
                                       "VELMO_CHAIN=stop", "VELMO_CLOCK=2026-12-22T10:00:00"};
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = bin + "/HXUYREND";
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
        std::perror("HXUYREND");
        std::exit(1);
    }
    int status;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "HXUYREND ended with status %d\n", status);
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), cpuSeconds(usage)};
}

// The same work in plain SQLite: every record read in key order and rewritten with its month
// figures copied into the year's, in one transaction, synchronous FULL.
Timing runPlainSqlite(const std::string& folder) {
    const std::string path = folder + "plain.db";
    sqlite3* db;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                 "CREATE TABLE master(key0 BLOB PRIMARY KEY, record BLOB NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert;
    sqlite3_prepare_v2(db, "INSERT INTO master VALUES (?1, ?2)", -1, &insert, nullptr);
    for (int i = 0; i < Records; ++i) {
        const std::string record = recordOf(i);
        sqlite3_bind_blob(insert, 1, record.data(), 15, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, record.data(), RecordLength, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* next;
    sqlite3_stmt* update;
    sqlite3_prepare_v2(db, "SELECT key0, record FROM master WHERE key0 > ?1 ORDER BY key0 LIMIT 1",
                       -1, &next, nullptr);
    sqlite3_prepare_v2(db, "UPDATE master SET record = ?2 WHERE key0 = ?1", -1, &update, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::string key;
    for (;;) {
        sqlite3_bind_blob(next, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(next) != SQLITE_ROW) break;
        key.assign(static_cast<const char*>(sqlite3_column_blob(next, 0)), 15);
        std::string record(static_cast<const char*>(sqlite3_column_blob(next, 1)), RecordLength);
        sqlite3_reset(next);
        record.replace(35, 9, record.substr(15, 8) + " ");
        record.replace(44, 13, record.substr(23, 12) + " ");
        sqlite3_bind_blob(update, 1, key.data(), 15, SQLITE_TRANSIENT);
        sqlite3_bind_blob(update, 2, record.data(), RecordLength, SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const auto end = std::chrono::steady_clock::now();
    getrusage(RUSAGE_SELF, &after);
    sqlite3_finalize(next);
    sqlite3_finalize(update);
    sqlite3_close(db);
    return {std::chrono::duration<double>(end - start).count(),
            cpuSeconds(after) - cpuSeconds(before)};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bin = argc > 1 ? argv[1] : VELMO_BIN_DIR;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/velmo-zero-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern.data())) + "/";
    buildMaster(folder);
    const Timing program = runZeroing(bin, folder);
    const Timing plain = runPlainSqlite(folder);
    std::printf("Zeroing %d records            wall      CPU\n", Records);
    std::printf("  HXUYREND, whole run      %6.3f s  %6.3f s\n", program.wall, program.cpu);
    std::printf("  plain SQLite loop        %6.3f s  %6.3f s\n", plain.wall, plain.cpu);
    std::printf("  ratio (wall)             %6.2f\n", program.wall / plain.wall);
    std::filesystem::remove_all(folder);
    return 0;
}
