// What the benchmarks of the two reports share: the same 32,767 master records every run, the
// data folder built from them with velmo-data (the master and the files the reports read), a
// hand-over file for a report run, and the run of a program as a separate process.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "frame/handover.h"

extern char** environ;

namespace velmo::bench {

constexpr int Records = 32767;
constexpr int Employees = 200;
constexpr int Categories = 40;

struct MasterRecord {
    int client, job, category, employee;
    char status;
    double monthHours, monthPayroll, yearHours, yearPayroll;
};

// The same records every run: distinct keys, figures of two decimals.
const std::vector<MasterRecord>& records() {
    static const std::vector<MasterRecord> all = [] {
        std::mt19937 random(7);
        std::set<std::tuple<int, int, int, int, char>> keys;
        std::vector<MasterRecord> made;
        while (static_cast<int>(made.size()) < Records) {
            MasterRecord r{static_cast<int>(random() % 300) + 1,
                           static_cast<int>(random() % 20) + 1,
                           static_cast<int>(random() % Categories) + 1,
                           static_cast<int>(random() % Employees) + 1,
                           random() % 2 ? 'B' : 'N',
                           0,
                           0,
                           0,
                           0};
            if (!keys.insert({r.client, r.job, r.category, r.employee, r.status}).second) continue;
            r.monthHours = static_cast<double>(random() % 20000) / 100;
            r.monthPayroll = r.monthHours * 25;
            r.yearHours = r.monthHours * 6;
            r.yearPayroll = r.monthPayroll * 6;
            made.push_back(r);
        }
        return made;
    }();
    return all;
}

std::string masterText(const MasterRecord& r) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d%04d%03d%03d%c%8.2f%12.2f%9.2f%13.2f", r.client, r.job,
                  r.category, r.employee, r.status, r.monthHours, r.monthPayroll, r.yearHours,
                  r.yearPayroll);
    return text;
}

int spawn(const std::vector<std::string>& words, const std::vector<std::string>& settings) {
    std::vector<std::string> environment(settings);
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    std::vector<char*> argv, envp;
    std::vector<std::string> arguments(words);
    for (std::string& word : arguments) argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& setting : environment) envp.push_back(setting.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    int status = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        ::waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

// The data folder with the reports' files, the hand-over file of a run of the named report
// with its options, and an empty key script.
class ReportFolder {
  public:
    ReportFolder(const std::string& program, const std::string& options) : program_(program) {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/velmo-bench-XXXXXX";
        top_ = mkdtemp(pattern.data());
        data_ = top_ + "/data/";
        std::filesystem::create_directory(data_);
        std::string master, categories, employees, clients, jobs;
        std::set<int> clientCodes;
        std::set<std::pair<int, int>> jobCodes;
        for (const MasterRecord& r : records()) {
            master += masterText(r) + "\n";
            clientCodes.insert(r.client);
            jobCodes.insert({r.client, r.job});
        }
        for (int c : clientCodes) clients += code(c, 4) + "Client\n";
        for (const auto& [c, j] : jobCodes) jobs += code(c, 4) + code(j, 4) + "Job\n";
        for (int c = 1; c <= Categories; ++c) categories += numbered(c) + "Category\n";
        for (int e = 1; e <= Employees; ++e) employees += numbered(e) + "Employee\n";
        build("THMASTER", "64", "1:15,12:3+1:11", master);
        build("PBCONTRL", "496", "1:4", "0000001" + numbered(Categories) + "\n");
        build("THRUNCTL", "128", "1:4", "000107121987\n");
        build("BILLCAT", "136", "1:3", categories);
        build("EMPLOYEE", "88", "1:3", employees);
        build("CLIENT", "302", "1:4", clients);
        build("VEJOB", "64", "1:8", jobs);

        HandOverArea area;
        area.StartCode = "2";
        area.ProgramName = program;
        area.DataPath = data_;
        area.HistoryInstalled = 1;
        area.BillingInstalled = 1;
        area.ReportOptions = options;
        area.PageEjectText = "\f";
        area.ParamBlock.replace(1, 3, "001");
        area.ParamBlock.replace(129, 30, "Harbour Lane Advertising Ltd. ");
        saveHandOver(area, top_ + "/HANDOVER.001");
        std::ofstream(top_ + "/keys");
    }
    ~ReportFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(top_, ignored);
    }

    void runReport() const {
        const int status = spawn({std::string(VELMO_BIN_DIR) + "/" + program_},
                                 {"VELMO_HANDOVER=" + top_ + "/HANDOVER.001",
                                  "VELMO_TERMINAL=headless", "VELMO_KEYS=" + top_ + "/keys",
                                  "VELMO_CLOCK=1987-12-21T09:30:00", "VELMO_CHAIN=stop"});
        if (status != 0) throw std::runtime_error(program_ + " failed");
    }
    const std::string& top() const { return top_; }

  private:
    static std::string code(int n, int digits) {
        char text[16];
        std::snprintf(text, sizeof text, "%0*d", digits, n);
        return text;
    }
    static std::string numbered(int n) { return code(n, 3); }
    void build(const std::string& name, const std::string& length, const std::string& keys,
               const std::string& text) const {
        const std::string tool = std::string(VELMO_BIN_DIR) + "/velmo-data";
        const std::string path = top_ + "/" + name + ".txt";
        std::ofstream(path) << text;
        if (spawn({tool, "create", data_, name, "--length", length, "--key", keys}, {}) != 0 ||
            spawn({tool, "load", data_, name, path}, {}) != 0) {
            throw std::runtime_error("cannot build " + name);
        }
    }

    std::string program_, top_, data_;
};

// The same records in one SQLite table keyed as the master, with the index the query names.
inline sqlite3* sqliteMaster(const std::string& folder, const char* index) {
    sqlite3* db = nullptr;
    sqlite3_open((folder + "/plain.db").c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE master(client, job, category, employee, status, month_hours, "
                 "month_payroll, year_hours, year_payroll, PRIMARY KEY(client, job, category, "
                 "employee, status)) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    if (index) sqlite3_exec(db, index, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO master VALUES(?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (const MasterRecord& r : records()) {
        sqlite3_bind_int(insert, 1, r.client);
        sqlite3_bind_int(insert, 2, r.job);
        sqlite3_bind_int(insert, 3, r.category);
        sqlite3_bind_int(insert, 4, r.employee);
        sqlite3_bind_text(insert, 5, &r.status, 1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 6, r.monthHours);
        sqlite3_bind_double(insert, 7, r.monthPayroll);
        sqlite3_bind_double(insert, 8, r.yearHours);
        sqlite3_bind_double(insert, 9, r.yearPayroll);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

// Steps through every row of a query, as many times as the benchmark asks.
inline void stepThrough(benchmark::State& state, sqlite3* db, const char* sql) {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    for (auto _ : state) {
        double total = 0;
        int rows = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            total += sqlite3_column_double(query, sqlite3_column_count(query) - 1);
            ++rows;
        }
        sqlite3_reset(query);
        benchmark::DoNotOptimize(total);
        state.counters["groups"] = rows;
    }
    sqlite3_finalize(query);
}

}  // namespace velmo::bench
