// Field entry on a real terminal: ENTRYTST under tmux with the ncurses back-end shows, for the
// same keys, the screen and cursor that the headless terminal shows, hidden echo included; and
// on a pseudo-terminal a typed character costs the operator's line one byte.
#include <gtest/gtest.h>

#include <cctype>

#include "tests/kit/pty.h"
#include "tests/kit/scenario.h"
#include "tests/kit/tmux.h"

namespace velmo {
namespace {

// "ROW COL" of a snapshot's cursor line.
std::string cursorOf(const std::string& snapshot) {
    std::istringstream line(snapshot.substr(snapshot.rfind("cursor ")));
    std::string word, row, column;
    line >> word >> row >> column;
    return row + " " + column;
}

TEST(EntryTerminal, TypingLooksAsOnTheHeadlessScreen) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    Scenario scenario;
    HandOverArea area = scenario.menuArea();
    area.ReportOptions = "screen=TEST";
    scenario.writeHandOver(area);
    const std::string program = std::string(VELMO_FIXTURE_DIR) + "/ENTRYTST";
    scenario.setKeys(
        "snap START \"3\" Enter \"1\" Enter Enter \"ab\" Left Ins \"c\" snap INSERT Enter \"42\" "
        "Enter \"secret\" snap HIDDEN Esc");
    const RunResult headless = scenario.run(program);
    ASSERT_EQ(headless.status, 0) << headless.err;

    // The written hand-over file is the one the headless run started from.
    scenario.writeHandOver(area);
    TmuxSession tmux(scenario.folder());
    tmux.start(
        "env LANG=C.UTF-8 VELMO_TERMINAL=curses VELMO_CHAIN=stop VELMO_CLOCK=1987-12-21T09:30:00"
        " VELMO_HANDOVER=" +
        scenario.handOverPath() + " " + program + " 2>" + scenario.folder() + "/err; echo $? >" +
        scenario.folder() + "/status");
    const auto fromZero = [](const std::string& rowColumn) {
        std::istringstream in(rowColumn);
        int row = 0, column = 0;
        in >> row >> column;
        return std::to_string(row - 1) + " " + std::to_string(column - 1) + "\n";
    };

    // The pane and its cursor as the headless snapshot shows them.
    const auto expectSnapshot = [&](const std::string& name) {
        const std::string rows = snapshotRows(scenario.snapshot(name));
        EXPECT_EQ(tmux.awaitRows(rows), rows) << name;
        const std::string cursor = fromZero(cursorOf(scenario.snapshot(name)));
        EXPECT_EQ(tmux.awaitQuery("#{cursor_y} #{cursor_x}", cursor), cursor) << name;
    };

    expectSnapshot("START");
    for (const char* key : {"3", "Enter", "1", "Enter", "Enter", "a", "b", "Left", "IC", "c"})
        tmux.sendKey(key);
    expectSnapshot("INSERT");
    for (const char* key : {"Enter", "4", "2", "Enter", "s", "e", "c", "r", "e", "t"})
        tmux.sendKey(key);
    expectSnapshot("HIDDEN");
    EXPECT_EQ(tmux.capture().find("secret"), std::string::npos);
    tmux.sendKey("Escape");
    EXPECT_EQ(awaitLine(scenario.folder() + "/status"), "0\n")
        << readFile(scenario.folder() + "/err");
}

// Each character typed into a field is sent to the terminal alone: the cell it changes, and no
// cursor placement (writing it moved the cursor on), nor attributes set and reset around it.
// Each key is followed by F7, which a field refuses with the bell: the bytes up to the bell are
// those of the key's draw.
TEST(EntryTerminal, ATypedCharacterSendsOnlyItself) {
    Scenario scenario;
    HandOverArea area = scenario.menuArea();
    area.ReportOptions = "screen=HXEHOUR";
    scenario.writeHandOver(area);
    const std::string program = std::string(VELMO_FIXTURE_DIR) + "/ENTRYTST";
    for (const char* type : {"xterm-256color", "vt100"}) {
        SCOPED_TRACE(type);
        PseudoTerminal terminal(
            {{"TERM", type},
             {"LANG", "C.UTF-8"},
             {"VELMO_TERMINAL", "curses"},
             {"VELMO_CHAIN", "stop"},
             {"VELMO_CLOCK", "1987-12-21T09:30:00"},
             {"VELMO_HANDOVER", scenario.handOverPath()}},
            [&] {
                execl(program.c_str(), program.c_str(), nullptr);
                return 127;
            },
            cookedSettings());
        ASSERT_TRUE(terminal.started());
        const std::string refused = "\x1b[18~";
        terminal.type(refused);
        ASSERT_NE(terminal.readThrough("\a").find("Client code"), std::string::npos);
        // The client code, then Enter to the job number and a number typed there.
        for (const std::string keys : {"ab", "\r", "12"}) {
            for (const char key : keys) {
                terminal.type(std::string(1, key) + refused);
                const std::string drawn = terminal.readThrough("\a");
                if (key == '\r') continue;
                const char shown = static_cast<char>(std::toupper(key));
                EXPECT_EQ(drawn, std::string(1, shown) + "\a") << "typed " << key;
            }
        }
        terminal.type("\x1b");
        terminal.readToEnd();
        const int status = terminal.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

}  // namespace
}  // namespace velmo
