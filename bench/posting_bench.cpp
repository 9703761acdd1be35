// The month-end posting as whole runs: 30,000 transactions into a master of 26,000 records,
// the first start, the copy and the second start each run headless as the real executables,
// beside the same posting done by plain SQLite (one transaction, 64-byte records in a table
// keyed by the 15-byte key) in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int MasterRecords = 26000;
constexpr int Transactions = 30000;

std::string folder;

std::string bin(const std::string& name) {
    return std::string(VELMO_BIN_DIR) + "/" + name;
}

// Runs a program with the posting's environment; its exit status.
int run(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{"VELMO_HANDOVER=" + folder + "/HANDOVER",
                                       "VELMO_TERMINAL=headless", "VELMO_KEYS=" + folder + "/keys",
                                       "VELMO_CHAIN=stop", "VELMO_CLOCK=1987-12-21T09:30:00"};
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01, 0);
    pid_t child;
    int status = -1;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

std::string masterKey(int n) {
    char key[16];
    std::snprintf(key, sizeof key, "%04d%04d%03d%03d%c", 1 + n % 900, 1 + n / 900 % 50, 1 + n % 7,
                  n % 97, n % 2 ? 'B' : 'N');
    return key;
}

std::string masterRecord(int n) {
    char record[65];
    std::snprintf(record, sizeof record, "%s%8s%12s%9s%13s%7s", masterKey(n).c_str(), "1.50",
                  "37.50", "12.00", "300.00", "");
    return record;
}

// Two thirds of the transactions go to existing records, the rest make new ones.
std::string transaction(int n) {
    const int target = n % 3 ? (n * 7919) % MasterRecords : MasterRecords + n;
    std::string key = masterKey(target).substr(0, 14);
    char record[49];
    std::snprintf(record, sizeof record, "%s%6s%c%9s%9s%c%06d  ", key.c_str(), "2.25",
                  masterKey(target)[14] == 'N' ? 'N' : 'B', "56.25", "", n % 11 ? ' ' : 'Y', n);
    return record;
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void prepare() {
    char pattern[] = "/tmp/velmo-posting-bench-XXXXXX";
    folder = mkdtemp(pattern);
    const std::string data = folder + "/data/";
    std::filesystem::create_directory(data);
    run(bin("velmo-data"), {"create", data, "VEIDX", "--length", "379", "--key", "1:8"});
    run(bin("velmo-data"),
        {"load", data, "VEIDX", std::string(VELMO_TEST_DIR) + "/scenario/posting/veidx.txt"});
    std::string master, interface;
    for (int n = 0; n < MasterRecords; ++n) master += masterRecord(n) + "\n";
    for (int n = 0; n < Transactions; ++n) interface += transaction(n) + "\n";
    write(folder + "/master.txt", master);
    write(folder + "/interface.txt", interface);
    write(folder + "/runcontrol.txt", "0999010287\n");
    const std::pair<const char*, const char*> files[] = {
        {"THMASTER", "master"}, {"PBTRINT", "interface"}, {"THRUNCTL", "runcontrol"}};
    for (const auto& [name, text] : files) {
        run(bin("velmo-data"), {"create", data, name});
        run(bin("velmo-data"), {"load", data, name, folder + "/" + text + ".txt"});
    }
    write(data + "PBTRCTL.DAT", "3,1987\r\n");
    std::string block(301, ' ');
    block[0] = '\0';
    write(folder + "/HANDOVER", "StartCode=MENU\nDataPath=" + data +
                                    "\nHistoryInstalled=1\nBillingInstalled=1\nParamBlock=\\x00" +
                                    "001\n");
    write(folder + "/keys", "Enter Esc\n");
}

void PostingWholeRuns(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        run(bin("HXFXFER"), {});
        const auto copied = std::chrono::steady_clock::now();
        run(bin("KVXCOPY2"), {});
        const auto second = std::chrono::steady_clock::now();
        run(bin("HXFXFER"), {});
        const auto end = std::chrono::steady_clock::now();
        auto ms = [](auto from, auto to) {
            return std::chrono::duration<double, std::milli>(to - from).count();
        };
        state.counters["first_start_ms"] = ms(start, copied);
        state.counters["copy_ms"] = ms(copied, second);
        state.counters["second_start_ms"] = ms(second, end);
        // 1 when the run completed: the interface file is emptied only by a completed posting.
        state.counters["completed"] =
            std::filesystem::file_size(folder + "/data/PBTRINT.DAT") == 0 &&
            std::filesystem::file_size(folder + "/data/THMASTER.DAT") > 26000u * 64;
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(PostingWholeRuns)->Iterations(3)->Unit(benchmark::kMillisecond);

void exec(sqlite3* db, const char* sql) {
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The same work in plain SQLite: the month reset of every record and each transaction looked
// up by key and rewritten or added, in one transaction.
void PostingPlainSqlite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        char pattern[] = "/tmp/velmo-posting-sqlite-XXXXXX";
        const std::string dir = mkdtemp(pattern);
        sqlite3* db;
        sqlite3_open((dir + "/master.db").c_str(), &db);
        exec(db,
             "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
             "CREATE TABLE master(key BLOB PRIMARY KEY, record BLOB) WITHOUT ROWID;");
        sqlite3_stmt *insert, *find, *update;
        sqlite3_prepare_v2(db, "INSERT INTO master VALUES(?, ?)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT record FROM master WHERE key = ?", -1, &find, nullptr);
        sqlite3_prepare_v2(db, "UPDATE master SET record = ? WHERE key = ?", -1, &update, nullptr);
        exec(db, "BEGIN");
        for (int n = 0; n < MasterRecords; ++n) {
            const std::string record = masterRecord(n);
            sqlite3_bind_blob(insert, 1, record.data(), 15, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, record.data(), 64, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        exec(db, "COMMIT");
        std::vector<std::string> transactions;
        for (int n = 0; n < Transactions; ++n) transactions.push_back(transaction(n));
        state.ResumeTiming();

        exec(db, "BEGIN");
        exec(db,
             "UPDATE master SET record = substr(record, 1, 15) || '    0.00        0.00' || "
             "substr(record, 36)");
        for (const std::string& t : transactions) {
            const std::string key = t.substr(0, 15);
            sqlite3_bind_blob(find, 1, key.data(), 15, SQLITE_TRANSIENT);
            std::string record;
            const bool found = sqlite3_step(find) == SQLITE_ROW;
            if (found)
                record.assign(static_cast<const char*>(sqlite3_column_blob(find, 0)), 64);
            else
                record = key + std::string(49, ' ');
            sqlite3_reset(find);
            record.replace(16, 8, "    2.25");  // the same amount of text work per record
            sqlite3_stmt* write = found ? update : insert;
            sqlite3_bind_blob(write, found ? 2 : 1, key.data(), 15, SQLITE_TRANSIENT);
            sqlite3_bind_blob(write, found ? 1 : 2, record.data(), 64, SQLITE_TRANSIENT);
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        exec(db, "COMMIT");

        state.PauseTiming();
        sqlite3_finalize(insert);
        sqlite3_finalize(find);
        sqlite3_finalize(update);
        sqlite3_close(db);
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(PostingPlainSqlite)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
