// The menu and a program it starts, on a real terminal: under tmux with the ncurses back-end the
// pane shows, screen for screen, what the headless terminal shows for the same keys.
#include <gtest/gtest.h>

#include "tests/kit/scenario.h"
#include "tests/kit/tmux.h"

namespace velmo {
namespace {

// The locales of the pane: in one that is not UTF-8 the rules and boxes are drawn with the
// terminal's line drawing characters.
class RealTerminalLocale : public testing::TestWithParam<const char*> {};

TEST_P(RealTerminalLocale, MenuAndZeroingLookAsTheHeadlessScreens) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    Scenario scenario;
    const std::string conf = scenario.folder() + "/velmo.conf";
    writeFile(conf, "DataPath = " + scenario.dataPath() +
                        "\nStation = 001\nCompany = Harbour Lane Advertising Ltd.\n");
    scenario.setKeys("snap MENU 6 snap CONFIRM Esc snap AGAIN Esc");
    const RunResult headless = scenario.run("VELMENU", {conf}, true);
    ASSERT_EQ(headless.status, 0) << headless.err;
    const std::string menu = snapshotRows(scenario.snapshot("MENU"));
    const std::string confirm = snapshotRows(scenario.snapshot("CONFIRM"));
    ASSERT_FALSE(confirm.empty());
    ASSERT_NE(menu.find("──"), std::string::npos);
    EXPECT_EQ(snapshotRows(scenario.snapshot("AGAIN")), menu);

    TmuxSession tmux(scenario.folder());
    tmux.start("env -u VELMO_HANDOVER " + std::string(GetParam()) + " VELMO_TERMINAL=curses " +
               std::string(VELMO_BIN_DIR) + "/VELMENU " + conf + "; echo $? >" + scenario.folder() +
               "/status");
    EXPECT_EQ(tmux.awaitRows(menu, true), menu);
    tmux.sendKey("6");
    EXPECT_EQ(tmux.awaitRows(confirm, true), confirm);
    tmux.sendKey("Escape");
    EXPECT_EQ(tmux.awaitRows(menu, true), menu);
    tmux.sendKey("Escape");
    EXPECT_EQ(awaitLine(scenario.folder() + "/status"), "0\n");
}

INSTANTIATE_TEST_SUITE_P(RealTerminal, RealTerminalLocale,
                         testing::Values("LANG=C.UTF-8", "LANG=C LC_ALL=C"));

// The screen that the menu leaves beside its hand-over file for the program it starts is never
// written through a link that a user of the folder put at its name while the menu was shown.
TEST(RealTerminal, TheScreenHandedOnIsNeverWrittenThroughALink) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    Scenario scenario;
    const std::string conf = scenario.folder() + "/velmo.conf";
    writeFile(conf, "DataPath = " + scenario.dataPath() + "\nStation = 001\n");
    const std::string target = scenario.folder() + "/elsewhere";
    writeFile(target, "a file of another user\n");

    TmuxSession tmux(scenario.folder());
    tmux.start("env -u VELMO_HANDOVER VELMO_TERMINAL=curses " + std::string(VELMO_BIN_DIR) +
               "/VELMENU " + conf);
    tmux.awaitText("Press <Esc> to leave the menu.");
    const std::string link = scenario.folder() + "/HANDOVER.001.screen";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    tmux.sendKey("6");
    EXPECT_NE(tmux.awaitText("Press <F9> to begin").find("Press <F9> to begin"), std::string::npos);
    EXPECT_EQ(readFile(target), "a file of another user\n");
    tmux.sendKey("Escape");
    tmux.awaitText("Press <Esc> to leave the menu.");
    tmux.sendKey("Escape");
}

}  // namespace
}  // namespace velmo
