// The employee time history report run whole, headless, to the report file, over a master of
// 32,767 records (200 employees, 40 billing categories); beside it plain SQLite summing the same
// figures by employee and category in one query over a table of the same records, each a fresh
// process on the files loaded beforehand, in the same rounds.
#include "bench/reportbench.h"
#include "bench/wholerun.h"

int main(int argc, char** argv) {
    using namespace velmo::bench;
    const int rounds = roundsFrom(argc, argv, 7);
    const ReportFolder folder("HXPSTAF", "      S");
    const std::string plain = folder.top() + "plain.db";
    prepareWith({benchTool(), "load-figures", plain, folder.top() + "THMASTER.txt"});
    Row row{
        "HXPSTAF, 32,767 records, to the report file", "plain SQLite, one summing query", {}, {}};
    for (int round = 0; round < rounds; ++round) {
        row.program.push_back(timedRun({binary("HXPSTAF")}, folder.settings()));
        row.plain.push_back(timedRun({benchTool(), "report", plain}));
    }
    printRows({row}, rounds);
    return 0;
}
