// What the benchmarks of the two reports share: the same 32,767 master records every run, the
// data folder built from them with velmo-data (the master and the files the reports read, the
// master's text kept beside them for the plain counterpart's load), and a hand-over file and the
// settings for a report run.
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bench/wholerun.h"
#include "frame/handover.h"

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
inline const std::vector<MasterRecord>& records() {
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

inline std::string masterText(const MasterRecord& r) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d%04d%03d%03d%c%8.2f%12.2f%9.2f%13.2f", r.client, r.job,
                  r.category, r.employee, r.status, r.monthHours, r.monthPayroll, r.yearHours,
                  r.yearPayroll);
    return text;
}

// The data folder with the reports' files, the hand-over file of a run of the named report
// with its options, and an empty key script.
class ReportFolder {
  public:
    ReportFolder(const std::string& program, const std::string& options) {
        top_ = freshFolder("report-bench");
        data_ = top_ + "data/";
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
        saveHandOver(area, top_ + "HANDOVER.001");
        writeText(top_ + "keys", "");
    }
    ~ReportFolder() { removeFolder(top_); }

    // The folder, with a trailing slash; the master's text is THMASTER.txt in it.
    const std::string& top() const { return top_; }
    // The environment of a run of the report, headless, as a station starts it from the menu.
    std::vector<std::string> settings() const {
        return {"VELMO_HANDOVER=" + top_ + "HANDOVER.001", "VELMO_TERMINAL=headless",
                "VELMO_KEYS=" + top_ + "keys", "VELMO_CLOCK=1987-12-21T09:30:00",
                "VELMO_CHAIN=stop"};
    }

  private:
    static std::string code(int n, int digits) {
        char text[16];
        std::snprintf(text, sizeof text, "%0*d", digits, n);
        return text;
    }
    static std::string numbered(int n) { return code(n, 3); }
    void build(const std::string& name, const std::string& length, const std::string& keys,
               const std::string& text) const {
        const std::string tool = binary("velmo-data");
        const std::string path = top_ + name + ".txt";
        writeText(path, text);
        prepareWith({tool, "create", data_, name, "--length", length, "--key", keys});
        prepareWith({tool, "load", data_, name, path});
    }

    std::string top_, data_;
};

}  // namespace velmo::bench
