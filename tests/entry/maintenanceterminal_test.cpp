// The whole maintenance test program on a real terminal: MAINTST under tmux with the ncurses
// back-end shows, for the same keys, the screens of the headless run: the bar, Add, a search,
// a change, a delete and the help window.
#include <gtest/gtest.h>

#include "tests/entry/maintenancerun.h"
#include "tests/kit/tmux.h"

namespace velmo {
namespace {

struct Step {
    std::vector<const char*> tmuxKeys;  // the keys as tmux sends them
    const char* snapshot;               // the headless snapshot of the same moment
};

TEST(MaintenanceTerminal, AWholeRunLooksAsOnTheHeadlessScreen) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    MaintenanceRun run;
    run.prepare("");
    const RunResult headless = run.start(
        "snap START F1 snap ADD \"6\" Enter \"1\" Enter \"Tmux Road\" Enter Enter \"2\" Enter "
        "Enter "
        "Esc F4 \"6\" F9 snap FOUND F2 Enter Enter \"Tmux Lane\" F9 snap CHANGED F3 \"y\" "
        "snap DELETED ? snap HELP Esc Esc");
    ASSERT_EQ(headless.status, 0) << headless.err;
    const std::string afterHeadless = run.dump();

    // The same start again for the terminal.
    MaintenanceRun terminal;
    terminal.prepare("");
    TmuxSession tmux(terminal.scenario.folder());
    const std::string folder = terminal.scenario.folder();
    tmux.start(
        "env LANG=C.UTF-8 VELMO_TERMINAL=curses VELMO_CHAIN=stop "
        "VELMO_CLOCK=1987-12-21T09:30:00 VELMO_HANDOVER=" +
        terminal.scenario.handOverPath() + " " + VELMO_FIXTURE_DIR + "/MAINTST 2>" + folder +
        "/err; echo $? >" + folder + "/status");
    const Step steps[] = {
        {{}, "START"},
        {{"F1"}, "ADD"},
        {{"6", "Enter", "1",     "Enter", "T", "m",     "u",     "x",      "Space", "R", "o",
          "a", "d",     "Enter", "Enter", "2", "Enter", "Enter", "Escape", "F4",    "6", "F9"},
         "FOUND"},
        {{"F2", "Enter", "Enter", "T", "m", "u", "x", "Space", "L", "a", "n", "e", "F9"},
         "CHANGED"},
        {{"F3", "y"}, "DELETED"},
        {{"?"}, "HELP"},
    };
    for (const Step& step : steps) {
        for (const char* key : step.tmuxKeys) tmux.sendKey(key);
        const std::string rows = snapshotRows(run.scenario.snapshot(step.snapshot));
        EXPECT_EQ(tmux.awaitRows(rows), rows) << step.snapshot;
    }
    tmux.sendKey("Escape");
    tmux.sendKey("Escape");
    EXPECT_EQ(awaitLine(folder + "/status"), "0\n") << readFile(folder + "/err");
    EXPECT_EQ(terminal.dump(), afterHeadless);
    EXPECT_EQ(afterHeadless, FiveRecords);
}

}  // namespace
}  // namespace velmo
