// The master file listing, printed through the record file layer in the order of key 0.
#include "programs/hxucheck/masterlisting.h"

#include <cstdio>

#include "programs/hxucheck/answerentry.h"
#include "programs/hxucheck/operatorkeys.h"
#include "report/mask.h"
#include "report/reportstate.h"
#include "support/clock.h"
#include "support/files/filesystem.h"
#include "support/records/pairhold.h"
#include "support/records/recordservice.h"

namespace velmo {

namespace {

// Asks whether to print the master and, if so, lists one line per record until the records end or
// the operator stops it. run leads through the question, the list and the release of the hold.
// list opens the master before the printer, then prints each record and fetches the next, with
// lineCount_ deciding the page breaks. closeFiles is the clean-up that the program's hook calls,
// at whatever point the work ended.
constexpr int16_t PageLength = 60, LineSpacing = 1;
constexpr const char* Question = " Do you want to print your master? (Y/N) ";
// The first two fields are 8 and 5 characters wide, as the date and time that list makes.
constexpr const char* HeadingMask =
    "     \\      \\  \\   \\     TIME HISTORY MASTER FILE LIST           Page ###";
constexpr const char* RecordMask =
    "      \\  \\        \\  \\           \\ \\             \\   \\         \\  \\     ";
const SuspendTexts Texts{reporttext::Suspend, reporttext::Continue};

// The remainder also shortens a year: 2031 gives 31, and 7 gives 07.
std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

}  // namespace

MasterListing::MasterListing(Program& program)
    : program_(program), layer_(program), master_(files::THMASTER) {}

void MasterListing::run() {
    // main named HXUCHECK as the next program; replaced first, so that the menu follows whatever
    // the answer is.
    program_.area.NextProgram = "VELMENU";
    program_.request.KeyNumber = 0;
    // The reindex is done: its request goes (a failure to delete it does not matter).
    fileSystem().unlink(program_.dataFile("HXUCHECK." + program_.stationSuffix()));
    if (wanted()) list();
    // The verification's hold of the master ends with the listing.
    releaseHeldPairs();
}

// Accepted: an answer that occurs within "YyNn", the empty one included; only N and n say no.
bool MasterListing::wanted() {
    for (;;) {
        program_.drawFrame();
        program_.setColours(Colours{15, 0});
        program_.screen().write(12, 10, Question);
        // typeAnswer starts at the cursor. The question is 41 characters from column 10, so the
        // answer begins in column 51.
        program_.screen().locate(12, 10 + static_cast<int>(std::string(Question).size()));
        const std::string answer = typeAnswer(program_);
        // A word such as "yes" does not occur in the string, so the screen is drawn afresh and the
        // question put again.
        if (std::string("YyNn").find(answer) == std::string::npos) continue;
        return answer != "N" && answer != "n";
    }
}

void MasterListing::list() {
    const DateTime now = clockNow();
    dateText_ = twoDigits(now.month) + "-" + twoDigits(now.day) + "-" + twoDigits(now.year);
    timeText_ = twoDigits(now.hour) + ":" + twoDigits(now.minute);

    program_.drawFrame();
    program_.screen().locate(6, 1);
    program_.showMessage("Printing Time History Master File List");
    // Opened before the printer, so a master that cannot be opened leaves nothing printed.
    if (layer_.perform(master_, op::Open) != 0) {
        program_.request.FileName = "THMASTER";
        throw ProgramError(53, "cannot open THMASTER");
    }
    output_ = std::make_unique<ReportOutput>(program_, layer_);
    output_->open(std::string(PrinterName));
    program_.showMessageOnLine25(Texts.suspend);
    printPageHeading();

    // Without the time history files installed the master is read as holding no records.
    int16_t status = layer_.perform(master_, op::First);
    if (!master_.isOpen()) status = status::NotFound;
    // The operator can stop before the first record; the closing printer texts are then left out.
    // A stop during the list still prints them.
    const bool stoppedAtOnce = operatorStops(program_, Texts);
    bool terminated = stoppedAtOnce;
    while (status == 0 && !terminated) {
        // The heading sets the count to 10, so 50 records fit on a page and the 51st starts the
        // next.
        if (lineCount_ + LineSpacing > PageLength) printPageHeading();
        lineCount_ += LineSpacing;
        using namespace TimeHistoryRecord;
        output_->line(formatMask(
            RecordMask,
            {master_.get(ClientCode), master_.get(JobNumber), master_.get(BillingCategory),
             master_.get(EmployeeCode), master_.get(BillingStatus)}));
        status = layer_.perform(master_, op::Next);
        // The operator is asked only while there is another record to print.
        if (status == 0 && operatorStops(program_, Texts)) terminated = true;
    }
    if (!stoppedAtOnce) {
        output_->text(program_.area.PageEjectText);
        output_->text(program_.area.ReportEndText);
    }
    layer_.perform(master_, op::Close);
    output_->close();
}

void MasterListing::printPageHeading() {
    const HandOverArea& area = program_.area;
    // pageNumber_ is still 0 for the first page, which needs no eject.
    if (pageNumber_ > 0) output_->text(area.PageEjectText);
    output_->line(area.ReportEndText);
    ++pageNumber_;
    output_->line(formatMask(HeadingMask, {dateText_, timeText_, static_cast<int>(pageNumber_)}));
    for (int i = 0; i < 3; ++i) output_->line("");
    output_->line("     Client      Job No.  Billing Category   Employee No.  Billing Status");
    output_->line("     ------      -------  ----------------   ------------  --------------");
    lineCount_ = 10;
}

// Can be called before list has made the output, hence the test, or after run has already closed
// the files. The output is abandoned here, whereas a list that ran to its end closes it.
void MasterListing::closeFiles() {
    layer_.perform(master_, op::Close);
    if (output_) output_->abandon();
    releaseHeldPairs();
}

}  // namespace velmo
