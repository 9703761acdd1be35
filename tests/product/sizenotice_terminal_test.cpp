// The size notice on a real terminal: the demo installation under tmux with the ncurses back-end,
// the window made smaller than 80 x 25 at a moment of the menu or of HXEHOUR, keys typed while
// "Please enlarge the window to 80 x 25" shows, and the window grown again: the screen is as it
// was, and the keys did nothing (the record is still there, the trail holds no entry).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/scenario.h"
#include "tests/kit/tmux.h"

namespace velmo {
namespace {

constexpr const char* Notice = "Please enlarge the window to 80 x 25";
constexpr const char* MenuShown = "Press <Esc> to leave the menu.";
constexpr const char* BarShown = "Press <Enter> to ADD";

// A key as tmux names it, and a text that shows the program has taken it.
struct Step {
    const char* key;
    const char* shown;
};

// Waits for a text on the pane, and fails when it does not come.
std::string expectShown(TmuxSession& tmux, const std::string& text) {
    const std::string shown = tmux.awaitText(text);
    EXPECT_NE(shown.find(text), std::string::npos) << text << " not in\n" << shown;
    return shown;
}

TEST(SizeNotice, KeysTypedWhileItShowsDoNothingNowOrAfterTheWindowGrows) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* moment;
        std::vector<Step> reach;        // from the menu to the moment
        const char* shown;              // the moment's screen is drawn
        int columns, rows;              // the smaller window
        std::vector<const char*> keys;  // typed while the notice shows
        std::vector<Step> leave;        // from the moment to the end of the menu
    };
    const Case cases[] = {
        {"a record shown in HXEHOUR",
         {{"1", BarShown}, {"F4", "Enter search info"}, {"F9", "Press <Enter> to change"}},
         "Press <Enter> to change this record.",
         80,
         24,
         {"F3", "y"},
         {{"Escape", BarShown}, {"Escape", MenuShown}, {"Escape", nullptr}}},
        {"a look-up list in HXEHOUR",
         {{"1", BarShown}, {"F1", "Type the client code"}, {"F4", "C012"}},
         "C012",
         79,
         25,
         {"Down", "Enter"},
         {{"Escape", "Type the client code"},
          {"Escape", BarShown},
          {"Escape", MenuShown},
          {"Escape", nullptr}}},
        {"the menu", {}, MenuShown, 60, 20, {"Escape", "1"}, {{"Escape", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        TestDirectory dir;
        const std::string data = dir.path() + "/demo/";
        ASSERT_EQ(runExecutable(std::string(VELMO_BIN_DIR) + "/velmo-demo", {data}, {}).status, 0);
        const std::string master = velmoDataOutput({"dump", data, "THMASTER"});
        const std::string status = dir.path() + "/status";

        TmuxSession tmux(dir.path());
        tmux.start("env -u VELMO_HANDOVER -u VELMO_KEYS LANG=C.UTF-8 VELMO_TERMINAL=curses " +
                   std::string(VELMO_BIN_DIR) + "/VELMENU " + data + "velmo.conf; echo $? >" +
                   status);
        expectShown(tmux, MenuShown);
        for (const Step& step : c.reach) {
            tmux.sendKey(step.key);
            expectShown(tmux, step.shown);
        }
        const std::string before = tmux.awaitSettled(c.shown);

        tmux.resize(c.columns, c.rows);
        expectShown(tmux, Notice);
        for (const char* key : c.keys) tmux.sendKey(key);
        tmux.resize(80, 25);
        EXPECT_EQ(tmux.awaitAttributes(before), before);

        for (const Step& step : c.leave) {
            tmux.sendKey(step.key);
            if (step.shown != nullptr) expectShown(tmux, step.shown);
        }
        EXPECT_EQ(awaitLine(status), "0\n");
        EXPECT_EQ(velmoDataOutput({"dump", data, "THMASTER"}), master);
        EXPECT_EQ(velmoData({"dump", data, "THDAUDT"}).out, "");
    }
}

}  // namespace
}  // namespace velmo
