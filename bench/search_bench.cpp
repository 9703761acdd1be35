// Whole-run timer of a search that must test every record: the test program MAINTST run
// headless over a file of 32,767 records with only a non-key field typed (a group that no record
// holds), from F4 to "Record not found.", beside plain SQLite doing the same containment test
// over the same records in one query.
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
constexpr int RecordLength = 40;

// code, number, name, group, amount, status, as MAINTST's file holds them.
std::string recordOf(int i) {
    static const char* const groups[] = {"NORT", "SOUT", "EAST", "WEST"};
    char text[64];
    std::snprintf(text, sizeof text, "%04d%03dName of record %-6d%s%8.2fB", i / 999 + 1,
                  i % 999 + 1, i, groups[i % 4], (i % 400) * 0.25);
    return std::string(text, RecordLength);
}

void buildFiles(const std::string& folder) {
    FileNumberTable numbers(HighestFileNumber + 1, 0);
    RecordService& service = RecordService::get();
    const auto build = [&](const char* name, const KeyDefinition& keys, int count,
                           const auto& record) {
        const IndexDefinition definition = *writeIndexDefinition(keys);
        const RecordContext context{folder, &definition, &numbers};
        RecordRequest request;
        request.FileName = name;
        service.requestBatchedWrites(folder, name);
        request.Operation = op::OpenAndBuild;
        service.perform(request, context);
        for (int i = 0; i < count; ++i) {
            service.buffer(request.DataFileNumber) = record(i);
            request.Operation = op::Add;
            service.perform(request, context);
        }
        request.Operation = op::Close;
        service.perform(request, context);
    };
    build("TESTMAST", KeyDefinition{RecordLength, 0, {{{1, 4}, {5, 3}}}}, Records, recordOf);
    build("TESTCODE", KeyDefinition{30, 0, {{{1, 2}, {3, 4}}}}, 1,
          [](int) { return std::string("AA0001First code") + std::string(14, ' '); });
}

struct Timing {
    double wall = 0, cpu = 0;
};

double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One whole run, as a station would run it: the search, the message, the end of the program
// (or, without the search keys, only the start and the end).
Timing runProgram(const std::string& fixtures, const std::string& folder, const std::string& keys) {
    std::ofstream(folder + "keys") << keys << "\n";
    std::ofstream(folder + "HANDOVER") << "StartCode=MENU\nHistoryInstalled=1\nDataPath=" << folder
                                       << "\nReportOptions=next=none\n";
    std::vector<std::string> variables{"VELMO_TERMINAL=headless", "VELMO_KEYS=" + folder + "keys",
                                       "VELMO_HANDOVER=" + folder + "HANDOVER", "VELMO_CHAIN=stop",
                                       "VELMO_CLOCK=2026-12-22T10:00:00"};
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = fixtures + "/MAINTST";
    char* argv[] = {program.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        std::perror("MAINTST");
        std::exit(1);
    }
    int status;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "MAINTST ended with status %d\n", status);
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), cpuSeconds(usage)};
}

// The same test in plain SQLite: the records in a table under their key, one query that looks
// for the group in each record's group turned into capitals.
Timing runPlainSqlite(const std::string& folder) {
    sqlite3* db;
    sqlite3_open((folder + "plain.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                 "CREATE TABLE master(key0 BLOB PRIMARY KEY, record BLOB NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert;
    sqlite3_prepare_v2(db, "INSERT INTO master VALUES (?1, ?2)", -1, &insert, nullptr);
    for (int i = 0; i < Records; ++i) {
        const std::string record = recordOf(i);
        sqlite3_bind_blob(insert, 1, record.data(), 7, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, record.data(), RecordLength, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    // Opened again, as a program opens its file, so that the timing includes the first reads.
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_open((folder + "plain.db").c_str(), &db);
    sqlite3_stmt* query;
    sqlite3_prepare_v2(db,
                       "SELECT key0 FROM master WHERE instr(upper(substr(CAST(record AS TEXT), "
                       "28, 4)), 'NONE') > 0 ORDER BY key0 LIMIT 1",
                       -1, &query, nullptr);
    const bool found = sqlite3_step(query) == SQLITE_ROW;
    sqlite3_finalize(query);
    sqlite3_close(db);
    const auto end = std::chrono::steady_clock::now();
    getrusage(RUSAGE_SELF, &after);
    if (found) std::fprintf(stderr, "plain SQLite found a record\n");
    return {std::chrono::duration<double>(end - start).count(),
            cpuSeconds(after) - cpuSeconds(before)};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string fixtures = argc > 1 ? argv[1] : VELMO_FIXTURE_DIR;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/velmo-search-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern.data())) + "/";
    buildFiles(folder);
    const Timing program =
        runProgram(fixtures, folder, "F4 Enter Enter Enter \"none\" F9 Enter Esc");
    const Timing bare = runProgram(fixtures, folder, "Esc");
    const Timing plain = runPlainSqlite(folder);
    std::printf("Search testing all %d records     wall      CPU\n", Records);
    std::printf("  MAINTST, whole run               %6.3f s  %6.3f s\n", program.wall, program.cpu);
    std::printf("  MAINTST, start and end only      %6.3f s  %6.3f s\n", bare.wall, bare.cpu);
    std::printf("  plain SQLite containment query   %6.3f s  %6.3f s\n", plain.wall, plain.cpu);
    std::printf("  ratio (wall)                     %6.2f\n", program.wall / plain.wall);
    std::filesystem::remove_all(folder);
    return 0;
}
