// Shared pieces of the engine's tests: a program on the headless terminal with a fixed clock,
// exits that go on everywhere, and a keyboard that plays a list of keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "entry/engine.h"
#include "frame/startup.h"
#include "support/terminal/console.h"

namespace velmo {

// A program as the menu starts it, on the headless terminal of this process; the clock stands
// at 29 February 2024, 10:30. Date order 1 writes the month first, 0 the day first.
inline Program testProgram(unsigned char dateOrder = 1) {
    setenv("VELMO_TERMINAL", "headless", 1);
    setenv("VELMO_CLOCK", "2024-02-29T10:30:00", 1);
    unsetenv("VELMO_KEYS");
    unsetenv("VELMO_SNAPSHOTS");
    unsetenv("VELMO_HANDOVER");
    HandOverArea area;
    area.StartCode = "MENU";
    area.CursorStartLine = 6;
    area.CursorStopLine = 7;
    std::string& block = area.ParamBlock;
    const int colours[][2] = {{62, 15}, {63, 1},  {66, 9}, {67, 7},  {68, 0}, {69, 14},
                              {70, 1},  {71, 15}, {72, 0}, {73, 11}, {74, 0}};
    for (const auto& [position, code] : colours) block[position - 1] = static_cast<char>(code);
    block[105] = static_cast<char>(dateOrder);
    block.replace(1, 3, "001");
    block.replace(129, 30, "Harbour Lane Advertising Ltd. ");
    // The look-up keys F1 (the help key) and F2 (the list key), the pop-up keys Alt-F1 (104)
    // and Alt-F2 (105).
    block[173] = 59;
    block[174] = 104;
    block[175] = 105;
    block[176] = 60;
    Program program(area, "");
    runStartUp(program);
    return program;
}

// Exits that go on everywhere and note the calls that field entry makes.
class NotingExits : public EntryExits {
  public:
    std::vector<std::string> calls;

    int16_t EventHook(Engine& engine) override {
        calls.push_back("event " + std::to_string(engine.EventCode));
        return EntryExits::EventHook(engine);
    }
    int16_t AfterFieldAdd(Engine&, int field, const std::string&) override {
        calls.push_back("add " + std::to_string(field));
        return 0;
    }
    int16_t AfterFieldChange(Engine&, int field, const std::string&) override {
        calls.push_back("change " + std::to_string(field));
        return 0;
    }
    int16_t DescribeField(Engine&, int field) override {
        calls.push_back("describe " + std::to_string(field));
        return 0;
    }
    int16_t AccessRecordFile(Engine&, int operation) override {
        ADD_FAILURE() << "field entry works on no file (operation " << operation << ")";
        return 1;
    }
};

// Plays the keys of a list; a read past its end is a test failure that answers Esc.
class ListKeyboard : public EditorKeyboard {
  public:
    explicit ListKeyboard(std::vector<std::string> keys) : keys_(keys.begin(), keys.end()) {}
    std::string readKey() override {
        if (keys_.empty()) {
            ADD_FAILURE() << "the keys ran out";
            return "\x1b";
        }
        std::string key = keys_.front();
        keys_.pop_front();
        return key;
    }
    void bell() override { ++bells; }
    bool exhausted() const { return keys_.empty(); }
    int bells = 0;

  private:
    std::deque<std::string> keys_;
};

// Keys by the names of key scripts: "F9", "Esc", "Enter", "Left" ...; any other word types
// its characters one key each.
std::vector<std::string> keysOf(const std::vector<std::string>& words);

}  // namespace velmo
