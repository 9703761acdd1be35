// Output channels of the reports: a print job for LPT1: and the report file of a screen run.
// Both take bytes and answer 0 or the system's error number, so that a report can go on after
// a failed step; no failure is ever swallowed.
//
// LPT1: goes to a destination named by VELMO_PRINTER, or else by the installation:
//   a folder      one new file per job, "job-YYYYMMDD-HHMMSS-mmm-PID-NNNNNN.prn", written under the
//                 name + ".part" and renamed when the job is closed, so that a spooler watching
//                 the folder sees whole jobs only; the writer locks its part, and the next job
//                 in the folder makes a job of what a writer that died left (an empty part is
//                 removed)
//   a file        each job appended to it
//   |command args the job on the command's standard input; the command line is split at
//                 blanks and run without a shell; its own output is discarded
//   cups:QUEUE [landscape|condensed]
//                 the job to a queue of CUPS through lp, run without a shell, the queue's name
//                 one argument of its own; "cups:" with no name leaves the queue to the CUPS
//                 client (its default destination; CUPS_SERVER and the like are its own). A
//                 132-column report fits the page turned (landscape, the default) or in small
//                 print upright (condensed). The job goes as plain text in UTF-8, for CUPS to
//                 lay out, without the line end after its last form feed (CUPS would give it
//                 a sheet of its own); lp's last message tells why a job failed
// Printer errors: 27 (out of paper) when the disk behind a folder or file is full, 25 (device
// fault) for every other failure: a destination that cannot be written, a command that cannot
// be started, stops reading or ends with a failure. A job at a folder or file stays open after a
// failed write, and takes the rest of the bytes when they are sent again; a command that failed
// has ended the job.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/files/ownedfd.h"

namespace velmo {

constexpr int DeviceTimeout = 24;
constexpr int DeviceFault = 25;
constexpr int OutOfPaper = 27;

// The printer's name in OutputName.
constexpr std::string_view PrinterName = "LPT1:";

// VELMO_PRINTER when it is set and not empty, else the installation's printer device.
std::string printerDestination(const std::string& installed);

// A "cups:" destination as the lp command that prints to it, or the reason it is not one that
// can be printed to (a queue name that CUPS would refuse or lp would take for an option, a
// layout that is not one of the two).
bool isCupsDestination(std::string_view destination);
struct CupsCommand {
    std::vector<std::string> words;
    std::string problem;
};
CupsCommand cupsCommand(std::string_view destination);

class OutputChannel {
  public:
    virtual ~OutputChannel() = default;
    // Sends bytes; 0 or an error number. After an error the channel stays open for the next
    // step (whose output may fail again), unless it says it is no longer open.
    [[nodiscard]] virtual int write(std::string_view bytes) = 0;
    // The bytes the output has taken since it was opened, those of failed writes included.
    virtual size_t written() const = 0;
    // Ends the output; 0 or an error number. Closing a closed channel does nothing.
    [[nodiscard]] virtual int close() = 0;
    virtual bool isOpen() const = 0;
    // The last failure in one line of at most 79 characters for the operator: where the output
    // went and why it failed; empty when there is nothing to add to the error number.
    virtual std::string failure() const { return {}; }
    // After a good close, where the operator finds the job: its file in a printer folder, or
    // "CUPS request ID"; empty for the other outputs.
    virtual std::string printedAs() const { return {}; }
};

// The line that tells the operator where a job went ("Printed: ..."), at most 79 characters: a
// long path gives up its beginning, its end names the job.
std::string printedNotice(const std::string& printedAs);

class PrintJob : public OutputChannel {
  public:
    PrintJob() = default;
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    // A job left open is finished, so that what was printed is not lost.
    ~PrintJob() override;

    // Starts a job at a destination (a folder, a file or "|command args").
    [[nodiscard]] int open(const std::string& destination);
    [[nodiscard]] int write(std::string_view bytes) override;
    [[nodiscard]] int close() override;
    bool isOpen() const override { return fd_.isOpen(); }
    size_t written() const override { return written_; }
    // "LPT1: DESTINATION: reason", the destination shortened at its start when the line would
    // be too long.
    std::string failure() const override;

    // The file that a folder job goes to once it is closed ("" for other destinations).
    const std::string& jobPath() const { return jobPath_; }
    std::string printedAs() const override { return printedAs_; }

  private:
    int openInFolder(const std::string& folder);
    int startCommand(const std::string& commandLine);
    int startCups(const std::string& destination);
    // Starts the command with the job on its standard input; with `keepMessages` its output
    // goes to a file in memory, for its last message, else nowhere.
    int spawn(std::vector<std::string> words, bool keepMessages);
    // The last line the command wrote, or "".
    std::string lastMessage() const;
    // Text for CUPS: in UTF-8, and no blank sheet after the last page.
    int writeText(std::string_view bytes);
    // Keeps the reason of a failure and gives back its error number.
    int fail(int error, const std::string& why);
    int failWith(int systemError);
    // The result of the command from its wait: 0 or the printer error with its reason.
    int commandResult(pid_t waited, int status);

    OwnedFd fd_;
    size_t written_ = 0;
    pid_t child_ = -1;
    OwnedFd messages_;  // what lp wrote, for a CUPS job
    bool cups_ = false;
    bool heldLineEnd_ = false;  // a line end after a form feed, not sent yet
    std::string partPath_;
    std::string jobPath_;
    std::string destination_;
    std::string failure_;
    std::string printedAs_;
};

// The report file of a screen run: a plain file, opened for output replacing an old one.
// Errors are those of the disk (61 disk full, 70 write-protected, ...).
//
// The report is written under its name + ".part" and takes its name when it is closed, so that
// the name never stands for a report half written, not even after a crash. The last report is
// kept whole as name + ".old" for anyone still reading it, and the one before it becomes the
// part and is written over where it lies: its pages are used again, where a new file would
// free the old pages and take new ones, which is most of what writing a long report costs.
class ReportFile : public OutputChannel {
  public:
    ReportFile() = default;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile() override;

    [[nodiscard]] int open(const std::string& path);
    [[nodiscard]] int write(std::string_view bytes) override;
    [[nodiscard]] int close() override;
    bool isOpen() const override { return fd_.isOpen(); }
    size_t written() const override { return written_; }

  private:
    OwnedFd fd_;
    size_t written_ = 0;
    std::string path_;  // the report's name while it is written as a part, else empty
};

// Opens the output that OutputName names: a print job when it is "LPT1:" (at the destination
// that printerDestination gives for the installation's printer device), else the report file.
[[nodiscard]] int openOutputChannel(const std::string& outputName, const std::string& printerDevice,
                                    std::unique_ptr<OutputChannel>& channel);

}  // namespace velmo
