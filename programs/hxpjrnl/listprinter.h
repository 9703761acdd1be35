// The list's output to LPT1: one print job, with a line width of 132. Every step answers 0 or
// the printer's error number. The job keeps what it was given, so that a step tried again after
// a failure sends the whole job anew to the printer: a job that a printer command or spooler
// refused or took only in part is never reported as printed.
#pragma once

#include <string>
#include <string_view>

#include "support/printer/printer.h"

namespace velmo::journal {

class ListPrinter {
  public:
    // The destination of LPT1: (VELMO_PRINTER or the installation's printer device).
    explicit ListPrinter(std::string destination);

    // Text followed by the line end (CR LF), broken where it passes the line width.
    [[nodiscard]] int line(std::string_view text);
    // Text with no line end.
    [[nodiscard]] int text(std::string_view text);
    // The step that failed last, tried again: the job is sent anew.
    [[nodiscard]] int retry();
    // Ends the job; 0 or the error of the printer. Nothing printed leaves no job.
    [[nodiscard]] int finish();
    // Ends the job without asking whether it printed (the exit routine).
    void abandon();
    // Where the job went and why its last step failed, in one line for the operator.
    std::string failure() const { return job_.failure(); }

  private:
    // Sends what the current job has not had yet, starting a job first when none is open.
    int deliver();
    // The failure of a step: the job is given up, so that the next try starts it anew.
    int failed(int error);

    std::string destination_;
    PrintJob job_;
    std::string kept_;  // every byte of the list so far
    size_t sent_ = 0;   // the bytes of kept_ that the open job has had
    int column_ = 0;
    bool finishing_ = false;
};

}  // namespace velmo::journal
