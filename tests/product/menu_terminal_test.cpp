// The menu and a program it starts, on a real terminal: under tmux with the ncurses back-end the
// pane shows, screen for screen, what the headless terminal shows for the same keys.
#include <gtest/gtest.h>

#include "tests/kit/scenario.h"
#include "tests/kit/tmux.h"

namespace velmo {
namespace {

// Screen rows without their trailing blanks: tmux keeps those only where a program wrote them,
// not where the terminal cleared to the end of the line.
std::string visible(const std::string& rows) {
    std::string result, line;
    for (char c : rows) {
        if (c != '\n') {
            line += c;
            continue;
        }
        result += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
        line.clear();
    }
    return result;
}

// The 25 rows of a snapshot, without its cursor line.
std::string rowsOf(const std::string& snapshot) {
    return visible(snapshot.substr(0, snapshot.rfind("cursor ")));
}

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
    const std::string menu = rowsOf(scenario.snapshot("MENU"));
    const std::string confirm = rowsOf(scenario.snapshot("CONFIRM"));
    ASSERT_FALSE(confirm.empty());
    ASSERT_NE(menu.find("──"), std::string::npos);
    EXPECT_EQ(rowsOf(scenario.snapshot("AGAIN")), menu);

    TmuxSession tmux(scenario.folder());
    tmux.start("env -u VELMO_HANDOVER " + std::string(GetParam()) + " VELMO_TERMINAL=curses " +
               std::string(VELMO_BIN_DIR) + "/VELMENU " + conf + "; echo $? >" + scenario.folder() +
               "/status");
    tmux.awaitText("Press <Esc> to leave the menu.");
    EXPECT_EQ(visible(tmux.captureAsShown()), menu);
    tmux.sendKey("6");
    tmux.awaitText("Press <F9> to begin");
    EXPECT_EQ(visible(tmux.captureAsShown()), confirm);
    tmux.sendKey("Escape");
    tmux.awaitText("Press <Esc> to leave the menu.");
    EXPECT_EQ(visible(tmux.captureAsShown()), menu);
    tmux.sendKey("Escape");
    for (int i = 0; i < 500 && !std::filesystem::exists(scenario.folder() + "/status"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(readFile(scenario.folder() + "/status"), "0\n");
}

INSTANTIATE_TEST_SUITE_P(RealTerminal, RealTerminalLocale,
                         testing::Values("LANG=C.UTF-8", "LANG=C LC_ALL=C"));

}  // namespace
}  // namespace velmo
