// The client time history report with its job sections run whole, headless, to the report file,
// over a master of 32,767 records (300 clients, 20 jobs each at most, 200 employees, 40 billing
// categories); beside it plain SQLite summing the same figures by client, job, category and
// employee from a table of the same records, in the same run.
#include "bench/reportbench.h"

namespace velmo {
namespace {

using namespace bench;

const ReportFolder& folder() {
    static const ReportFolder made("HXPACCT", "Y        S");
    return made;
}

void BM_ClientReportWithJobsWholeRun(benchmark::State& state) {
    const ReportFolder& report = folder();
    for (auto _ : state) report.runReport();
    state.counters["records"] = Records;
}
BENCHMARK(BM_ClientReportWithJobsWholeRun)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_SqliteSumsByClientJobCategoryAndEmployee(benchmark::State& state) {
    static sqlite3* db = sqliteMaster(folder().top(), nullptr);
    stepThrough(state, db,
                "SELECT client, job, category, employee, sum(month_hours), sum(month_payroll), "
                "sum(year_hours), sum(year_payroll) FROM master "
                "GROUP BY client, job, category, employee ORDER BY client, job, category, "
                "employee");
}
BENCHMARK(BM_SqliteSumsByClientJobCategoryAndEmployee)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velmo

BENCHMARK_MAIN();
