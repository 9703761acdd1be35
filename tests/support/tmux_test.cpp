// The ncurses terminal under a real terminal (tmux, 80 x 25): keys sent as a terminal sends them
// arrive with the system's codes, and the screen shown equals the headless screen of the same
// key script, character for character.
#include "tests/kit/tmux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "childprocess.h"
#include "testdir.h"

namespace velmo {
namespace {

// The 25 rows of a headless snapshot named name, and its cursor line.
std::pair<std::string, std::string> snapshot(const std::string& snaps, const std::string& name) {
    const std::size_t start = snaps.find("=== " + name + "\n");
    if (start == std::string::npos) return {};
    std::size_t position = start + name.size() + 5;
    std::string rows;
    for (int row = 0; row < 25; ++row) {
        const std::size_t end = snaps.find('\n', position);
        rows += snaps.substr(position, end + 1 - position);
        position = end + 1;
    }
    return {rows, snaps.substr(position, snaps.find('\n', position) - position)};
}

TEST(RealTerminal, KeysArriveWithTheirCodesAndScreenEqualsHeadless) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TestDirectory folder;
    const std::string program = std::string(VELMO_BIN_DIR) + "/velmo-keys";
    const std::string later = "Up Down Left Right PgUp PgDn Home End Ins Del BackTab";

    // The headless run of the same keys.
    writeWholeFile(folder.path() + "/keys",
                   "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 " + later + " snap KEYS Esc Esc\n");
    const ChildResult headless = runProgram(folder.path(), "velmo-keys",
                                            {{"VELMO_TERMINAL", "headless"},
                                             {"VELMO_KEYS", folder.path() + "/keys"},
                                             {"VELMO_SNAPSHOTS", folder.path() + "/snaps"}});
    ASSERT_EQ(headless.status, 0) << headless.errors;
    const auto [headlessRows, headlessCursor] =
        snapshot(readWholeFile(folder.path() + "/snaps"), "KEYS");
    ASSERT_FALSE(headlessRows.empty());

    TmuxSession tmux(folder.path());
    tmux.start("LANG=C.UTF-8 VELMO_TERMINAL=curses " + program + "; echo $? >" + folder.path() +
               "/status");
    tmux.awaitText("Press Esc twice to end.");
    for (int n = 1; n <= 10; ++n) tmux.sendKey("F" + std::to_string(n));
    std::string shown = tmux.awaitText("0,68       F10");
    for (int n = 1; n <= 10; ++n) {
        const std::string line = "  0," + std::to_string(58 + n) + "       F" + std::to_string(n);
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    }

    for (const char* key :
         {"Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End", "IC", "DC", "BTab"})
        tmux.sendKey(key);
    shown = tmux.awaitText("0,15       BackTab");
    for (const char* line :
         {"0,72       Up", "0,80       Down", "0,75       Left", "0,77       Right",
          "0,73       PgUp", "0,81       PgDn", "0,71       Home", "0,79       End",
          "0,82       Ins", "0,83       Del", "0,15       BackTab"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    EXPECT_EQ(shown, headlessRows);
    const std::string cursor = tmux.query("cursor #{cursor_y} #{cursor_x} #{cursor_flag}");
    EXPECT_EQ(headlessCursor.substr(0, headlessCursor.find(" bells")), "cursor 25 1 hidden");
    EXPECT_EQ(cursor, "cursor 24 0 0\n");

    tmux.sendKey("Escape");
    tmux.sendKey("Escape");
    for (int i = 0; i < 500 && !std::filesystem::exists(folder.path() + "/status"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(readWholeFile(folder.path() + "/status"), "0\n");
}

}  // namespace
}  // namespace velmo
