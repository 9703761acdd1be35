// The report output with its printer-failure dialogue.
#include "report/reportoutput.h"

#include "report/reportstate.h"
#include "support/services/frameservices.h"

namespace velmo {

namespace {

// The report file is written in blocks of about this size.
constexpr size_t ReportFileBlock = 64 * 1024;

}  // namespace

bool isPrinterError(int error) {
    return error == DeviceTimeout || error == DeviceFault || error == OutOfPaper;
}

ReportOutput::ReportOutput(Program& program, RecordFileLayer& layer)
    : resumeText(reporttext::Suspend), program_(program), layer_(layer) {}

ReportOutput::~ReportOutput() {
    if (channel_) (void)channel_->close();
}

int16_t ReportOutput::open(const std::string& outputName) {
    name_ = outputName;
    printer_ = outputName == PrinterName;
    pending_.clear();
    number_ = static_cast<int16_t>(layer_.takeFileNumber());
    column_ = 0;
    check(openOutputChannel(outputName, program_.area.PrinterDevice, channel_));
    return number_;
}

void ReportOutput::line(std::string_view text) {
    std::string bytes(text);
    bytes += "\r\n";
    send(bytes);
}

void ReportOutput::text(std::string_view text) {
    send(text);
}

void ReportOutput::send(std::string_view bytes) {
    // The output width: a line that reaches it goes on in a new line.
    std::string out;
    out.reserve(bytes.size() + 2);
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            column_ = 0;
        } else if (column_ == ReportLineWidth) {
            out += "\r\n";
            column_ = 1;
        } else {
            ++column_;
        }
        out += c;
    }
    pending_ += out;
    if (printer_ || pending_.size() >= ReportFileBlock) flush();
}

void ReportOutput::flush() {
    if (pending_.empty()) return;
    const std::string bytes = std::move(pending_);
    pending_.clear();
    check(channel_ ? channel_->write(bytes) : DeviceFault);
}

void ReportOutput::close() {
    if (!channel_) return;
    flush();
    const int error = channel_->close();
    releaseNumber();
    check(error);
}

void ReportOutput::abandon() {
    pending_.clear();
    if (channel_) (void)channel_->close();
    releaseNumber();
}

void ReportOutput::releaseNumber() {
    if (number_ > 0) layer_.releaseFileNumber(number_);
    number_ = 0;
}

void ReportOutput::check(int error) {
    if (error == 0) return;
    program_.nameFileStep(filestep::Write, name_);
    if (!isPrinterError(error)) throw ProgramError(error, "report output " + name_);
    program_.showMessageOnLine25(program_.area.PrinterErrorText);
    program_.flushKeys();
    program_.waitForEnterOrEsc();
    if (onPrinterFailure) onPrinterFailure(error);
    if (program_.Key == program_.EscKey) throw AnsweredError(error, "printing given up");
    program_.showMessageOnLine25(resumeText);
}

}  // namespace velmo
