// The report output with its printer-failure dialogue.
#include "report/reportoutput.h"

#include <algorithm>

#include "report/reportstate.h"
#include "support/services/frameservices.h"

namespace velmo {

namespace {

// The report file is written in blocks of about this size.
constexpr size_t ReportFileBlock = 64 * 1024;

// An output that takes every byte and keeps none.
class NoOutput : public OutputChannel {
  public:
    int write(std::string_view bytes) override {
        written_ += bytes.size();
        return 0;
    }
    size_t written() const override { return written_; }
    int close() override {
        open_ = false;
        return 0;
    }
    bool isOpen() const override { return open_; }

  private:
    bool open_ = true;
    size_t written_ = 0;
};

// Where the first line end of the bytes stands, or their length.
size_t lineEndIn(std::string_view bytes) {
    return std::min({bytes.find('\r'), bytes.find('\n'), bytes.size()});
}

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
    job_.clear();
    number_ = static_cast<int16_t>(layer_.takeFileNumber());
    column_ = 0;
    if (nowhere_) {
        printer_ = false;
        channel_ = std::make_unique<NoOutput>();
        return number_;
    }
    const int error = openOutputChannel(outputName, program_.area.PrinterDevice, channel_);
    if (!printer_) {
        check(error);
    } else if (error != 0) {
        answerPrinterFailure(error);
        deliver(false);  // opens it again
    }
    return number_;
}

void ReportOutput::line(std::string_view text) {
    send(text, "\r\n");
}

void ReportOutput::text(std::string_view text) {
    send(text);
}

void ReportOutput::send(std::string_view bytes, std::string_view lineEnd) {
    // Most text goes on as it is.
    if (fitsTheLine(bytes)) {
        pending_.append(bytes);
        column_ += static_cast<int>(bytes.size());
        bytes = {};
    }
    while (!bytes.empty()) {
        size_t end = lineEndIn(bytes);
        appendWithinWidth(bytes.substr(0, end));
        if (end < bytes.size()) {
            pending_ += bytes[end];
            column_ = 0;
            ++end;
        }
        bytes.remove_prefix(end);
    }
    end(lineEnd);
}

// The line end, when there is one, and the step's output on its way when it is due.
void ReportOutput::end(std::string_view lineEnd) {
    if (!lineEnd.empty()) {
        pending_ += lineEnd;
        column_ = 0;
    }
    if (printer_ || pending_.size() >= ReportFileBlock) flush();
}

bool ReportOutput::fitsTheLine(std::string_view text) const {
    return column_ + text.size() <= static_cast<size_t>(ReportLineWidth) &&
           lineEndIn(text) == text.size();
}

// A line made in place goes out as it stands when it has no line end and fits the width;
// otherwise it is taken out of the buffer and sent piece by piece.
void ReportOutput::sendMadeLine(size_t start) {
    const std::string_view made = std::string_view(pending_).substr(start);
    if (fitsTheLine(made)) {
        end("\r\n");
        return;
    }
    const std::string text(made);
    pending_.resize(start);
    send(text, "\r\n");
}

// The output width: a line that reaches it goes on in a new line when more of it follows.
void ReportOutput::appendWithinWidth(std::string_view text) {
    while (!text.empty()) {
        if (column_ == ReportLineWidth) {
            pending_ += "\r\n";
            column_ = 0;
        }
        const size_t room = std::min(text.size(), static_cast<size_t>(ReportLineWidth - column_));
        pending_.append(text.substr(0, room));
        column_ += static_cast<int>(room);
        text.remove_prefix(room);
    }
}

void ReportOutput::flush() {
    if (pending_.empty()) return;
    if (printer_) {
        job_ += pending_;
        pending_.clear();
        deliver(false);
        return;
    }
    // The buffer keeps its room for the next block.
    const int error = channel_->write(pending_);
    pending_.clear();
    check(error);
}

void ReportOutput::deliver(bool closing) {
    for (;;) {
        int error = sendRest();
        if (error == 0 && closing) error = channel_->close();
        if (error == 0) return;
        answerPrinterFailure(error);
    }
}

int ReportOutput::sendRest() {
    if (!channel_->isOpen()) {
        if (const int error = openOutputChannel(name_, program_.area.PrinterDevice, channel_))
            return error;
    }
    const size_t taken = channel_->written();
    return taken < job_.size() ? channel_->write(std::string_view(job_).substr(taken)) : 0;
}

void ReportOutput::close() {
    if (!channel_) return;
    flush();
    int error = 0;
    if (printer_) {
        deliver(true);
    } else {
        error = channel_->close();
    }
    // The next screen tells where a printed report went.
    program_.area.PrintedJob = error == 0 ? channel_->printedAs() : std::string();
    channel_.reset();
    job_.clear();
    releaseNumber();
    check(error);
}

void ReportOutput::abandon() {
    pending_.clear();
    job_.clear();
    if (channel_) (void)channel_->close();
    channel_.reset();
    releaseNumber();
}

void ReportOutput::showFailure() {
    const std::string failure = channel_ ? channel_->failure() : std::string();
    if (failure.empty()) return;
    Screen& screen = program_.screen();
    const CursorState cursor = screen.cursor();
    showCentredMessage(screen, 24, failure);
    screen.locate(cursor.row, cursor.column);
}

void ReportOutput::releaseNumber() {
    if (number_ > 0) layer_.releaseFileNumber(number_);
    number_ = 0;
}

void ReportOutput::check(int error) {
    if (error == 0) return;
    program_.nameFileStep(filestep::Write, name_);
    throw ProgramError(error, "report output " + name_);
}

void ReportOutput::answerPrinterFailure(int error) {
    if (!isPrinterError(error)) check(error);
    program_.nameFileStep(filestep::Write, name_);
    program_.showMessageOnLine25(program_.area.PrinterErrorText);
    showFailure();
    program_.flushKeys();
    program_.waitForEnterOrEsc();
    if (onPrinterFailure) onPrinterFailure(error);
    if (program_.Key == program_.EscKey) throw AnsweredError(error, "printing given up");
    program_.showMessageOnLine25(resumeText);
}

}  // namespace velmo
