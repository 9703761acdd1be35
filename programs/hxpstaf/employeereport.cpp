// The employee time history report.
#include "programs/hxpstaf/employeereport.h"

#include <algorithm>
#include <cmath>

#include "frame/numbers.h"
#include "frame/reportyear.h"
#include "frame/run.h"
#include "programs/hxpstaf/reportlines.h"
#include "report/categoryrange.h"
#include "report/mask.h"

namespace velmo {

using namespace staffreport;

namespace {

// The system's "subscript out of range": a category the table cannot hold.
constexpr int OutOfRange = 9;

// Payroll of the total below this gives no shares.
constexpr double SmallestTotal = 0.001;

// A payroll of 250 in a total of 1000 gives 25. A total below the limit, which includes zero and
// negative totals, gives 0 instead of a division.
float shareOf(double payroll, double total) {
    return total < SmallestTotal ? 0.0f : static_cast<float>(payroll * 100 / total);
}

// A column's hours and payroll of both billing types together, as the totals lines print them.
std::pair<float, double> bothTypes(const TypeSums& sums, int column) {
    return {sums[Billable].Hours[column] + sums[NonBillable].Hours[column],
            sums[Billable].Payroll[column] + sums[NonBillable].Payroll[column]};
}

// The month's and the year to date's figures of a detail line, and of a totals line.
LineFigures monthAndYear(const ColumnSums& sums) {
    return {sums.Hours[1], sums.Payroll[1], sums.Hours[2], sums.Payroll[2]};
}
LineFigures monthAndYear(const TypeSums& sums) {
    const auto [monthHours, monthPayroll] = bothTypes(sums, 1);
    const auto [yearHours, yearPayroll] = bothTypes(sums, 2);
    return {monthHours, monthPayroll, yearHours, yearPayroll};
}

// The shares of both billing types in each column, from their payroll.
void computeTypeShares(TypeSums& sums) {
    for (int column = 1; column <= 3; ++column) {
        const double total = sums[Billable].Payroll[column] + sums[NonBillable].Payroll[column];
        for (int type : {Billable, NonBillable}) {
            sums[type].Share[column] = shareOf(sums[type].Payroll[column], total);
        }
    }
}

}  // namespace

// The frame and the work file are built on layer_, so layer_ must stay declared before them in the
// class. The hooks capture this, so the object has to stay at one address while the frame can call
// them.
EmployeeReport::EmployeeReport(Program& program)
    : program_(program),
      layer_(program),
      master_(files::THMASTER),
      employee_(files::EMPLOYEE),
      billingCategory_(files::BILLCAT),
      runControl_(files::THRUNCTL),
      billingControl_(files::PBCONTRL),
      frame_(program, layer_),
      workFile_(program, layer_) {
    frame_.printOwnHeading = [this] { printOwnHeading(); };
    frame_.headingCount = HeadingCount;
    frame_.output.onPrinterFailure = [this](int) { markAborted(); };
}

// How the report is started: from the menu (or any StartCode but "2") it sets StartCode to "2",
// names itself as the next program and starts KVXROPTS for the operator's options; KVXROPTS
// then starts it again with StartCode "2", and it prints at once from ReportOptions.
void EmployeeReport::run() {
    HandOverArea& area = program_.area;
    area.ProgramName = "HXPSTAF";
    program_.DefaultNextProgram = "VELMENU";
    area.NextProgram = "VELMENU";
    area.ProgramTitle = "Print Employee Time History Report";
    program_.drawFrame();
    if (area.StartCode != "2") {
        area.StartCode = "2";
        area.NextProgram = "HXPSTAF";
        // startProgram does not come back, as the end of this noreturn method also relies on. The
        // code below is therefore reached only with StartCode "2".
        startProgram(program_, "KVXROPTS");
    }

    produce();

    const ReportState& state = frame_.state;
    const ReportOutcome outcome{aborted_, state.Terminated, state.PrinterOutput, state.WholeRange,
                                state.ScreenOutput};
    startProgram(program_,
                 chooseNextProgram(outcome, program_.DefaultNextProgram, area.NextProgram));
}

// The steps depend on each other: the options give the range of employees, the category table
// gives each category its slot, and only then can the master be added up. The month tables are
// taken afresh for each run because projectYear changes February in them. Removing the work file
// does no harm when none was created.
void EmployeeReport::produce() {
    readOptions();
    tables_ = monthTables();
    buildCategoryTable();
    if (!aborted_) runReport();
    workFile_.remove();
}

// The rows, the folder and the output must be set before produce(), which opens the work file and
// prints through the same code as a normal run.
void EmployeeReport::produceFigures(FigureRows& rows, const std::string& workFolder) {
    rows_ = &rows;
    workFolder_ = workFolder;
    frame_.output.sendNowhere();
    produce();
}

std::vector<LabelColumn> EmployeeReport::rowColumns() {
    return {
        {"employee", false}, {"employee name", true}, {"category", false}, {"category name", true}};
}

std::string EmployeeReport::workFilePath() const {
    const std::string name = "HXPSTAF." + program_.stationSuffix();
    return workFolder_.empty() ? program_.dataFile(name) : workFolder_ + "/" + name;
}

// The options are read by position: characters 1 to 3 are the first employee code, 4 to 6 the
// last, and an S in 7 selects the screen. A blank last code means one employee, so "012   S" runs
// from 012 to 012. A blank first code selects the whole range.
void EmployeeReport::readOptions() {
    std::string options = program_.area.ReportOptions;
    // Short options are padded to seven characters, so the fixed positions below exist.
    options.resize(7, ' ');
    firstCode_ = options.substr(0, 3);
    lastCode_ = options.substr(3, 3);
    if (lastCode_ == "   ") lastCode_ = firstCode_;
    frame_.state.chooseRange(firstCode_ == "   ");
    frame_.state.chooseOutput(options[6] == 'S');
    frame_.state.OutputName = frame_.outputName();
}

int EmployeeReport::categoryNumber(const std::string& field, const FileSlot& file) {
    return checkedCategory(std::lround(readNumber(field)), file);
}

// Guards the index into categories_.entries: 0 to 970 pass, while 971 or a negative number is
// thrown as error 9 before it can reach the table.
int EmployeeReport::checkedCategory(long number, const FileSlot& file) {
    if (number < 0 || number > HighestTableCategory) {
        // The master's operations leave the report output's name for a printing error.
        program_.request.FileName = file.file.name;
        throw ProgramError(OutOfRange, "billing category " + std::to_string(number) + " above " +
                                           std::to_string(HighestTableCategory));
    }
    return static_cast<int>(number);
}

// Slots are given out by position in the range, not by category number. With a range of 1 to 450,
// category 400 gets slot 400 and no record, category 401 gets the staging slot and record 1, and
// category 450 the staging slot and record 50.
void EmployeeReport::buildCategoryTable() {
    const CategoryRange range = readCategoryRange(program_, layer_, billingControl_);
    categories_.lowest = checkedCategory(range.lowest, billingControl_);
    categories_.highest = checkedCategory(range.highest, billingControl_);

    int k = 0;
    for (int c = categories_.lowest; c <= categories_.highest; ++c) {
        ++k;
        CategorySlot& entry = categories_.entries[c];
        entry.OverflowRecord = static_cast<int16_t>(k <= MemorySlots ? 0 : k - MemorySlots);
        entry.Slot = static_cast<int16_t>(k <= MemorySlots ? k : StagingSlot);
    }
    // k is now the number of categories in the range. The work file is made only when they
    // outnumber the memory slots, and it has at least one record for each category beyond them.
    if (k > MemorySlots) {
        categories_.usesWorkFile = true;
        workFile_.create(workFilePath(), std::max(WorkRecordCount, k - MemorySlots));
    }
}

// The master is read from end to end and the employee and category files once for each
// employee and detail line: all three are read in passes.
void EmployeeReport::openFiles() {
    for (const FileSlot* slot : {&master_, &employee_, &billingCategory_})
        layer_.requestReadPasses(*slot);
    // The master is opened with key 1, as masterOperation also uses it, and the other files with
    // key 0. The request's file name goes back to the report output after the master's open.
    program_.request.KeyNumber = 1;
    layer_.perform(master_, op::Open);
    program_.request.FileName = frame_.state.OutputName;
    program_.request.KeyNumber = 0;
    layer_.perform(employee_, op::Open);
    layer_.perform(billingCategory_, op::Open);
    layer_.perform(runControl_, op::Open);
    frame_.takePrinterTexts();
}

void EmployeeReport::closeReportFiles() {
    layer_.perform(master_, op::Close);
    frame_.output.close();
    layer_.perform(employee_, op::Close);
    layer_.perform(billingCategory_, op::Close);
    layer_.perform(runControl_, op::Close);
    frame_.takePrinterTexts();
}

// Unlike closeReportFiles, this can run after an error at any stage, so it also closes the billing
// control file, abandons the output instead of closing it and deletes the work file.
void EmployeeReport::closeFiles() {
    for (FileSlot* slot :
         {&master_, &employee_, &billingCategory_, &runControl_, &billingControl_}) {
        layer_.perform(*slot, op::Close);
    }
    frame_.output.abandon();
    workFile_.remove();
}

// Must run before the headings are printed: they take the month name from projection_ and the
// month and year from the run control record read here. The call may also lengthen February in
// tables_.
void EmployeeReport::readProjection() {
    program_.request.KeyNumber = 0;
    layer_.perform(runControl_, op::First);
    projection_ =
        projectYear(static_cast<int>(readNumber(runControl_.get(RunControlRecord::FirstMonth))),
                    static_cast<int>(readNumber(runControl_.get(RunControlRecord::ReportMonth))),
                    lastTwoYearDigits(runControl_.get(RunControlRecord::ReportYear)), tables_);
}

void EmployeeReport::printOwnHeading() {
    ReportOutput& out = frame_.output;
    out.line(HeadingTimeHistory);
    out.line(formatMask(HeadingThruMask, {runControl_.get(RunControlRecord::ReportMonth),
                                          runControl_.get(RunControlRecord::ReportYear)}));
    out.line("");
    out.line(formatMask(HeadingMonthMask, {projection_.monthName}));
    out.line(HeadingColumns);
    out.line(HeadingDashes);
    out.line("");
}

void EmployeeReport::runReport() {
    openFiles();
    readProjection();
    frame_.openOutput();
    frame_.buildHeadings(Title, BlockReserve);
    frame_.printPageHeading();
    frame_.showSuspendMessage();

    ReportState& state = frame_.state;
    // With all else blank, the search starts from the first code alone and no field left over from
    // an earlier record can take part in it.
    master_.record().assign(TimeHistoryRecord::Length, ' ');
    master_.set(TimeHistoryRecord::EmployeeCode, firstCode_);
    int16_t status = masterOperation(op::FindFrom);
    // Without the time history files installed every master operation is skipped: no records.
    if (!master_.isOpen()) status = status::NotFound;
    while (status == 0 && !state.Ended) {
        checkRecord();
        if (!state.Skip) accumulate();
        if (!state.Terminated) status = masterOperation(op::Next);
    }
    // The last category may still be in the staging slot, since accumulate() merges it only when
    // another record follows. Without this step the final block would read its work file record
    // without these figures.
    if (previousUsedStaging_) mergeStaging();

    frame_.finish(anythingReported_, [this] {
        // accumulate() prints an employee only when the next one appears, so the last employee's
        // block is still due here. The grand totals follow it because the block is what adds the
        // employee to them.
        printEmployeeBlock();
        if (!frame_.state.Terminated) printGrandTotals();
    });
    closeReportFiles();
}

// Sets key 1 before each operation, since the lookups in the other files set the shared request to
// key 0, and puts the output's name back afterwards.
int16_t EmployeeReport::masterOperation(int16_t operation) {
    program_.request.KeyNumber = 1;
    const int16_t status = layer_.perform(master_, operation);
    program_.request.FileName = frame_.state.OutputName;
    return status;
}

void EmployeeReport::checkRecord() {
    frame_.checkRange(master_.get(TimeHistoryRecord::EmployeeCode), firstCode_, lastCode_);
}

void EmployeeReport::showProgress(const char* text, const std::string& category,
                                  const Colours& colours) {
    program_.setColours(colours);
    program_.screen().write(12, 1, text + currentEmployee_ + CategoryText + category);
    program_.setColours(program_.NormalColours);
}

// Adds one master record to its category's slot and to the employee's sums. A change of employee
// is noticed here and prints the finished block first, so the records must arrive in employee
// order.
void EmployeeReport::accumulate() {
    using namespace TimeHistoryRecord;
    anythingReported_ = true;
    const std::string code = master_.get(EmployeeCode);
    // Only the first reported record comes this way; later employees start from the sums that
    // printEmployeeBlock cleared.
    if (!employeeCurrent_) {
        clearAllSums();
        makeCurrent(code);
    }
    showProgress(ReadingText, master_.get(BillingCategory), program_.FieldColours);
    const int category = categoryNumber(master_.get(BillingCategory), master_);
    // The categories beyond the memory slots share one staging slot, so its figures must be saved
    // before another category or employee uses it. This also has to come before the block is
    // printed, which reads those categories from the work file.
    if (previousUsedStaging_ && (category != previousCategory_ || code != currentEmployee_)) {
        mergeStaging();
    }
    if (code != currentEmployee_) {
        // The block is printed while currentEmployee_ and the employee record still belong to the
        // previous employee; makeCurrent replaces both.
        printEmployeeBlock();
        makeCurrent(code);
        if (frame_.state.Terminated) return;
    }

    CategorySlot& entry = categories_.entries[category];
    entry.Used = 1;
    const int s = entry.Slot;
    // Every status other than "B" counts as non-billable.
    const int type = master_.get(BillingStatus) == "B" ? Billable : NonBillable;
    billingType_[s] = static_cast<int16_t>(type);

    const double monthHours = readNumber(master_.get(MonthHours));
    const double monthPayroll = readNumber(master_.get(MonthPayroll));
    const double yearHours = readNumber(master_.get(YearHours));
    const double yearPayroll = readNumber(master_.get(YearPayroll));
    const float factor = projection_.factor;
    // A category with records of both billing types gets one joint sum in its slot, while the
    // employee's sums keep the types apart.
    for (ColumnSums* sums : {&slots_[s], &employeeSums_[type]}) {
        addTo(sums->Hours[1], monthHours);
        sums->Payroll[1] += monthPayroll;
        addTo(sums->Hours[2], yearHours);
        sums->Payroll[2] += yearPayroll;
        // The projection is computed again from the running sum, not added up. With a factor of 2,
        // 100 hours give 200, and 50 more hours give 150 * 2 = 300.
        sums->Hours[3] = sums->Hours[2] * factor;
        sums->Payroll[3] = sums->Payroll[2] * factor;
    }
    previousCategory_ = category;
    previousUsedStaging_ = s == StagingSlot;
}

void EmployeeReport::makeCurrent(const std::string& code) {
    employeeCurrent_ = true;
    currentEmployee_ = code;
    employee_.set(EmployeeRecord::EmployeeCode, code);
    program_.request.KeyNumber = 0;
    layer_.perform(employee_, op::Find);
}

// Adds the staging figures to the previous category's record, then empties the slot for the next
// category. Adding the projected column is right because each part was multiplied by the same
// factor: 200 kept and 100 staged make 300. previousCategory_ must still name the category that
// filled the slot.
void EmployeeReport::mergeStaging() {
    const int record = categories_.entries[previousCategory_].OverflowRecord;
    ColumnSums& staging = slots_[StagingSlot];
    const ColumnSums kept = workFile_.read(record);
    for (int column = 1; column <= 3; ++column) {
        addTo(staging.Hours[column], kept.Hours[column]);
        staging.Payroll[column] += kept.Payroll[column];
        addTo(staging.Share[column], kept.Share[column]);
    }
    workFile_.write(record, staging);
    staging = ColumnSums{};
    billingType_[StagingSlot] = 0;
    previousUsedStaging_ = false;
}

// Resets what belongs to one employee: the used marks, the slots with the staging slot, the
// employee's sums and the work file's records. The grand sums are left alone.
void EmployeeReport::clearAllSums() {
    for (int c = categories_.lowest; c <= categories_.highest; ++c) categories_.entries[c].Used = 0;
    for (int s = 1; s <= StagingSlot; ++s) {
        slots_[s] = ColumnSums{};
        billingType_[s] = 0;
    }
    employeeSums_ = TypeSums{};
    if (workFile_.isOpen()) workFile_.clear();
}

void EmployeeReport::printEmployeeLine() {
    frame_.output.line(
        formatMask(EmployeeMask, {currentEmployee_, employee_.get(EmployeeRecord::EmployeeName)}));
    frame_.count(1);
}

void EmployeeReport::printEmployeeBlock() {
    frame_.roomCheck(2 * frame_.state.BlockReserve);
    printEmployeeLine();
    for (int c = categories_.lowest; c <= categories_.highest; ++c) {
        const CategorySlot& entry = categories_.entries[c];
        if (entry.Used != 1) continue;
        // The staging slot was merged before printing began, so it can be overwritten with each
        // stored category in turn.
        if (entry.OverflowRecord != 0) slots_[StagingSlot] = workFile_.read(entry.OverflowRecord);
        ColumnSums& sums = slots_[entry.Slot];
        for (int column = 1; column <= 3; ++column) {
            // Shares can be computed only now, when the employee's payroll is complete. Each is
            // the category's part of both billing types together.
            const double total = employeeSums_[Billable].Payroll[column] +
                                 employeeSums_[NonBillable].Payroll[column];
            sums.Share[column] = shareOf(sums.Payroll[column], total);
        }
        computeTypeShares(employeeSums_);
        printDetailLine(c, sums);
        if (frame_.state.Terminated) break;
    }
    // A terminated report leaves before the totals, so this employee is neither added to the grand
    // sums nor cleared.
    if (frame_.state.Terminated) return;
    printEmployeeTotals();
    for (int type : {Billable, NonBillable}) {
        // Shares are not added, as percentages of different employees have no meaningful sum;
        // printGrandTotals computes them from the summed payroll.
        for (int column = 1; column <= 3; ++column) {
            grandSums_[type].Hours[column] += employeeSums_[type].Hours[column];
            grandSums_[type].Payroll[column] += employeeSums_[type].Payroll[column];
        }
    }
    clearAllSums();
}

void EmployeeReport::printDetailLine(int category, ColumnSums& sums) {
    const std::string number = categoryCode(category);
    showProgress(PrintingText, number, program_.HeadingColours);
    // When the room check reports a break, the employee line is repeated so that the detail lines
    // below it still show whose they are.
    if (frame_.roomCheck(1)) printEmployeeLine();
    billingCategory_.set(BillingCategoryRecord::CategoryNumber, number);
    program_.request.KeyNumber = 0;
    layer_.perform(billingCategory_, op::Find);
    const std::string code = billingCategory_.get(BillingCategoryRecord::CategoryNumber);
    const std::string name = billingCategory_.get(BillingCategoryRecord::CategoryName);
    const LineFigures figures = monthAndYear(sums);
    frame_.output.line(formatMask(
        DetailMask,
        {code, name, figures.monthHours, figures.monthPayroll, sums.Share[1], figures.yearHours,
         figures.yearPayroll, sums.Share[2], sums.Hours[3], sums.Payroll[3], sums.Share[3]}));
    frame_.count(1);
    if (rows_)
        giveRow({currentEmployee_, employee_.get(EmployeeRecord::EmployeeName), code, name},
                figures);
    frame_.keyCheck();
}

void EmployeeReport::giveRow(std::initializer_list<std::string_view> labels,
                             const LineFigures& figures) {
    if (rows_) rows_->row(labels, figures);
}

// Prints five lines: dashes, totals, a blank line and one line for each billing type. The shares
// must be in the sums already, as they are only read here.
void EmployeeReport::printTotals(const char* label, const TypeSums& sums) {
    ReportOutput& out = frame_.output;
    out.line(TotalsDashes);
    const LineFigures figures = monthAndYear(sums);
    const auto [projectedHours, projectedPayroll] = bothTypes(sums, 3);
    out.line(label +
             formatMask(TotalsMask, {figures.monthHours, figures.monthPayroll, figures.yearHours,
                                     figures.yearPayroll, projectedHours, projectedPayroll}));
    out.line("");
    for (int type : {Billable, NonBillable}) {
        std::vector<MaskValue> values;
        for (int column = 1; column <= 3; ++column) {
            values.emplace_back(sums[type].Hours[column]);
            values.emplace_back(sums[type].Payroll[column]);
            values.emplace_back(sums[type].Share[column]);
        }
        out.line((type == Billable ? BillableLabel : NonBillableLabel) +
                 formatMask(TypeMask, values));
    }
}

void EmployeeReport::printEmployeeTotals() {
    if (frame_.roomCheck(6)) printEmployeeLine();
    printTotals(EmployeeTotalsLabel, employeeSums_);
    frame_.output.line("");
    // Five lines from printTotals and the blank one after them make the six that were checked for
    // above.
    frame_.count(6);
    if (rows_)
        giveRow({currentEmployee_, employee_.get(EmployeeRecord::EmployeeName)},
                monthAndYear(employeeSums_));
}

// The blank line comes before the totals here, which again makes six lines. The closing row
// carries no labels, which sets it apart from the employee rows.
void EmployeeReport::printGrandTotals() {
    computeTypeShares(grandSums_);
    frame_.roomCheck(6);
    frame_.output.line("");
    printTotals(frame_.state.PartRange ? RangeTotalsLabel : GrandTotalsLabel, grandSums_);
    frame_.count(6);
    giveRow({}, monthAndYear(grandSums_));
}

}  // namespace velmo
