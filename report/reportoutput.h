// The output of a report run: the printer (LPT1:) or the report file, written line by line.
// Lines end with CR LF, as the system's printers and its report display expect them, and a
// line longer than the output width goes on in a new line. A printer failure (device timeout,
// device fault, out of paper) is shown with its destination and reason, and answered by the
// operator at the failing step: Enter tries the step again, so that once the printer is put
// right the report goes on with the line that failed and no line is lost; Esc gives up the run
// through the error trap. Any other failure of the output is a program error.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "frame/program.h"
#include "frame/recordfile.h"
#include "support/printer/printer.h"

namespace velmo {

// Set so that no report line is broken.
constexpr int ReportLineWidth = 154;

// Whether the error is one the operator may answer at the printer.
bool isPrinterError(int error);

class ReportOutput {
  public:
    ReportOutput(Program& program, RecordFileLayer& layer);
    ~ReportOutput();
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    // Takes a free file number and opens the output that the name stands for ("LPT1:" or a
    // report file, which then replaces an old one). Gives back the file number.
    int16_t open(const std::string& outputName);
    // Text followed by the line end.
    void line(std::string_view text);
    // Text with no line end.
    void text(std::string_view text);
    // A line put together where it goes: `make` appends its text to the string it is given,
    // and the text then goes out as line() sends it. The lines a report prints most are so
    // not put together elsewhere first.
    template <typename Make>
    void lineMadeBy(Make&& make) {
        const size_t start = pending_.size();
        try {
            make(pending_);
        } catch (...) {
            pending_.resize(start);
            throw;
        }
        sendMadeLine(start);
    }
    // Before open: the lines are made, counted and paged as for the output that the name stands
    // for, and go nowhere (a run of the report for its figures alone).
    void sendNowhere() { nowhere_ = true; }
    // Ends the output and gives its file number back.
    void close();
    // In the exit step of the error trap: closes without asking the operator anything.
    void abandon();

    bool isOpen() const { return channel_ && channel_->isOpen(); }

    // Called after each printer failure the operator answered, before the run goes on or ends.
    std::function<void(int error)> onPrinterFailure;
    // Shown on line 25 when the operator goes on after a printer failure.
    std::string resumeText;

  private:
    // The bytes, and a line end after them when one is given.
    void send(std::string_view bytes, std::string_view lineEnd = {});
    void appendWithinWidth(std::string_view text);  // text without line ends
    void sendMadeLine(size_t start);  // the text made at the buffer's end from `start` on
    // The line end after the bytes of a step, and the step's output sent when it is due.
    void end(std::string_view lineEnd);
    // Whether the text has no line end in it and fits in the rest of the line.
    bool fitsTheLine(std::string_view text) const;
    // The report file is written in blocks; the printer gets every step at once, so that a
    // failure is answered at the step that failed.
    void flush();
    // The printer's step: what the job has not taken yet goes to it (and closing, the job is
    // ended), tried again after each printer failure that the operator answers with Enter.
    void deliver(bool closing);
    // Sends the printer what the job has not taken yet; a job that is not open (it could not be
    // opened, or its command failed) is begun anew with the whole report so far.
    int sendRest();
    // Nothing for 0, a program error for a failure that is not the printer's.
    void check(int error);
    // The operator's answer to a printer failure: returns for Enter, gives up the run for Esc.
    void answerPrinterFailure(int error);
    // Row 24, above the printer error text: where the output went and why it failed.
    void showFailure();
    void releaseNumber();

    Program& program_;
    RecordFileLayer& layer_;
    std::unique_ptr<OutputChannel> channel_;
    std::string name_;
    int16_t number_ = 0;
    int column_ = 0;
    bool printer_ = false;
    bool nowhere_ = false;
    std::string pending_;
    std::string job_;  // the printer: every byte of the report so far
};

}  // namespace velmo
