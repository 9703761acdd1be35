// HXEHOUR from the menu on a real terminal: the demo installation under tmux with the ncurses
// back-end, a record added, found, changed and deleted, help and a look-up pick, and Esc back
// to the menu; the master and the trail afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/kit/scenario.h"
#include "tests/kit/tmux.h"

namespace velmo {
namespace {

void typeText(TmuxSession& tmux, const std::string& text) {
    tmux.sendKey("-l " + quoted(text));
}

// Waits for a text on the pane, and fails when it does not come.
void expectShown(TmuxSession& tmux, const std::string& text) {
    const std::string shown = tmux.awaitText(text);
    EXPECT_NE(shown.find(text), std::string::npos) << text << " not in\n" << shown;
}

TEST(MaintenanceTerminal, ARecordIsAddedFoundChangedAndDeletedFromTheMenu) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TestDirectory dir;
    const std::string data = dir.path() + "/demo/";
    ASSERT_EQ(runExecutable(std::string(VELMO_BIN_DIR) + "/velmo-demo", {data}, {}).status, 0);
    const std::string master = velmoDataOutput({"dump", data, "THMASTER"});

    TmuxSession tmux(dir.path());
    tmux.start("env -u VELMO_HANDOVER -u VELMO_KEYS LANG=C.UTF-8 VELMO_TERMINAL=curses " +
               std::string(VELMO_BIN_DIR) + "/VELMENU " + data + "velmo.conf; echo $? >" +
               dir.path() + "/status");
    expectShown(tmux, "Press <Esc> to leave the menu.");
    tmux.sendKey("1");
    expectShown(tmux, "Press <Enter> to ADD");

    // Added: client C099 (not on file), job 1, category 1, employee 0, billable, all amounts 1.
    tmux.sendKey("F1");
    for (const char* field : {"c099", "1", "1", "0"}) {
        typeText(tmux, field);
        tmux.sendKey("Enter");
    }
    expectShown(tmux, "* Not Assigned  *");
    tmux.sendKey("Enter");
    for (int i = 0; i < 4; ++i) {
        typeText(tmux, "1");
        tmux.sendKey(i < 3 ? "Enter" : "F9");
    }
    tmux.sendKey("Escape");
    expectShown(tmux, "Press <Enter> to ADD");

    // Found by its client code, its current month hours changed to 2, then deleted.
    tmux.sendKey("F4");
    typeText(tmux, "c099");
    tmux.sendKey("F9");
    expectShown(tmux, "*** Not in file ***");
    tmux.sendKey("F2");
    for (int i = 0; i < 5; ++i) tmux.sendKey("Enter");
    typeText(tmux, "2");
    tmux.sendKey("F9");
    expectShown(tmux, "2.00");
    tmux.sendKey("F3");
    expectShown(tmux, "(Y/N)");
    typeText(tmux, "y");
    expectShown(tmux, "Press <Enter> to ADD");

    // The general help, the help of field 1 (F1), and its client list (F4) with the second
    // client picked.
    typeText(tmux, "?");
    expectShown(tmux, "Hand corrections of the time history master");
    tmux.sendKey("Escape");
    expectShown(tmux, "Press <Enter> to ADD");
    tmux.sendKey("F1");
    expectShown(tmux, "Type the client code, or press <F4> for the list of clients.");
    tmux.sendKey("F1");
    expectShown(tmux, "Field 1 of Time History Records");
    tmux.sendKey("Escape");
    expectShown(tmux, "Type the client code");
    tmux.sendKey("F4");
    expectShown(tmux, "Type a code to go to it");
    tmux.sendKey("Down");
    tmux.sendKey("Enter");
    expectShown(tmux, "Type the job number");
    tmux.sendKey("Escape");
    expectShown(tmux, "Press <Enter> to ADD");

    tmux.sendKey("Escape");
    expectShown(tmux, "Press <Esc> to leave the menu.");
    tmux.sendKey("Escape");
    EXPECT_EQ(awaitLine(dir.path() + "/status"), "0\n");

    EXPECT_EQ(velmoDataOutput({"dump", data, "THMASTER"}), master);
    const std::string trail = velmoDataOutput({"dump", data, "THDAUDT"});
    EXPECT_EQ(std::count(trail.begin(), trail.end(), '\n'), 4) << trail;
    const std::string added = "C0990001001000B    1.00        1.00     1.00         1.00";
    const std::string changed = "C0990001001000B    2.00        1.00     1.00         1.00";
    for (const std::string& record :
         {added + "ADDED  ", added + "CHANGED", changed + "TO     ", changed + "DELETED"})
        EXPECT_NE(trail.find(record), std::string::npos) << record << " in\n" << trail;
}

}  // namespace
}  // namespace velmo
