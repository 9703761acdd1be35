// HXPACCT: the client time history report. For each client of the chosen range it prints the
// hours and payroll of the report month and the year to date by billing category and by
// employee, each line with its share of the client's payroll; on request each job of the client
// first, the same way. To the printer or to the report file that KVXDISPL shows.
//
// How it is started: from the menu (StartCode other than "2") it sets StartCode to "2" and
// NextProgram to HXPACCT and starts KVXROPTS, which asks for the options; KVXROPTS starts it again
// with StartCode "2", and it then runs the report from ReportOptions at once.
#include <memory>

#include "frame/fileroom.h"
#include "frame/programusage.h"
#include "frame/run.h"
#include "programs/hxpacct/clientreport.h"

using namespace velmo;

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv, {"HXPACCT", "Prints the client time history report."}))
        return *answered;
    std::unique_ptr<ClientReport> report;
    ProgramHooks hooks;
    hooks.work = [&](Program& program) {
        report = std::make_unique<ClientReport>(program);
        report->run();
    };
    hooks.closeFiles = [&](Program&) {
        if (report) report->closeFiles();
    };
    // The room for open files is given back before the menu is started.
    hooks.beforeLeaving = [](Program&) { (void)requestFileRoom(0); };
    hooks.countsExitAttempts = true;
    return runProgram(hooks);
}
