// The client time history report.
#include "programs/hxpacct/clientreport.h"

#include <cmath>

#include "frame/fileroom.h"
#include "frame/numbers.h"
#include "frame/run.h"
#include "report/headings.h"

namespace velmo {

using namespace clientreport;

namespace {

// The system's "subscript out of range": a category range or a month the report cannot hold.
constexpr int OutOfRange = 9;

// The most billing category numbers the sums hold, the open files the report needs at once,
// and the employees taken into the table from EMPLOYEE before the scan.
constexpr int MostCategories = 980;
constexpr int FilesNeeded = 40;
constexpr int PreloadedEmployees = 250;

// A section's total payroll below this gives no shares; a smaller share shows as 0.
constexpr double SmallestTotal = 0.01;
constexpr float SmallestShare = 0.01f;

float shareOf(double payroll, double total) {
    if (total < SmallestTotal) return 0.0f;
    const float share = static_cast<float>(payroll / total * 100);
    return share < SmallestShare ? 0.0f : share;
}

// The month's and the year to date's figures of a line.
LineFigures lineFigures(const Figures& sums) {
    return {sums.monthHours, sums.monthPayroll, sums.yearHours, sums.yearPayroll};
}

// The values of a category or employee line: its code and name fields, then hours, payroll
// and share of the month and of the year to date.
std::array<MaskValue, 8> lineValues(const std::string& code, const std::string& name,
                                    const Figures& line, const Figures& total) {
    const LineFigures figures = lineFigures(line);
    return {code,
            name,
            figures.monthHours,
            figures.monthPayroll,
            shareOf(line.monthPayroll, total.monthPayroll),
            figures.yearHours,
            figures.yearPayroll,
            shareOf(line.yearPayroll, total.yearPayroll)};
}

}  // namespace

ClientReport::ClientReport(Program& program)
    : program_(program),
      layer_(program),
      master_(files::THMASTER),
      client_(files::CLIENT),
      job_(files::VEJOB),
      employee_(files::EMPLOYEE),
      billingCategory_(files::BILLCAT),
      runControl_(files::THRUNCTL),
      billingControl_(files::PBCONTRL),
      frame_(program, layer_) {
    frame_.printOwnHeading = [this] { printOwnHeading(); };
    frame_.headingCount = HeadingCount;
}

// How the report is started: from the menu (or any StartCode but "2") it sets StartCode to "2",
// names itself as the next program and starts KVXROPTS for the operator's options; KVXROPTS
// then starts it again with StartCode "2", and it prints at once from ReportOptions.
void ClientReport::run() {
    HandOverArea& area = program_.area;
    program_.DefaultNextProgram = "VELMENU";
    area.ProgramName = "HXPACCT";
    area.NextProgram = area.MenuProgram;
    area.ProgramTitle = "Print Client Time History Report";
    program_.drawFrame();
    (void)requestFileRoom(FilesNeeded);
    if (area.StartCode != "2") {
        area.StartCode = "2";
        area.NextProgram = "HXPACCT";
        leave("KVXROPTS");
    }

    produce();

    const ReportState& state = frame_.state;
    const ReportOutcome outcome{false, state.Terminated, state.PrinterOutput, state.WholeRange,
                                state.ScreenOutput};
    leave(chooseNextProgram(outcome, program_.DefaultNextProgram, area.NextProgram));
}

void ClientReport::leave(const std::string& next) {
    (void)requestFileRoom(0);
    startProgram(program_, next);
}

void ClientReport::produce() {
    readOptions();
    readCategoryRange();
    runReport();
}

void ClientReport::produceFigures(FigureRows& rows) {
    rows_ = &rows;
    frame_.output.sendNowhere();
    produce();
}

std::vector<LabelColumn> ClientReport::rowColumns() {
    return {{"client", false},         {"client name", true},  {"job", false},
            {"job description", true}, {"category", false},    {"category name", true},
            {"employee", false},       {"employee name", true}};
}

void ClientReport::readOptions() {
    std::string options = program_.area.ReportOptions;
    options.resize(10, ' ');
    jobDetail_ = options[0] == 'Y';
    firstCode_ = options.substr(1, 4);
    lastCode_ = options.substr(5, 4);
    if (lastCode_ == "    ") lastCode_ = firstCode_;
    frame_.state.chooseRange(firstCode_ == "    ");
    frame_.state.chooseOutput(options[9] == 'S');
    frame_.state.OutputName = frame_.outputName();
}

void ClientReport::readCategoryRange() {
    categories_ = velmo::readCategoryRange(program_, layer_, billingControl_);
    const int numbers = categories_.highest - categories_.lowest + 1;
    if (numbers > MostCategories) {
        throw ProgramError(OutOfRange, "billing categories " + std::to_string(categories_.lowest) +
                                           " to " + std::to_string(categories_.highest) +
                                           ": more than " + std::to_string(MostCategories));
    }
}

// The master is read from end to end, the employee file whole at the start, and the client and
// job files for every section: all are read in passes.
void ClientReport::openFiles() {
    for (const FileSlot* slot : {&master_, &client_, &job_, &employee_, &billingCategory_})
        layer_.requestReadPasses(*slot);
    program_.request.KeyNumber = 0;
    layer_.perform(master_, op::Open);
    program_.request.FileName = frame_.state.OutputName;
    frame_.takePrinterTexts();
    for (FileSlot* slot : {&client_, &job_, &employee_, &billingCategory_, &runControl_})
        layer_.perform(*slot, op::Open);
    // With VEJOB keyed by client code and job number, the job sections come in its order.
    jobWalk_.keyed = job_.keyedBy(
        {JobRecord::ClientCode.start, JobRecord::ClientCode.width + JobRecord::JobNumber.width});
    fillEmployeeTable();
}

void ClientReport::fillEmployeeTable() {
    program_.request.KeyNumber = 0;
    int taken = 0;
    for (int16_t status = layer_.perform(employee_, op::First); status == 0;
         status = layer_.perform(employee_, op::Next)) {
        employees_.slotOf(employee_.get(EmployeeRecord::EmployeeCode));
        if (++taken == PreloadedEmployees) break;
    }
}

void ClientReport::closeReportFiles() {
    layer_.perform(master_, op::Close);
    frame_.output.close();
    frame_.takePrinterTexts();
    for (FileSlot* slot : {&client_, &job_, &employee_, &billingCategory_, &runControl_})
        layer_.perform(*slot, op::Close);
}

void ClientReport::closeFiles() {
    for (FileSlot* slot : {&master_, &client_, &job_, &employee_, &billingCategory_, &runControl_,
                           &billingControl_}) {
        layer_.perform(*slot, op::Close);
    }
    frame_.output.abandon();
}

void ClientReport::readRunControl() {
    program_.request.KeyNumber = 0;
    layer_.perform(runControl_, op::First);
    const std::string field = runControl_.get(RunControlRecord::ReportMonth);
    const long month = std::lround(readNumber(field));
    if (month > 12) throw ProgramError(OutOfRange, "report month " + field + " of the run control");
    monthName_ = month < 1 ? std::string(9, ' ') : monthTables().names[month];

    const std::string margin = Margin;
    ownHeading_ = {
        margin + HeadingTimeHistory,
        margin + formatMask(HeadingThruMask, {runControl_.get(RunControlRecord::ReportMonth),
                                              runControl_.get(RunControlRecord::ReportYear)}),
        "",
        margin + formatMask(HeadingMonthMask, {monthName_}),
        margin + HeadingColumns,
        margin + HeadingDashes};
}

void ClientReport::printOwnHeading() {
    for (const std::string& line : ownHeading_) frame_.output.line(line);
}

void ClientReport::runReport() {
    openFiles();
    readRunControl();
    frame_.openOutput();
    frame_.buildHeadings(Title, BlockReserve);
    frame_.showSuspendMessage();

    ReportState& state = frame_.state;
    master_.record().assign(TimeHistoryRecord::Length, ' ');
    master_.set(TimeHistoryRecord::ClientCode, firstCode_);
    int16_t status = masterOperation(op::FindFrom);
    // Without the time history files installed every master operation is skipped: no records.
    if (!master_.isOpen()) status = status::NotFound;
    while (status == 0 && !state.Ended) {
        takeMasterRecord();
        checkRecord();
        if (!state.Skip) accumulate();
        if (!state.Terminated) status = masterOperation(op::Next);
    }
    finish();
    closeReportFiles();
}

int16_t ClientReport::masterOperation(int16_t operation) {
    program_.request.KeyNumber = 0;
    const int16_t status = layer_.perform(master_, operation);
    program_.request.FileName = frame_.state.OutputName;
    return status;
}

// The master record just read, as its fields read (blanks beyond its end), for the scan to
// read its fields in place.
void ClientReport::takeMasterRecord() {
    masterRecord_.assign(master_.record());
    masterRecord_.resize(TimeHistoryRecord::Length, ' ');
}

std::string_view ClientReport::masterField(Field field) const {
    return std::string_view(masterRecord_)
        .substr(static_cast<size_t>(field.start - 1), static_cast<size_t>(field.width));
}

void ClientReport::checkRecord() {
    frame_.checkRange(masterField(TimeHistoryRecord::ClientCode), firstCode_, lastCode_);
}

// The client, and the job when asked, that the report is reading or printing, on line 12. The
// scan shows it before every record; while nothing on the screen has changed since the same
// text was written in the same colour, writing it again would change nothing, and it is not.
void ClientReport::showProgress(std::string_view action, bool withJob, const Colours& colours) {
    constexpr int ProgressRow = 12;
    Screen& screen = program_.screen();
    program_.setColours(colours);
    const bool shown = screen.generation() == progress_.generation &&
                       screen.attribute() == progress_.attribute &&
                       progressWritten(action, withJob);
    if (!shown) {
        progress_.text.assign(action);
        progress_.text += currentClient_;
        if (withJob) {
            progress_.text += JobText;
            progress_.text += currentJob_;
        }
        screen.write(ProgressRow, 1, progress_.text);
        progress_.attribute = screen.attribute();
        progress_.generation = screen.generation();
    }
    program_.setColours(program_.NormalColours);
}

// Whether the progress line last written says the same, compared piece by piece.
bool ClientReport::progressWritten(std::string_view action, bool withJob) const {
    std::string_view written = progress_.text;
    const auto startsWith = [&written](std::string_view piece) {
        if (!written.starts_with(piece)) return false;
        written.remove_prefix(piece.size());
        return true;
    };
    return startsWith(action) && startsWith(currentClient_) &&
           (!withJob || (startsWith(JobText) && startsWith(currentJob_))) && written.empty();
}

void ClientReport::accumulate() {
    using namespace TimeHistoryRecord;
    anythingAccumulated_ = true;
    const std::string_view client = masterField(ClientCode);
    const std::string_view job = masterField(JobNumber);
    if (!clientCurrent_) {
        for (SectionSums* sums :
             {&clientByCategory_, &jobByCategory_, &clientByEmployee_, &jobByEmployee_}) {
            sums->clear();
        }
        clientCurrent_ = true;
        currentClient_ = client;
        currentJob_ = job;
        if (jobDetail_) {
            frame_.printPageHeading();
            printClientLine();
        }
    }
    showProgress(ReadingText, true, program_.FieldColours);

    if (client != currentClient_) {
        if (jobDetail_) printJobSection();
        newClient_ = true;
        printClientSection();
    } else if (job != currentJob_ && jobDetail_) {
        printJobSection();
    }

    const std::string_view employee = masterField(EmployeeCode);
    const long category = std::lround(readNumber(masterField(BillingCategory)));
    if (category >= categories_.lowest && category <= categories_.highest) {
        const int index = static_cast<int>(category) - categories_.lowest + 1;
        const int slot = employees_.slotOf(employee);
        const RecordFigures figures{
            readNumber(masterField(MonthHours)), readNumber(masterField(MonthPayroll)),
            readNumber(masterField(YearHours)), readNumber(masterField(YearPayroll))};
        clientByCategory_.add(index, figures);
        jobByCategory_.add(index, figures);
        clientByEmployee_.add(slot, figures);
        jobByEmployee_.add(slot, figures);
    }
    currentClient_ = client;
    currentJob_ = job;
}

// After Esc the report prints no further line or section: the finish ends it with the
// terminated line.
void ClientReport::finish() {
    ReportState& state = frame_.state;
    if (!anythingAccumulated_) {
        printLine("");
        printLine(reporttext::NoRecords);
    }
    // Without a record there is no job: only the client section of the blank client follows.
    if (jobDetail_ && anythingAccumulated_) printJobSection();
    printClientSection();
    frame_.keyCheck();
    if (state.Terminated) printTerminatedLine();
    frame_.endOutput();
}

void ClientReport::printClientSection() {
    if (frame_.state.Terminated) return;
    showProgress(PrintingText, jobDetail_, program_.HeadingColours);
    frame_.printPageHeading();
    printClientLine();
    printLine("");
    printInMargin(ClientTotalsLabel);
    printLine("");
    printInMargin(ByCategoryLabel);
    printLine("");
    if (!printCategoryLines(Section::Client) || !printTotalsBlock(Section::Client) ||
        !printEmployeeLines(Section::Client)) {
        return;
    }
    for (SectionSums* sums :
         {&jobByCategory_, &jobByEmployee_, &clientByCategory_, &clientByEmployee_}) {
        sums->clear();
    }
    frame_.keyCheck();
    if (frame_.state.Terminated) printTerminatedLine();
}

void ClientReport::printJobSection() {
    if (frame_.state.Terminated) return;
    showProgress(PrintingText, true, program_.HeadingColours);
    if (newClient_) {
        frame_.printPageHeading();
        printClientLine();
        newClient_ = false;
    }
    printJobLine();
    if (!printCategoryLines(Section::Job) || !printTotalsBlock(Section::Job) ||
        !printEmployeeLines(Section::Job)) {
        return;
    }
    printLine("");
    jobByCategory_.clear();
    jobByEmployee_.clear();
}

// A category gets a line in a client section when it has hours; in a job section also when it
// has year-to-date payroll alone.
bool ClientReport::printCategoryLines(Section section) {
    const SectionSums& sums = section == Section::Client ? clientByCategory_ : jobByCategory_;
    for (int index : sums.usedIndexes()) {
        const Figures& line = sums.at(index);
        const float hours = std::fabs(line.monthHours) + std::fabs(line.yearHours);
        const bool shown = section == Section::Client
                               ? hours >= 0.001f
                               : hours + std::fabs(line.yearPayroll) >= 0.001;
        if (!shown) continue;
        if (!roomFor(1, section)) return false;
        Label& label = labelAt(categoryLabels_, index);
        if (label.code.empty()) {
            label = lookUpLabel(billingCategory_, BillingCategoryRecord::CategoryNumber,
                                BillingCategoryRecord::CategoryName,
                                categoryCode(index - 1 + categories_.lowest));
        }
        printInMargin(categoryMask_, lineValues(label.code, label.name, line, sums.total()));
        if (rows_) [[unlikely]]
            giveRow(section, &label, nullptr, line);
    }
    return true;
}

bool ClientReport::printTotalsBlock(Section section) {
    if (!roomFor(5, section)) return false;
    const bool client = section == Section::Client;
    const Figures& total = (client ? clientByCategory_ : jobByCategory_).total();
    printInMargin(TotalsDashes);
    const LineFigures figures = lineFigures(total);
    const std::array<MaskValue, 4> values{figures.monthHours, figures.monthPayroll,
                                          figures.yearHours, figures.yearPayroll};
    const CompiledMask& label = client ? categoryTotalsLabel_ : jobTotalsLabel_;
    printMadeLine([&](std::string& line) {
        line += Margin;
        label.appendTo(line, {});
        totalsMask_.appendTo(line, values);
    });
    if (rows_) [[unlikely]]
        giveRow(section, nullptr, nullptr, total);
    printLine("");
    printInMargin(ByEmployeeLabel);
    printLine("");
    return true;
}

bool ClientReport::printEmployeeLines(Section section) {
    const SectionSums& sums = section == Section::Client ? clientByEmployee_ : jobByEmployee_;
    for (int slot : employees_.inCodeOrder(sums.indexesAsAdded())) {
        const Figures& line = sums.at(slot);
        if (!(std::fabs(line.monthHours) + std::fabs(line.yearHours) > 0.005f)) continue;
        if (!roomFor(1, section)) return false;
        Label& label = labelAt(employeeLabels_, slot);
        if (label.code.empty()) {
            label = lookUpLabel(employee_, EmployeeRecord::EmployeeCode,
                                EmployeeRecord::EmployeeName, employees_.codeOf(slot));
        }
        printInMargin(employeeMask_, lineValues(label.code, label.name, line, sums.total()));
        if (rows_) [[unlikely]]
            giveRow(section, nullptr, &label, line);
    }
    return true;
}

// The label of a category index or employee slot; one with an empty code is not looked up
// yet.
ClientReport::Label& ClientReport::labelAt(std::vector<Label>& labels, int at) {
    const size_t place = static_cast<size_t>(at);
    if (place >= labels.size()) labels.resize(place + 1);
    return labels[place];
}

// A category's or employee's code and name, the name looked up in its file (or the file's text
// for a failed lookup) when a line first names it: the sections name the same few again and
// again.
ClientReport::Label ClientReport::lookUpLabel(FileSlot& file, Field codeField, Field nameField,
                                              const std::string& code) {
    file.set(codeField, code);
    program_.request.KeyNumber = 0;
    layer_.perform(file, op::Find);
    return {code, file.get(nameField)};
}

// On a full page the operator's keys are read first. Esc there leaves the line and the rest of
// the section out (false); otherwise a new page begins with the client line and, in a job
// section, the job line.
bool ClientReport::newPageFor(Section section) {
    frame_.keyCheck();
    if (frame_.state.Terminated) {
        printTerminatedLine();
        return false;
    }
    frame_.printPageHeading();
    printClientLine();
    if (section == Section::Job) printJobLine();
    return true;
}

// The client line is looked up in CLIENT for the first of a client's lines and kept for the
// others: each page of the client's sections begins with it.
const ClientReport::Label& ClientReport::clientLabel() {
    if (clientLineCode_ != currentClient_) {
        client_.set(ClientRecord::ClientCode, currentClient_);
        program_.request.KeyNumber = 0;
        layer_.perform(client_, op::Find);
        clientLabel_ = {client_.get(ClientRecord::ClientCode),
                        client_.get(ClientRecord::ClientName)};
        clientLine_ = formatMask(ClientMask, {clientLabel_.code, clientLabel_.name});
        clientLineCode_ = currentClient_;
    }
    return clientLabel_;
}

// The job line likewise, made once for each job section.
const ClientReport::Label& ClientReport::jobLabel() {
    const std::string code = currentClient_ + currentJob_;
    if (jobLineCode_ != code) {
        JobTexts job = jobTexts(code);
        jobLabel_ = {std::move(job.number), std::move(job.description)};
        jobLine_ = formatMask(JobMask, {jobLabel_.code, jobLabel_.name});
        jobLineCode_ = code;
    }
    return jobLabel_;
}

void ClientReport::printClientLine() {
    clientLabel();
    printLine("");
    printLine(clientLine_);
}

void ClientReport::printJobLine() {
    jobLabel();
    printLine(jobLine_);
}

void ClientReport::giveRow(Section section, const Label* category, const Label* employee,
                           const Figures& figures) {
    const Label none;
    const Label& client = clientLabel();
    const Label& job = section == Section::Job ? jobLabel() : none;
    category = category ? category : &none;
    employee = employee ? employee : &none;
    const std::string_view labels[] = {client.code,    client.name,    job.code,
                                       job.name,       category->code, category->name,
                                       employee->code, employee->name};
    rows_->row(labels, lineFigures(figures));
}

// The job number and description of the job of the code (client code and job number), with
// VEJOB's text for a job it does not hold, as a lookup gives them. When VEJOB is keyed by the
// code, it is read along that key beside the master: each job is found by stepping on from the
// one before (a step costs a fraction of a lookup), and a code before the last one starts
// again from there.
ClientReport::JobTexts ClientReport::jobTexts(const std::string& code) {
    program_.request.KeyNumber = 0;
    if (!jobWalk_.keyed) {
        job_.set(JobRecord::ClientCode, currentClient_);
        job_.set(JobRecord::JobNumber, currentJob_);
        layer_.perform(job_, op::Find);
        return {job_.get(JobRecord::JobNumber), job_.get(JobRecord::JobDescription)};
    }
    if (!jobWalk_.started || code < jobWalk_.lastCode) {
        job_.set(JobRecord::ClientCode, currentClient_);
        job_.set(JobRecord::JobNumber, currentJob_);
        jobWalk_.status = layer_.perform(job_, op::FindFrom);
        jobWalk_.started = true;
    }
    jobWalk_.lastCode = code;
    const auto walkedCode = [this] {
        return job_.get(JobRecord::ClientCode) + job_.get(JobRecord::JobNumber);
    };
    while (jobWalk_.status == 0 && walkedCode() < code)
        jobWalk_.status = layer_.perform(job_, op::Next);
    if (jobWalk_.status == 0 && walkedCode() == code)
        return {currentJob_, job_.get(JobRecord::JobDescription)};
    return {currentJob_, files::VEJOB.failedLookupText};
}

void ClientReport::printLine(std::string_view text) {
    frame_.output.line(text);
    frame_.count(1);
}

void ClientReport::printInMargin(std::string_view text) {
    printMadeLine([text](std::string& line) {
        line += Margin;
        line += text;
    });
}

void ClientReport::printInMargin(const CompiledMask& mask, std::span<const MaskValue> values) {
    printMadeLine([&](std::string& line) {
        line += Margin;
        mask.appendTo(line, values);
    });
}

// An empty line and the terminated text, with no line end.
void ClientReport::printTerminatedLine() {
    frame_.output.line("");
    frame_.terminatedLine();
}

}  // namespace velmo
