// Whole-run timer of the master file verification: HXUCHECK run headless with all fields
// verified over a master of 32,767 records, beside a plain loop that reads the same data file
// and looks up the client, the job and the billing category of each record in SQLite.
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
constexpr int Clients = 997, Categories = 7;

std::string padded(std::string text, int length) {
    text.resize(static_cast<size_t>(length), ' ');
    return text;
}

std::string clientCode(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", i % Clients);
    return text;
}

// Every record passes: its client, job and category are in their files.
std::string recordOf(int i) {
    char text[80];
    std::snprintf(text, sizeof text, "%s%04d%03d%03dB%8.2f%12.2f%9.2f%13.2f", clientCode(i).c_str(),
                  i / Clients + 1, i % Categories + 1, (i * 37) % 1000, (i % 400) * 0.25,
                  (i % 400) * 12.5, 100.0, 5000.0);
    return padded(text, RecordLength);
}

// A file pair built through the record service from its records, in one batch.
void buildFile(const std::string& folder, const char* name, int length, int keyLength,
               const std::vector<std::string>& records) {
    const KeyDefinition keys{length, 0, {{{1, keyLength}}}};
    const IndexDefinition definition = *writeIndexDefinition(keys);
    FileNumberTable numbers(HighestFileNumber + 1, 0);
    const RecordContext context{folder, &definition, &numbers};
    RecordRequest request;
    request.FileName = name;
    RecordService& service = RecordService::get();
    service.requestBatchedWrites(folder, name);
    request.Operation = op::OpenAndBuild;
    service.perform(request, context);
    for (const std::string& record : records) {
        service.buffer(request.DataFileNumber) = padded(record, length);
        request.Operation = op::Add;
        service.perform(request, context);
    }
    request.Operation = op::Close;
    service.perform(request, context);
}

void buildFiles(const std::string& folder) {
    std::vector<std::string> master, clients, jobs, categories;
    for (int i = 0; i < Records; ++i) {
        master.push_back(recordOf(i));
        jobs.push_back(master.back().substr(0, 8));
    }
    for (int i = 0; i < Clients; ++i) clients.push_back(clientCode(i) + "Client");
    for (int i = 1; i <= Categories; ++i) categories.push_back(master[i - 1].substr(8, 3));
    std::ofstream data(folder + "THMASTER.DAT", std::ios::binary);
    for (const std::string& record : master) data << record;
    data.close();
    buildFile(folder, "CLIENT", 302, 4, clients);
    buildFile(folder, "VEJOB", 64, 8, jobs);
    buildFile(folder, "BILLCAT", 136, 3, categories);
}

struct Timing {
    double wall = 0, cpu = 0;
};

double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One whole run as a station runs it: option 2 (no printing), option 1 (all fields), confirmed,
// up to the hand-over to the reindex program.
Timing runVerification(const std::string& bin, const std::string& folder) {
    std::ofstream(folder + "keys") << "\"2\" Enter \"1\" Enter Enter Enter Enter Enter\n";
    std::ofstream(folder + "HANDOVER")
        << "StartCode=1\nHistoryInstalled=1\nDataPath=" << folder << "\n";
    std::vector<std::string> variables{"VELMO_TERMINAL=headless", "VELMO_KEYS=" + folder + "keys",
                                       "VELMO_HANDOVER=" + folder + "HANDOVER", "VELMO_CHAIN=stop",
                                       "VELMO_CLOCK=2026-12-22T10:00:00"};
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = bin + "/HXUCHECK";
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
        std::perror("HXUCHECK");
        std::exit(1);
    }
    int status;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "HXUCHECK ended with status %d\n", status);
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), cpuSeconds(usage)};
}

// The same reading in plain SQLite: the data file read whole, then for each record the three
// look-ups by key in three tables of one database, in one read transaction.
Timing runPlainLoop(const std::string& folder) {
    const std::string path = folder + "plain.db";
    sqlite3* db;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                 "CREATE TABLE client(key BLOB PRIMARY KEY) WITHOUT ROWID;"
                 "CREATE TABLE job(key BLOB PRIMARY KEY) WITHOUT ROWID;"
                 "CREATE TABLE category(key BLOB PRIMARY KEY) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const char* tables[] = {"client", "job", "category"};
    const int offsets[] = {0, 0, 8}, lengths[] = {4, 8, 3};
    sqlite3_stmt* lookup[3];
    for (int t = 0; t < 3; ++t) {
        sqlite3_stmt* insert;
        sqlite3_prepare_v2(
            db, (std::string("INSERT OR IGNORE INTO ") + tables[t] + " VALUES (?1)").c_str(), -1,
            &insert, nullptr);
        for (int i = 0; i < Records; ++i) {
            const std::string record = recordOf(i);
            sqlite3_bind_blob(insert, 1, record.data() + offsets[t], lengths[t], SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_prepare_v2(db,
                           (std::string("SELECT 1 FROM ") + tables[t] + " WHERE key = ?1").c_str(),
                           -1, &lookup[t], nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(folder + "THMASTER.DAT", std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    long found = 0;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t at = 0; at + RecordLength <= data.size(); at += RecordLength) {
        for (int t = 0; t < 3; ++t) {
            sqlite3_bind_blob(lookup[t], 1, data.data() + at + offsets[t], lengths[t],
                              SQLITE_TRANSIENT);
            if (sqlite3_step(lookup[t]) == SQLITE_ROW) ++found;
            sqlite3_reset(lookup[t]);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const auto end = std::chrono::steady_clock::now();
    getrusage(RUSAGE_SELF, &after);
    for (sqlite3_stmt* statement : lookup) sqlite3_finalize(statement);
    sqlite3_close(db);
    if (found != 3L * Records) std::fprintf(stderr, "plain loop found %ld\n", found);
    return {std::chrono::duration<double>(end - start).count(),
            cpuSeconds(after) - cpuSeconds(before)};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bin = argc > 1 ? argv[1] : VELMO_BIN_DIR;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/velmo-check-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern.data())) + "/";
    buildFiles(folder);
    const Timing program = runVerification(bin, folder);
    const Timing plain = runPlainLoop(folder);
    std::printf("Verifying %d records, all fields   wall      CPU\n", Records);
    std::printf("  HXUCHECK, whole run            %6.3f s  %6.3f s\n", program.wall, program.cpu);
    std::printf("  plain read and SQLite look-ups %6.3f s  %6.3f s\n", plain.wall, plain.cpu);
    std::printf("  ratio (wall)                   %6.2f\n", program.wall / plain.wall);
    std::filesystem::remove_all(folder);
    return 0;
}
