// HXPSTAF: the employee time history report. For each employee of the chosen range it prints
// the hours and payroll of the report month, the year to date and the projected year by billing
// category, the employee's totals with the billable and non-billable shares, and grand totals;
// to the printer or to the report file that KVXDISPL shows.
#include <memory>

#include "frame/run.h"
#include "programs/hxpstaf/employeereport.h"

using namespace velmo;

int main() {
    std::unique_ptr<EmployeeReport> report;
    ProgramHooks hooks;
    hooks.work = [&](Program& program) {
        report = std::make_unique<EmployeeReport>(program);
        report->run();
    };
    hooks.closeFiles = [&](Program&) {
        if (report) report->closeFiles();
    };
    hooks.onTrap = [&](Program&, const ProgramError&) {
        if (report) report->markAborted();
    };
    hooks.countsExitAttempts = true;
    return runProgram(hooks);
}
