// KVXDISPL: the product's report display, as far as this module needs it. It shows the report
// file of this station (DataPath + "REPORT." + station) page by page in a window of 21 lines
// and 80 columns; Esc starts the program named in NextProgram.
//
//   PgDn / PgUp     a screenful on / back        Down / Up     one line on / back
//   Right / Left    ten columns on / back        Home / End    the report's start / end
//   F3              finds the next line that holds a text
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "frame/programusage.h"
#include "frame/run.h"
#include "product/kvxdispl/reportpages.h"
#include "product/kvxdispl/reportview.h"
#include "support/fields/lineeditor.h"
#include "support/fields/nextfield.h"
#include "support/files/filesystem.h"
#include "support/files/pathtext.h"
#include "support/terminal/console.h"

using namespace velmo;

namespace {

constexpr int FirstRow = 3;
constexpr int FindKey = 61;  // F3
constexpr int FindLength = 40;
constexpr int FindColumn = 8;

const std::string KeysLine =
    "<PgDn>/<PgUp>/<arrows> scroll  <Home>/<End> start/end  <F3> find  <Esc> return";

// The whole file, or false when it cannot be read.
bool readReport(const std::string& path, std::string& bytes) {
    FileSystem& files = fileSystem();
    const int fd = files.open(path, O_RDONLY);
    if (fd < 0) return false;
    const off_t length = files.size(fd);
    bytes.assign(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    const ssize_t got = files.pread(fd, bytes.data(), bytes.size(), 0);
    files.close(fd);
    if (got < 0) return false;
    // Drops the part of the buffer that the read did not fill, so its zero bytes do not become
    // report text.
    bytes.resize(static_cast<size_t>(got));
    return true;
}

// Falls back in two steps: NextProgram, then MenuProgram, then VELMENU. Both the display and the
// message for an unreadable report leave by this choice.
std::string nextProgram(const Program& program) {
    if (!program.area.NextProgram.empty()) return program.area.NextProgram;
    return program.area.MenuProgram.empty() ? "VELMENU" : program.area.MenuProgram;
}

[[noreturn]] void reportMissing(Program& program, const std::string& path) {
    program.drawFrame();
    program.screen().locate(10, 1);
    // The message keeps to its row: a long path gives up its beginning.
    const std::string before = "The report file ", after = " cannot be read.";
    program.showMessage(before + pathWithin(path, 80 - before.size() - after.size()) + after);
    program.screen().locate(12, 1);
    program.showMessage("Print the report to the screen again, or choose the printer.");
    program.showMessageOnLine25("Press <Esc> to return.");
    do {
        program.waitForKey();
        if (program.Key != program.EscKey) program.bell();
    } while (program.Key != program.EscKey);
    startProgram(program, nextProgram(program));
}

// One line of the report as it shows in the window: control characters as blanks.
std::string windowText(const std::string& line, int left) {
    std::string text(WindowColumns, ' ');
    for (int i = 0; i < WindowColumns; ++i) {
        // With the window at the right edge, left is 74 and the last i is 79, which gives index
        // 153, the last of the 154 columns.
        const size_t at = static_cast<size_t>(left + i);
        // The rest of the text stays blank, so the full-width row wipes out what a longer line
        // left on the screen.
        if (at >= line.size()) break;
        // Without the unsigned type, bytes from 128 up could compare as negative and be blanked as
        // control characters.
        const unsigned char c = static_cast<unsigned char>(line[at]);
        text[static_cast<size_t>(i)] = c < 32 ? ' ' : static_cast<char>(c);
    }
    return text;
}

class Display {
  public:
    Display(Program& program, std::vector<ReportPage> pages)
        : program_(program), view_(std::move(pages)) {}

    [[noreturn]] void run() {
        program_.drawFrame();
        std::string note;
        for (;;) {
            draw(note);
            note.clear();
            program_.waitForKey();
            const std::string key = program_.Key;
            if (key == program_.EscKey) startProgram(program_, nextProgram(program_));
            if (key == extendedKey(FindKey)) {
                note = find();
            } else if (move(key)) {
                found_.reset();
            } else {
                program_.bell();
            }
        }
    }

  private:
    // Where a found text stands: page, line and column from 0, and its length.
    struct Mark {
        int page, line, column, length;
    };

    // Moves the window; false for a key that moves nothing.
    bool move(const std::string& key) {
        const struct {
            int scanCode;
            bool (ReportView::*move)();
        } moves[] = {
            {scan::PgDn, &ReportView::screenDown},    {scan::PgUp, &ReportView::screenUp},
            {scan::Down, &ReportView::lineDown},      {scan::Up, &ReportView::lineUp},
            {scan::Right, &ReportView::columnsRight}, {scan::Left, &ReportView::columnsLeft},
            {scan::Home, &ReportView::toStart},       {scan::End, &ReportView::toEnd},
        };
        for (const auto& m : moves)
            if (key == extendedKey(m.scanCode)) return (view_.*m.move)();
        return false;
    }

    // Asks for the text on row 25 (the last one offered) and goes to the next line holding it;
    // gives what row 25 is to say until the next key.
    std::string find() {
        std::string text = lastFound_;
        if (!askText(text)) return "";
        lastFound_ = text;
        const int page = view_.pageIndex(), top = view_.top();
        const std::optional<ReportView::Found> found = view_.find(text);
        if (!found) {
            program_.bell();
            return "\"" + text + "\" is not in the report.";
        }
        found_ = Mark{view_.pageIndex(), view_.top(), found->column, static_cast<int>(text.size())};
        if (!found->wrapped) return "";
        if (view_.pageIndex() == page && view_.top() == top)
            return "No other line holds \"" + text + "\".";
        return "Found from the start of the report.";
    }

    // The text to find, edited as a field is; false when the operator leaves it with Esc.
    bool askText(std::string& text) {
        Screen& screen = program_.screen();
        program_.setColours(program_.NormalColours);
        screen.write(25, 1, program_.BlankLine);
        program_.setColours(program_.MessageColours);
        screen.write(25, 2, "Find:");
        screen.write(25, FindColumn + FindLength + 2, "<Enter>=Find  <Esc>=Cancel");
        ConsoleKeyboard keyboard;
        LineEditRequest request;
        request.specialKeys = std::string_view("\0", 1);
        request.length = FindLength;
        request.row = 25;
        request.column = FindColumn;
        const HandOverArea& area = program_.area;
        request.cursorLines = {area.SecondCursorLines[0], area.SecondCursorLines[1],
                               area.CursorStartLine, area.CursorStopLine};
        text.resize(FindLength, ' ');
        program_.setColours(program_.FieldColours);
        screen.showCursor(true);
        LineEditResult edited;
        for (;;) {
            edited = editLine(screen, keyboard, request, text);
            if (edited.result == edit::Escape) break;
            if (edited.result == edit::Done &&
                (edited.moveCode == move::Forward || edited.moveCode == move::Completed))
                break;
            program_.bell();
        }
        screen.showCursor(false);
        program_.setColours(program_.NormalColours);
        text.erase(text.find_last_not_of(' ') + 1);
        return edited.result != edit::Escape && !text.empty();
    }

    void draw(const std::string& note) {
        Screen& screen = program_.screen();
        const ReportPage& page = view_.page();
        const int top = view_.top(), left = view_.left();
        program_.setColours(program_.NormalColours);
        for (int i = 0; i < WindowLines; ++i) {
            const std::size_t at = static_cast<std::size_t>(top + i);
            screen.write(FirstRow + i, 1,
                         windowText(at < page.size() ? page[at] : std::string(), left));
        }
        if (found_) markFound(*found_);
        const int lines = static_cast<int>(page.size());
        std::string status = "Page " + std::to_string(view_.pageIndex() + 1) + " of " +
                             std::to_string(view_.pageCount()) + "   Lines " +
                             std::to_string(std::min(top + 1, lines)) + "-" +
                             std::to_string(std::min(top + WindowLines, lines)) + " of " +
                             std::to_string(lines) + "   Columns " + std::to_string(left + 1) +
                             "-" + std::to_string(left + WindowColumns) + " of " +
                             std::to_string(view_.width());
        program_.clearMessageLines();
        program_.showMessage(note.empty() ? KeysLine : note);
        screen.locate(24, 1);
        program_.showMessage(status);
        program_.setColours(program_.NormalColours);
    }

    // The text found, in the field colours where it shows in the window.
    void markFound(const Mark& mark) {
        if (mark.page != view_.pageIndex() || mark.line != view_.top()) return;
        const std::string& line = view_.page()[static_cast<std::size_t>(mark.line)];
        const int first = std::max(mark.column, view_.left());
        const int end = std::min(mark.column + mark.length, view_.left() + WindowColumns);
        if (first >= end) return;
        program_.setColours(program_.FieldColours);
        program_.screen().write(FirstRow, first - view_.left() + 1,
                                windowText(line, first).substr(0, end - first));
        program_.setColours(program_.NormalColours);
    }

    Program& program_;
    ReportView view_;
    std::optional<Mark> found_;
    std::string lastFound_;
};

void showReport(Program& program) {
    const std::string path = program.dataFile("REPORT." + program.stationSuffix());
    std::string bytes;
    // reportMissing does not return, so the pages below are cut only from a report that was read.
    if (!readReport(path, bytes)) reportMissing(program, path);
    Display(program, splitPages(bytes, program.area.PageEjectText)).run();
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = answerProgramCommandLine(
            argc, argv,
            {"KVXDISPL", "Shows the report file of the station on the screen.",
             "a report starts it"}))
        return *answered;
    ProgramHooks hooks;
    hooks.work = showReport;
    return runProgram(hooks);
}
