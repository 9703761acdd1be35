// The ncurses terminal under a real terminal (tmux, 80 x 25): keys sent as a terminal sends them
// arrive with the system's codes, and the screen shown equals the headless screen of the same
// key script, character for character.
#include "tests/kit/tmux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <vector>

#include "childprocess.h"
#include "testdir.h"

namespace velmo {
namespace {

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> all;
    for (std::string word; in >> word;) all.push_back(word);
    return all;
}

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

// The keys sent, as tmux names them, and the lines velmo-keys shows for them.
constexpr const char* FunctionKeys = "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10";
constexpr const char* EditingKeys = "Up Down Left Right PgUp PgDn Home End IC DC BTab";
const std::vector<std::string> EditingKeyLines = {
    "0,72       Up",   "0,80       Down", "0,75       Left",   "0,77       Right",
    "0,73       PgUp", "0,81       PgDn", "0,71       Home",   "0,79       End",
    "0,82       Ins",  "0,83       Del",  "0,15       BackTab"};

// velmo-keys in the pane under the environment given; the pane once every key has arrived
// (once it shows the rows expected, when they are given).
std::string sendEveryKey(TmuxSession& tmux, const std::string& folder,
                         const std::string& environment, const std::string& expected = "") {
    tmux.start(environment + " VELMO_TERMINAL=curses " + std::string(VELMO_BIN_DIR) +
               "/velmo-keys; echo $? >" + folder + "/status");
    tmux.awaitText("Press Esc twice to end.");
    for (const std::string& key : words(FunctionKeys)) tmux.sendKey(key);
    std::string shown = tmux.awaitText("0,68       F10");
    for (int n = 1; n <= 10; ++n) {
        const std::string line = "  0," + std::to_string(58 + n) + "       F" + std::to_string(n);
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    }
    for (const std::string& key : words(EditingKeys)) tmux.sendKey(key);
    shown = tmux.awaitText("0,15       BackTab");
    if (!expected.empty()) {
        tmux.awaitRows(visibleRows(expected));
        shown = tmux.capture();
    }
    for (const std::string& line : EditingKeyLines)
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    // No key came apart into an Esc and characters.
    EXPECT_EQ(shown.find("27         Esc"), std::string::npos) << shown;
    return shown;
}

void endKeys(TmuxSession& tmux, const std::string& folder) {
    tmux.sendKey("Escape");
    tmux.sendKey("Escape");
    EXPECT_EQ(awaitLine(folder + "/status"), "0\n");
}

TEST(RealTerminal, KeysArriveWithTheirCodesAndScreenEqualsHeadless) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TestDirectory folder;

    // The headless run of the same keys.
    writeWholeFile(folder.path() + "/keys", std::string(FunctionKeys) +
                                                " Up Down Left Right PgUp PgDn Home End Ins Del "
                                                "BackTab snap KEYS Esc Esc\n");
    const ChildResult headless = runProgram(folder.path(), "velmo-keys",
                                            {{"VELMO_TERMINAL", "headless"},
                                             {"VELMO_KEYS", folder.path() + "/keys"},
                                             {"VELMO_SNAPSHOTS", folder.path() + "/snaps"}});
    ASSERT_EQ(headless.status, 0) << headless.errors;
    const auto [headlessRows, headlessCursor] =
        snapshot(readWholeFile(folder.path() + "/snaps"), "KEYS");
    ASSERT_FALSE(headlessRows.empty());

    TmuxSession tmux(folder.path());
    EXPECT_EQ(sendEveryKey(tmux, folder.path(), "LANG=C.UTF-8", headlessRows), headlessRows);
    EXPECT_EQ(headlessCursor.substr(0, headlessCursor.find(" bells")), "cursor 25 1 hidden");
    EXPECT_EQ(tmux.awaitQuery("cursor #{cursor_y} #{cursor_x} #{cursor_flag}", "cursor 24 0 0\n"),
              "cursor 24 0 0\n");
    endKeys(tmux, folder.path());
}

