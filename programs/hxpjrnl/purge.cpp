// The purge dialogue after the list: the question whether the list printed correctly, the
// program's one-character entry, and the purge of the trail on "Y".
#include "programs/hxpjrnl/journal.h"
#include "support/services/frameservices.h"

namespace velmo::journal {

namespace {

const std::string PurgeQuestion =
    "      Time History Data Entry Verification List is now printed. If it looks ok        I "
    "will purge the file. Did the report print ok (Y/N) _";

}  // namespace

// Closes the trail and the printer first, then repeats the question until the answer is Y or N.
// Only Y reaches the purge; N leaves the trail as it is.
void Journal::purgeDialogue() {
    trail_.close();
    attempt(step::ClosePrinter, [this] { return printer_.finish(); });
    // The operator stopped the list: no question, nothing deleted.
    if (stopped_) return;

    program_.bell();
    Screen& screen = program_.screen();
    screen.setColour(15, 0);
    std::string answer;
    for (;;) {
        askWhetherPrinted();
        // Enter or Escape without a character gives an empty answer, which is neither Y nor N, so
        // the bell sounds and the question is drawn again.
        answer = enterOneCharacter();
        if (answer == "y") answer = "Y";
        if (answer == "n") answer = "N";
        if (answer == "Y" || answer == "N") break;
        program_.bell();
    }
    if (answer == "Y") {
        showPurgeOutcome(trail_.purge(listed_, holdNote(), program_));
    }
}

void Journal::askWhetherPrinted() {
    Screen& screen = program_.screen();
    screen.locate(13, 1);
    for (int row = 3; row <= 24; ++row) screen.write(row, 1, std::string(80, ' '));
    screen.write(13, 1, PurgeQuestion);
    // Back on the "_" that ends the question (row 14, as the question fills row 13).
    const int last = static_cast<int>(PurgeQuestion.size());
    // The question has 140 characters, so 139 / 80 = 1 gives row 14 and 139 % 80 + 1 gives column
    // 60. enterOneCharacter takes the place of its field from this cursor position.
    screen.locate(13 + (last - 1) / 80, (last - 1) % 80 + 1);
}

// Returns the one character typed, or an empty string. Escape ends the entry just as Enter does
// and keeps what was typed, so the caller cannot tell the two apart.
std::string Journal::enterOneCharacter() {
    Screen& screen = program_.screen();
    screen.setCursorShape(program_.area.CursorStartLine, program_.area.CursorStopLine);
    screen.showCursor(true);
    const int row = screen.cursor().row, column = screen.cursor().column;
    std::string typed;
    for (;;) {
        const std::string key = waitForKey();
        const unsigned char c = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
        if (c == 27 || c == 13) break;
        if (c == 8) {
            // Backspace puts the underscore back and frees the field for another character; in an
            // empty field it does nothing.
            if (typed.empty()) continue;
            typed.clear();
            screen.write(row, column, "_");
            screen.locate(row, column);
        } else if (c >= 32 && c <= 127 && typed.empty()) {
            typed = key.substr(0, 1);
            screen.write(row, column, typed);
        } else {
            // An extended key, a second character, or a control character.
            program_.bell();
        }
    }
    screen.showCursor(false);
    return typed;
}

// Reports the first case that applies: trail held, deletion failed, entries kept. When none
// applies it returns at once, without a bell or a wait for a key.
void Journal::showPurgeOutcome(const AuditTrail::Purged& purged) {
    std::string first;
    if (!purged.heldBy.empty()) {
        first = "The audit trail is held by " + purged.heldBy + ": it is kept.";
    } else if (purged.failure != 0) {
        first = "The audit trail was not deleted (error " + std::to_string(purged.failure) +
                "): the next list shows it again.";
    } else if (purged.kept > 0) {
        first = std::to_string(purged.kept) + (purged.kept == 1 ? " entry" : " entries") +
                " made meanwhile on another station kept for the next list.";
    } else {
        return;
    }
    program_.bell();
    blankMessageRows();
    Screen& screen = program_.screen();
    showCentredMessage(screen, 23, first.substr(0, 79));
    showCentredMessage(screen, 24, "Press any key to return to the menu.");
    waitForKey();
}

}  // namespace velmo::journal
