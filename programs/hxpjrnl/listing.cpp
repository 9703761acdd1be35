// The listing: one detail line per audit record under the page headings, the operator's F10
// and Esc between records, and the net totals at the end.
#include "programs/hxpjrnl/journal.h"
#include "support/clock.h"

namespace velmo::journal {

namespace {

const std::string ListingPrompt =
    "       Press F10 to Suspend Printing - Press ESC to Discontinue Printing";
const std::string ContinuePrompt = "                       Press F10 to Continue Printing";

}  // namespace

// The count is taken once, so records added while the list prints are not visited. Empty slots are
// passed over and stay out of listed_. Esc is looked at before the record in hand is printed, so
// that record is neither printed nor entered in listed_; the totals of what was printed still
// follow.
void Journal::list() {
    showPrompt(ListingPrompt);
    const long count = trail_.recordCount();
    for (long number = 1; number <= count; ++number) {
        std::string record;
        attempt(step::ReadTrail, [&] { return trail_.read(number, record); });
        if (isEmptySlot(record)) continue;
        const AuditEntry entry = entryOf(record);
        const std::string key = readKeyNow();
        if (key.substr(0, 1) == "0") {
            suspend();
        } else if (key.substr(0, 1) == program_.EscKey) {
            stopped_ = true;
            break;
        }
        if (firstLine_) printHeading();
        printDetail(entry);
        // Entered after printing, because purgeDialogue() hands listed_ to the purge as the
        // records the list has shown.
        listed_[number] = record;
    }
    if (!printed_) return;
    printTotals();
    print(program_.area.PageEjectText + program_.area.ReportEndText);
}

void Journal::suspend() {
    showPrompt(ContinuePrompt);
    while (waitForKey().substr(0, 1) != "0") {
    }
    showPrompt(ListingPrompt);
}

// Leaves lineCounter_ at 13: 4, plus the title, plus the 8 heading lines. Clearing firstLine_
// stops list() from asking for another heading, and setting printed_ lets it print the totals.
void Journal::printHeading() {
    if (pageNumber_ > 0) send(program_.area.PageEjectText);
    print(program_.area.PageStartText);
    print("  ");
    lineCounter_ = 4;
    firstLine_ = false;
    printed_ = true;
    ++pageNumber_;
    const DateTime now = clockNow();
    print(titleLine(date_, now.hour, now.minute, pageNumber_));
    ++lineCounter_;
    for (const std::string_view line : HeadingLines) {
        print(std::string(line));
        ++lineCounter_;
    }
}

void Journal::printDetail(const AuditEntry& entry) {
    // The limit is 56, so counters 13 to 56 each take a detail line: 44 to a page.
    if (lineCounter_ > PageLength - BottomMargin - 1) printHeading();
    print(detailLine(entry, program_.area.param(106) == 1));
    // A change from 8 hours to 6.5 adds -8 and then +6.5, leaving -1.5 in the net totals.
    for (size_t n = 0; n < totals_.size(); ++n) totals_[n] += totalsSign(entry) * entry.amounts[n];
    ++lineCounter_;
}

void Journal::printTotals() {
    // The rule and the totals line must stay together: at 54 both still fit, at 55 they go to a
    // new page.
    if (lineCounter_ > PageLength - BottomMargin - 3) printHeading();
    print(std::string(TotalsRule));
    ++lineCounter_;
    print(totalsLine(totals_));
    ++lineCounter_;
    totals_ = {};
}

}  // namespace velmo::journal