// A terminal description without the function keys (vt100 has F1-F4 only, and other sequences
// for the rest) or a locale that is not UTF-8 changes nothing: the sequences that the terminal
// sends are known anyway.
TEST(RealTerminal, KeysArriveWhateverTheTerminalDescriptionSays) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    for (const char* environment : {"TERM=vt100 LANG=C.UTF-8", "TERM=vt220 LANG=C LC_ALL=C"}) {
        SCOPED_TRACE(environment);
        TestDirectory folder;
        TmuxSession tmux(folder.path());
        sendEveryKey(tmux, folder.path(), environment);
        endKeys(tmux, folder.path());
    }
}

// Thousands of changes, drawn only now and then and only where cells changed, leave the pane
// showing exactly the model: the same characters as the headless run of the same program, and
// the cursor where the model has it.
TEST(RealTerminal, DrawingOnlyTheChangesLeavesThePaneAsTheModel) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TestDirectory folder;
    const std::string program = std::string(VELMO_FIXTURE_DIR) + "/PAINTTST";
    // One moment without a key for each of its 3,000 checks and 30 short waits.
    writeWholeFile(folder.path() + "/keys", "idle 3030 snap END Esc\n");
    const ChildResult headless = runChild(folder.path(),
                                          {{"VELMO_TERMINAL", "headless"},
                                           {"VELMO_KEYS", folder.path() + "/keys"},
                                           {"VELMO_SNAPSHOTS", folder.path() + "/snaps"}},
                                          [&] {
                                              execl(program.c_str(), program.c_str(), nullptr);
                                              return 127;
                                          });
    ASSERT_EQ(headless.status, 0) << headless.errors;
    const auto [rows, cursor] = snapshot(readWholeFile(folder.path() + "/snaps"), "END");
    ASSERT_FALSE(rows.empty());

    TmuxSession tmux(folder.path());
    tmux.start("LANG=C.UTF-8 VELMO_TERMINAL=curses " + program + "; echo $? >" + folder.path() +
               "/status");
    tmux.awaitRows(visibleRows(rows));
    EXPECT_EQ(tmux.capture(), rows);
    // "cursor ROW COLUMN shown|hidden ...": tmux counts from 0 and flags a visible cursor 1.
    std::istringstream words(cursor);
    std::string word, visibility;
    int row = 0, column = 0;
    words >> word >> row >> column >> visibility;
    const std::string expectedCursor = std::to_string(row - 1) + " " + std::to_string(column - 1) +
                                       " " + (visibility == "hidden" ? "0" : "1") + "\n";
    EXPECT_EQ(tmux.awaitQuery("#{cursor_y} #{cursor_x} #{cursor_flag}", expectedCursor),
              expectedCursor);
    tmux.sendKey("Escape");
    EXPECT_EQ(awaitLine(folder.path() + "/status"), "0\n");
}

// Ctrl-Z gives the shell its terminal back, out of the program's screen; fg takes it again: the
// screen drawn whole once more, the keys read as the program reads them.
TEST(RealTerminal, StoppedWithCtrlZTheShellHasItsScreenAndFgBringsTheProgramBack) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TestDirectory folder;
    TmuxSession tmux(folder.path());
    tmux.start("env PS1=shell$ bash --norc --noprofile -i");
    tmux.awaitText("shell$");
    tmux.sendKey(quoted("LANG=C.UTF-8 VELMO_TERMINAL=curses " + std::string(VELMO_BIN_DIR) +
                        "/velmo-keys"));
    tmux.sendKey("Enter");
    tmux.awaitText("Press Esc twice to end.");
    tmux.sendKey("F1");
    const std::string program = tmux.awaitText("0,59       F1");
    EXPECT_EQ(tmux.query("#{alternate_on} #{cursor_flag}"), "1 0\n");

    tmux.sendKey("C-z");
    tmux.awaitText("Stopped");
    EXPECT_EQ(tmux.awaitQuery("#{alternate_on} #{cursor_flag}", "0 1\n"), "0 1\n");

    tmux.sendKey("fg");
    tmux.sendKey("Enter");
    EXPECT_EQ(tmux.awaitRows(visibleRows(program)), visibleRows(program));
    tmux.sendKey("F2");
    tmux.awaitText("0,60       F2");
    tmux.sendKey("Escape");
    tmux.sendKey("Escape");
    tmux.awaitText("shell$");
}

}  // namespace
}  // namespace velmo
