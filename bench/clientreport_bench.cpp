// The client time history report with its job sections run whole, headless, to the report file,
// over a master of 32,767 records (300 clients, 20 jobs each at most, 200 employees, 40 billing
// categories); beside it plain SQLite summing the same figures by client, job, category and
// employee in one query over a table of the same records, each a fresh process on the files
// loaded beforehand, in the same rounds.
#include <set>
#include <string>
#include <tuple>

#include "bench/reportbench.h"
#include "bench/wholerun.h"

int main(int argc, char** argv) {
    using namespace velmo::bench;
    const int rounds = roundsFrom(argc, argv, 7);
    const ReportFolder folder("HXPACCT", "Y        S");
    const std::string plain = folder.top() + "plain.db";
    prepareWith({benchTool(), "load-figures", plain, folder.top() + "THMASTER.txt"});
    // The query's groups: the master's keys without the billing type.
    std::set<std::tuple<int, int, int, int>> groups;
    for (const MasterRecord& r : records())
        groups.insert({r.client, r.job, r.category, r.employee});
    Row row{"HXPACCT with job sections, 32,767 records, to file",
            "plain SQLite, one summing query",
            {},
            {}};
    for (int round = 0; round < rounds; ++round) {
        row.program.push_back(timedRun({binary("HXPACCT")}, folder.settings()));
        row.plain.push_back(
            timedRun({benchTool(), "client-report", plain, std::to_string(groups.size())}));
    }
    printRows({row}, rounds);
    return 0;
}
