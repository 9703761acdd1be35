// HXPSTAF: the employee time history report. For each employee of the chosen range it prints
// the hours and payroll of the report month, the year to date and the projected year by billing
// category, the employee's totals with the billable and non-billable shares, and grand totals;
// to the printer or to the report file that KVXDISPL shows.
//
// How it is started: from the menu (StartCode other than "2") it sets StartCode to "2" and
// NextProgram to HXPSTAF and starts KVXROPTS, which asks for the options; KVXROPTS starts it again
// with StartCode "2", and it then runs the report from ReportOptions at once.
#include <memory>

#include "frame/programusage.h"
#include "frame/run.h"
#include "programs/hxpstaf/employeereport.h"

using namespace velmo;

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv, {"HXPSTAF", "Prints the employee time history report."}))
        return *answered;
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
