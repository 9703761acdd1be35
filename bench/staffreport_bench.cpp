// The employee time history report run whole, headless, to the report file, over a master of
// 32,767 records (200 employees, 40 billing categories); beside it plain SQLite summing the same
// figures by employee and category from a table of the same records, in the same run.
#include "bench/reportbench.h"

namespace velmo {
namespace {

using namespace bench;

const ReportFolder& folder() {
    static const ReportFolder made("HXPSTAF", "      S");
    return made;
}

void BM_EmployeeReportWholeRun(benchmark::State& state) {
    const ReportFolder& report = folder();
    for (auto _ : state) report.runReport();
    state.counters["records"] = Records;
}
BENCHMARK(BM_EmployeeReportWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SqliteSumsByEmployeeAndCategory(benchmark::State& state) {
    static sqlite3* db =
        sqliteMaster(folder().top(), "CREATE INDEX by_employee ON master(employee, category);");
    stepThrough(state, db,
                "SELECT employee, category, status, sum(month_hours), sum(month_payroll), "
                "sum(year_hours), sum(year_payroll) FROM master "
                "GROUP BY employee, category, status ORDER BY employee, category");
}
BENCHMARK(BM_SqliteSumsByEmployeeAndCategory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmo

BENCHMARK_MAIN();
