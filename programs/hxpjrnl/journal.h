// HXPJRNL: the data entry verification list. It prints the audit trail THDAUDT (every hand
// entry in the time history master file) to LPT1: with the net effect of the entries on the
// month and year-to-date figures, then asks whether the list printed correctly and, on "Y",
// purges the trail. It has its own start-up, error trap and exit routine, and shares with the
// other programs only the hand-over area and the format masks.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "frame/program.h"
#include "programs/hxpjrnl/audittrail.h"
#include "programs/hxpjrnl/journallines.h"
#include "programs/hxpjrnl/listprinter.h"

namespace velmo::journal {

// The steps that the error trap names when one fails.
namespace step {
constexpr int OpenTrail = 1, ReadTrail = 2, Print = 3, ClosePrinter = 4;
// The steps of the print job, whose failures name the printer.
inline bool isPrinting(int stepNumber) {
    return stepNumber == Print || stepNumber == ClosePrinter;
}
}  // namespace step

// The printing cannot go on: the operator is told, the trail stays, the menu follows.
class PrintingNotSuccessful : public std::runtime_error {
  public:
    PrintingNotSuccessful() : std::runtime_error("printing not successful") {}
};

class Journal {
  public:
    explicit Journal(Program& program);
    // Runs the program to its end; returns only when it ends without starting another.
    [[noreturn]] void run();

  private:
    // Start-up; false when the trail is empty (its message has been shown).
    bool startUp();
    void showNothingToList();
    void list();
    void printHeading();
    void printDetail(const AuditEntry& entry);
    void printTotals();
    // F10 (read as "0") suspends until F10 again; Esc is ignored meanwhile.
    void suspend();
    void purgeDialogue();
    void askWhetherPrinted();
    // The program's one-character entry: gives the character typed, or "" for none.
    std::string enterOneCharacter();
    void showPurgeOutcome(const AuditTrail::Purged& purged);
    // Who holds the trail while it is purged, as other stations are told.
    std::string holdNote() const;
    void printingNotSuccessful();
    [[noreturn]] void exitRoutine();
    [[noreturn]] void endToTheSystem();

    // Runs a step until it succeeds; a failure goes to the error trap, which tries the step
    // again or gives the printing up (PrintingNotSuccessful).
    void attempt(int stepNumber, const std::function<int()>& action);
    void print(const std::string& line);
    void send(const std::string& text);
    // The error trap: shows the error and waits for the operator.
    void trap(int error, int stepNumber);
    // The error number, the step and the text on row 23; true for Enter, false for Esc.
    bool showAndWait(int error, int stepNumber, const std::string& text);
    // Shows the line and waits for Enter or Esc (the bell and the line again for any other key).
    bool waitWithLine(int row, int column, const std::string& line, bool printing);

    // The screen and keyboard as this program uses them.
    void blankMessageRows();
    void showPrompt(const std::string& text);
    // A key waiting now, or "" (F1..F10 read as the digits "1" .. "9", "0").
    std::string readKeyNow();
    std::string waitForKey();
    std::string functionKeyText(const std::string& key) const;

    Program& program_;
    AuditTrail trail_;
    ListPrinter printer_;
    ListedRecords listed_;
    std::string date_;
    int pageNumber_ = 0;
    int lineCounter_ = 64;
    bool firstLine_ = true;
    bool printed_ = false;
    bool stopped_ = false;  // the operator stopped the list with Esc
    Amounts totals_{};
};

}  // namespace velmo::journal
