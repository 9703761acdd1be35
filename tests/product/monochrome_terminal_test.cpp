// A terminal without colours (vt100): what the colours set apart on the screens still shows, in
// the underline that such a terminal has. The demo installation under tmux with TERM=vt100: the
// menu's highlight, and the empty fields of Add and of Search in the maintenance.
#include <gtest/gtest.h>

#include <functional>

#include "tests/kit/scenario.h"
#include "tests/kit/tmux.h"

namespace velmo {
namespace {

using Cells = std::vector<std::vector<TmuxSession::Cell>>;

// Whether the cells of a row (from 1) from one column to another (from 1, both included) are
// all underlined, or none of them is. The pane leaves out the plain blanks at a row's end.
bool underlined(const Cells& cells, int row, int first, int last, bool expected) {
    if (row > static_cast<int>(cells.size())) return false;
    const auto& cellsOfRow = cells[static_cast<std::size_t>(row - 1)];
    for (int column = first; column <= last; ++column) {
        const bool shown = column <= static_cast<int>(cellsOfRow.size()) &&
                           cellsOfRow[static_cast<std::size_t>(column - 1)].underline;
        if (shown != expected) return false;
    }
    return true;
}

// The pane with a mark under each underlined cell, for a failure's message.
std::string shown(const Cells& cells) {
    std::string text;
    for (const auto& row : cells) {
        std::string marks;
        for (const TmuxSession::Cell& cell : row) {
            text += cell.text;
            marks += cell.underline ? '_' : ' ';
        }
        text += "\n" + marks + "\n";
    }
    return text;
}

// Waits until the pane's cells are as `expected` checks, and gives them.
Cells awaitCells(TmuxSession& tmux, const std::function<bool(const Cells&)>& expected) {
    Cells cells;
    eventually([&] {
        cells = tmux.captureCells();
        return expected(cells);
    });
    return cells;
}

// The highlight on the menu's item of row `on` (6, 8, ...), not on that of row `off`.
bool highlighted(const Cells& cells, int on, int off) {
    return underlined(cells, on, 9, 72, true) && underlined(cells, off, 9, 72, false);
}

// The client code (row 5) and the job number (row 6) are four columns from column 36, empty
// and underlined; their labels are not.
bool emptyFieldsUnderlined(const Cells& cells) {
    for (int row : {5, 6}) {
        if (!underlined(cells, row, 36, 39, true) || !underlined(cells, row, 1, 35, false))
            return false;
    }
    return true;
}

TEST(MonochromeTerminal, TheMenusHighlightAndEmptyFieldsAreUnderlined) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TestDirectory dir;
    const std::string data = dir.path() + "/demo/";
    ASSERT_EQ(runExecutable(std::string(VELMO_BIN_DIR) + "/velmo-demo", {data}, {}).status, 0);
    TmuxSession tmux(dir.path());
    tmux.start(
        "env -u VELMO_HANDOVER -u VELMO_KEYS TERM=vt100 LANG=C.UTF-8 VELMO_TERMINAL=curses " +
        std::string(VELMO_BIN_DIR) + "/VELMENU " + data + "velmo.conf; echo $? >" + dir.path() +
        "/status");

    // The menu's items stand in columns 9 to 72 of rows 6, 8, ...; the highlight on the first.
    tmux.awaitText("Press <Esc> to leave the menu.");
    Cells cells = awaitCells(tmux, [](const Cells& c) { return highlighted(c, 6, 8); });
    EXPECT_TRUE(highlighted(cells, 6, 8)) << shown(cells);
    tmux.sendKey("Down");
    cells = awaitCells(tmux, [](const Cells& c) { return highlighted(c, 8, 6); });
    EXPECT_TRUE(highlighted(cells, 8, 6)) << shown(cells);

    // The empty fields of a new record and of the search.
    tmux.sendKey("Up");
    tmux.sendKey("Enter");
    tmux.awaitText("Press <Enter> to ADD");
    for (const char* command : {"F1", "F4"}) {
        SCOPED_TRACE(command);
        tmux.sendKey(command);
        tmux.awaitText(std::string(command) == "F1" ? "<F9>=Completed" : "Enter search info");
        cells = awaitCells(tmux, emptyFieldsUnderlined);
        EXPECT_TRUE(emptyFieldsUnderlined(cells)) << shown(cells);
        tmux.sendKey("Escape");
        tmux.awaitText("Press <Enter> to ADD");
    }
    tmux.sendKey("Escape");
    tmux.awaitText("Press <Esc> to leave the menu.");
    tmux.sendKey("Escape");
    EXPECT_EQ(awaitLine(dir.path() + "/status"), "0\n");
}

}  // namespace
}  // namespace velmo
