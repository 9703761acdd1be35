// The employee time history report run whole, headless, to the report file, over a master of
// 32,767 records (200 employees, 40 billing categories); beside it plain SQLite summing the same
// figures by employee and category in one query over a table of the same records, each a fresh
// process on the files loaded beforehand, in the same rounds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bench/wholerun.h"
#include "frame/handover.h"

namespace velmo {
namespace {

using namespace bench;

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

// The data folder with the report's files, its hand-over file and an empty key script.
class ReportFolder {
  public:
    ReportFolder() : top_(freshFolder("staffreport-bench")), data_(top_ + "data/") {
        std::filesystem::create_directory(data_);
        std::string master, categories, employees;
        for (const MasterRecord& r : records()) master += masterText(r) + "\n";
        for (int c = 1; c <= Categories; ++c) categories += numbered(c) + "Category\n";
        for (int e = 1; e <= Employees; ++e) employees += numbered(e) + "Employee\n";
        build("THMASTER", "64", "1:15,12:3+1:11", master);
        build("PBCONTRL", "496", "1:4", "0000001" + numbered(Categories) + "\n");
        build("THRUNCTL", "128", "1:4", "000107121987\n");
        build("BILLCAT", "136", "1:3", categories);
        build("EMPLOYEE", "88", "1:3", employees);
        prepareWith({benchTool(), "load-figures", plainDatabase(), top_ + "THMASTER.txt"});

        HandOverArea area;
        area.StartCode = "2";
        area.ProgramName = "HXPSTAF";
        area.DataPath = data_;
        area.HistoryInstalled = 1;
        area.BillingInstalled = 1;
        area.ReportOptions = "      S";
        area.PageEjectText = "\f";
        area.ParamBlock.replace(1, 3, "001");
        area.ParamBlock.replace(129, 30, "Harbour Lane Advertising Ltd. ");
        saveHandOver(area, top_ + "HANDOVER.001");
        std::ofstream(top_ + "keys");
    }
    ~ReportFolder() { removeFolder(top_); }

    Timing runReport() const {
        return timedRun(
            {binary("HXPSTAF")},
            {"VELMO_HANDOVER=" + top_ + "HANDOVER.001", "VELMO_TERMINAL=headless",
             "VELMO_KEYS=" + top_ + "keys", "VELMO_CLOCK=1987-12-21T09:30:00", "VELMO_CHAIN=stop"});
    }
    Timing runQuery() const { return timedRun({benchTool(), "report", plainDatabase()}); }

  private:
    static std::string numbered(int n) {
        char text[8];
        std::snprintf(text, sizeof text, "%03d", n);
        return text;
    }
    std::string plainDatabase() const { return top_ + "plain.db"; }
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

}  // namespace
}  // namespace velmo

int main(int argc, char** argv) {
    const int rounds = velmo::bench::roundsFrom(argc, argv, 7);
    const velmo::ReportFolder folder;
    velmo::bench::Row row{"HXPSTAF, 32,767 records, headless, to the report file",
                          "plain SQLite, one summing query",
                          {},
                          {}};
    for (int round = 0; round < rounds; ++round) {
        row.program.push_back(folder.runReport());
        row.plain.push_back(folder.runQuery());
    }
    velmo::bench::printRows({row}, rounds);
    return 0;
}
