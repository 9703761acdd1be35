// Whole-run timer of HXEHOUR's search by a field outside the key: the program run headless over
// a master of 32,767 records with only an employee code typed, from F4 through each record it
// finds (F5) to "End of file.", beside plain SQLite finding the same records in one query.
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

extern char** environ;

namespace {

constexpr int Records = 32767;
// Employee ZZZ works on every 8,192nd record: four records spread over the file.
constexpr int Spread = 8192;
constexpr int Found = (Records + Spread - 1 - 77) / Spread;

// Client, job, billing category, employee, status and the four amounts, as THMASTER holds them.
std::string recordOf(int i) {
    const char* employee = i % Spread == 77 ? "ZZZ" : (i % 2 ? "ABC" : "BOB");
    char text[80];
    std::snprintf(text, sizeof text, "%04d%04d%03d%sB%8.2f%12.2f%9.2f%13.2f", i / 100 + 1,
                  i % 100 / 10 + 1, i % 10 + 1, employee, (i % 40) * 0.25, (i % 40) * 5.0,
                  (i % 40) * 2.5, (i % 40) * 50.0);
    return text;
}

struct File {
    const char* name;
    int length;
    const char* keys;  // the VEIDX key list: per key its count of segments, then start and length
};

const File files[] = {
    {"THMASTER", 64, "0001000100150003001200030001001100150001"},
    {"THDAUDT", 81, "000200650010000100640000"},
    {"CLIENT", 302, "000100010004"},
    {"VEJOB", 64, "000100010008"},
    {"BILLCAT", 136, "000100010003"},
    {"EMPLOYEE", 88, "000100010003"},
    {"PBCONTRL", 496, "000100010004"},
};

std::string entryOf(const File& file) {
    char head[16];
    std::snprintf(head, sizeof head, "%-8s%04dN", file.name, file.length);
    std::string description = std::string(file.name) + " file";
    description.resize(26, ' ');
    std::string keys = file.keys;
    keys.resize(320, '0');
    return head + description + keys;
}

int spawnAndWait(const std::string& program, std::vector<std::string> arguments,
                 const std::vector<std::string>& variables, rusage* usage) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv, envp;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = variables;
    for (auto& v : environment) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t child;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(),
                    variables.empty() ? environ : envp.data()) != 0) {
        std::perror(program.c_str());
        std::exit(1);
    }
    int status;
    rusage ignored{};
    wait4(child, &status, 0, usage ? usage : &ignored);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void velmoData(const std::string& bin, const std::vector<std::string>& arguments) {
    if (spawnAndWait(bin + "/velmo-data", arguments, {}, nullptr) != 0) {
        std::fprintf(stderr, "velmo-data %s failed\n", arguments[0].c_str());
        std::exit(1);
    }
}

// The data folder: VEIDX with the entries of the program's files, the small files of the
// maintenance tests' fixture, and the master.
void buildFiles(const std::string& bin, const std::string& fixture, const std::string& folder) {
    std::ofstream index(folder + "VEIDX.txt");
    for (const File& file : files) index << entryOf(file) << "\n";
    index.close();
    velmoData(bin, {"create", folder, "VEIDX", "--length", "379", "--key", "1:8"});
    velmoData(bin, {"load", folder, "VEIDX", folder + "VEIDX.txt"});
    std::ofstream master(folder + "THMASTER.txt");
    for (int i = 0; i < Records; ++i) master << recordOf(i) << "\n";
    master.close();
    for (const File& file : files) {
        const std::string name = file.name;
        if (name == "THDAUDT") continue;
        velmoData(bin, {"create", folder, name});
        velmoData(bin, {"load", folder, name,
                        name == "THMASTER" ? folder + "THMASTER.txt" : fixture + name + ".txt"});
    }
}

struct Timing {
    double wall = 0, cpu = 0;
};

double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One whole run, as a station would run it (or, without the search keys, its start and end).
Timing runProgram(const std::string& bin, const std::string& folder, const std::string& keys) {
    std::ofstream(folder + "keys") << keys << "\n";
    // Each run reads its key script from the start.
    std::filesystem::remove(folder + "HANDOVER.keystate");
    std::ofstream(folder + "HANDOVER")
        << "StartCode=MENU\nHistoryInstalled=1\nDataPath=" << folder << "\n";
    const std::vector<std::string> variables{"VELMO_TERMINAL=headless",
                                             "VELMO_KEYS=" + folder + "keys",
                                             "VELMO_HANDOVER=" + folder + "HANDOVER",
                                             "VELMO_CHAIN=stop", "VELMO_CLOCK=2026-12-22T10:00:00"};
    rusage usage{};
    const auto start = std::chrono::steady_clock::now();
    const int status = spawnAndWait(bin + "/HXEHOUR", {}, variables, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) {
        std::fprintf(stderr, "HXEHOUR ended with status %d\n", status);
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), cpuSeconds(usage)};
}

// The same records in plain SQLite: the master in a table under its key, one query for the
// records of the employee in key order.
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
        sqlite3_bind_blob(insert, 1, record.data(), 15, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, record.data(), static_cast<int>(record.size()),
                          SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_open((folder + "plain.db").c_str(), &db);
    sqlite3_stmt* query;
    sqlite3_prepare_v2(db,
                       "SELECT key0 FROM master WHERE substr(CAST(record AS TEXT), 12, 3) = 'ZZZ' "
                       "ORDER BY key0",
                       -1, &query, nullptr);
    int found = 0;
    while (sqlite3_step(query) == SQLITE_ROW) ++found;
    sqlite3_finalize(query);
    sqlite3_close(db);
    const auto end = std::chrono::steady_clock::now();
    getrusage(RUSAGE_SELF, &after);
    if (found != Found) std::fprintf(stderr, "plain SQLite found %d records\n", found);
    return {std::chrono::duration<double>(end - start).count(),
            cpuSeconds(after) - cpuSeconds(before)};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bin = argc > 1 ? argv[1] : VELMO_BIN_DIR;
    const std::string fixture = std::string(VELMO_TEST_DIR) + "/programs/fixtures/hxehour/";
    std::string pattern = std::filesystem::temp_directory_path().string() + "/velmo-hxehour-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern.data())) + "/";
    buildFiles(bin, fixture, folder);
    // Employee ZZZ in field 4 alone, F9, F5 past each record found, the end message, Esc.
    std::string keys = "F4 Enter Enter Enter \"zzz\" F9";
    for (int i = 0; i < Found; ++i) keys += " F5";
    keys += " Enter Esc Esc";
    const Timing program = runProgram(bin, folder, keys);
    const Timing bare = runProgram(bin, folder, "Esc");
    const Timing plain = runPlainSqlite(folder);
    std::printf("Search by employee over %d records     wall      CPU\n", Records);
    std::printf("  HXEHOUR, whole run                   %6.3f s  %6.3f s\n", program.wall,
                program.cpu);
    std::printf("  HXEHOUR, start and end only          %6.3f s  %6.3f s\n", bare.wall, bare.cpu);
    std::printf("  plain SQLite query                   %6.3f s  %6.3f s\n", plain.wall, plain.cpu);
    std::printf("  ratio (wall)                         %6.2f\n", program.wall / plain.wall);
    std::filesystem::remove_all(folder);
    return 0;
}
