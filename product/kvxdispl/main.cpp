// KVXDISPL: the product's report display, as far as this module needs it. It shows the report
// file of this station (DataPath + "REPORT." + station) page by page in a window of 21 lines
// and 80 of its 154 columns; Esc starts the program named in NextProgram.
//
//   PgDn / PgUp     next / previous page        Down / Up     one line on / back
//   Right / Left    ten columns on / back        End / Home    the right / left edge
#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "frame/programusage.h"
#include "frame/run.h"
#include "product/kvxdispl/reportpages.h"
#include "support/files/filesystem.h"
#include "support/files/pathtext.h"
#include "support/terminal/console.h"

using namespace velmo;

namespace {

constexpr int FirstRow = 3;
constexpr int WindowLines = 21;
constexpr int WindowColumns = 80;
constexpr int ReportColumns = 154;
constexpr int SideStep = 10;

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
    bytes.resize(static_cast<size_t>(got));
    return true;
}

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
        const size_t at = static_cast<size_t>(left + i);
        if (at >= line.size()) break;
        const unsigned char c = static_cast<unsigned char>(line[at]);
        text[static_cast<size_t>(i)] = c < 32 ? ' ' : static_cast<char>(c);
    }
    return text;
}

class Display {
  public:
    Display(Program& program, std::vector<ReportPage> pages)
        : program_(program), pages_(std::move(pages)) {}

    [[noreturn]] void run() {
        program_.drawFrame();
        program_.showMessageOnLine25(
            "<PgUp>/<PgDn> page  <Up>/<Down> line  <Left>/<Right>/<Home>/<End>  <Esc> return");
        for (;;) {
            draw();
            program_.waitForKey();
            const std::string& key = program_.Key;
            if (key == program_.EscKey) startProgram(program_, nextProgram(program_));
            if (!move(key)) program_.bell();
        }
    }

  private:
    const ReportPage& page() const { return pages_[static_cast<size_t>(page_)]; }
    int lastTop() const { return std::max(0, static_cast<int>(page().size()) - WindowLines); }

    // Moves the window; false for a key that moves nothing.
    bool move(const std::string& key) {
        const int pages = static_cast<int>(pages_.size());
        if (key == extendedKey(scan::PgDn) && page_ + 1 < pages) {
            ++page_;
            top_ = 0;
        } else if (key == extendedKey(scan::PgUp) && page_ > 0) {
            --page_;
            top_ = 0;
        } else if (key == extendedKey(scan::Down) && top_ < lastTop()) {
            ++top_;
        } else if (key == extendedKey(scan::Up) && top_ > 0) {
            --top_;
        } else if (key == extendedKey(scan::Right) && left_ < RightEdge) {
            left_ = std::min(RightEdge, left_ + SideStep);
        } else if (key == extendedKey(scan::Left) && left_ > 0) {
            left_ = std::max(0, left_ - SideStep);
        } else if (key == extendedKey(scan::End) && left_ < RightEdge) {
            left_ = RightEdge;
        } else if (key == extendedKey(scan::Home) && left_ > 0) {
            left_ = 0;
        } else {
            return false;
        }
        return true;
    }

    void draw() {
        Screen& screen = program_.screen();
        program_.setColours(program_.NormalColours);
        for (int i = 0; i < WindowLines; ++i) {
            const size_t at = static_cast<size_t>(top_ + i);
            screen.write(FirstRow + i, 1,
                         windowText(at < page().size() ? page()[at] : std::string(), left_));
        }
        std::string status =
            "Page " + std::to_string(page_ + 1) + " of " + std::to_string(pages_.size()) +
            "   Lines " + std::to_string(top_ + 1) + "-" +
            std::to_string(std::min<size_t>(top_ + WindowLines, page().size())) + " of " +
            std::to_string(page().size()) + "   Columns " + std::to_string(left_ + 1) + "-" +
            std::to_string(left_ + WindowColumns);
        screen.write(24, 1, program_.BlankLine);
        screen.locate(24, 1);
        program_.setColours(program_.MessageColours);
        program_.showMessage(status);
        program_.setColours(program_.NormalColours);
    }

    static constexpr int RightEdge = ReportColumns - WindowColumns;

    Program& program_;
    std::vector<ReportPage> pages_;
    int page_ = 0;
    int top_ = 0;
    int left_ = 0;
};

void showReport(Program& program) {
    const std::string path = program.dataFile("REPORT." + program.stationSuffix());
    std::string bytes;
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
