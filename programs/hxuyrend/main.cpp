// HXUYREND: starts a new year's totals in the time history master file. For every record the
// year-to-date hours and payroll become the current month's, after the operator confirms with F9;
// the progress block runs while the records are rewritten, and Esc stops between two records.
#include <memory>

#include "frame/programusage.h"
#include "frame/recordfile.h"
#include "frame/run.h"
#include "report/progress.h"
#include "support/clock.h"

using namespace velmo;

namespace {

// Copies the current month into the year to date by characters: each year-to-date field gets
// the month field's characters from its first position and a blank in its last.
void copyMonthIntoYear(FileSlot& master) {
    master.set(TimeHistoryRecord::YearHours, master.get(TimeHistoryRecord::MonthHours));
    master.set(TimeHistoryRecord::YearPayroll, master.get(TimeHistoryRecord::MonthPayroll));
}

// F9 begins, Esc returns to the menu; other keys are ignored without the bell.
bool confirmed(Program& program) {
    program.drawFrame();
    program.showMessageOnLine25(
        "Press <F9> to begin the update.  Press <Esc> to return to the menu.");
    for (;;) {
        program.waitForKey();
        if (program.Key == program.FunctionKey[9]) break;
        if (program.Key == program.EscKey) break;
    }
    program.drawFrame();
    return program.Key == program.FunctionKey[9];
}

class YearEnd {
  public:
    explicit YearEnd(Program& program)
        : program_(program), layer_(program), master_(files::THMASTER) {}

    void run() {
        program_.area.ProgramName = "HXUYREND";
        program_.area.ProgramTitle = "ZERO YEAR TO DATE";
        program_.area.NextProgram = "VELMENU";
        if (!confirmed(program_)) return;

        program_.request.KeyNumber = 0;
        // Every record is rewritten once, and a second run over a partly updated master gives
        // the same result: the writes may go in groups, durable at the end of each group.
        layer_.requestGroupedWrites(master_);
        if (layer_.perform(master_, op::Open) != 0) {
            closeMaster();
            closeMaster();
            return;
        }
        // Without the time history files installed every master operation is skipped: the
        // master is read as holding no records.
        const int16_t total = master_.isOpen() ? program_.request.RecordNumber : int16_t{0};

        program_.drawFrame();
        program_.screen().write(5, 31, "Updating Time History Master file");
        ProgressDisplay progress(
            program_.screen(), ProgressColours{program_.NormalColours, program_.MessageColours},
            [this](const std::string& text) { program_.showMessageOnLine25(text); }, clockNow);
        progress.setUp(total);

        const bool terminated = updateAll(progress);
        closeMaster();
        if (!terminated) {
            program_.drawFrame();
            program_.screen().locate(7, 1);
            program_.showMessage("Time history history file updated.");
            program_.showMessageOnLine25("Press <Esc> to return to the menu.");
            program_.waitForEnterOrEsc();
            program_.drawFrame();
        } else {
            closeMaster();
        }
    }

    // The exit step of the error trap.
    void closeMaster() { layer_.perform(master_, op::Close); }

  private:
    // Rewrites every record; true when the operator stopped it with Esc.
    bool updateAll(ProgressDisplay& progress) {
        bool terminated = false;
        int16_t status = layer_.perform(master_, op::First);
        if (!master_.isOpen()) status = status::NotFound;
        while (status == 0 && !terminated) {
            copyMonthIntoYear(master_);
            // A record another station changed since it was read (status 80) keeps that
            // station's figures; the status is not examined.
            layer_.perform(master_, op::Rewrite);
            progress.step();
            if (program_.readKey() == program_.EscKey) terminated = true;
            if (!terminated) status = layer_.perform(master_, op::Next);
        }
        return terminated;
    }

    Program& program_;
    RecordFileLayer layer_;
    FileSlot master_;
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"HXUYREND",
             "Zero year to date: each master record's year to date becomes its month's figures."}))
        return *answered;
    std::unique_ptr<YearEnd> yearEnd;
    ProgramHooks hooks;
    hooks.work = [&](Program& program) {
        yearEnd = std::make_unique<YearEnd>(program);
        yearEnd->run();
    };
    hooks.closeFiles = [&](Program&) {
        if (yearEnd) yearEnd->closeMaster();
    };
    return runProgram(hooks);
}
