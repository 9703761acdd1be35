// Field entry's cost per keystroke: the CPU of the line editor and of a whole record's entry in
// the headless terminal (what a keystroke costs on a real terminal: bench_screen).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "entry/definitions/screens.h"
#include "entry/engine.h"
#include "frame/startup.h"
#include "support/terminal/console.h"

namespace velmo {
namespace {

// Plays the same keys again and again.
class CyclingKeyboard : public EditorKeyboard {
  public:
    explicit CyclingKeyboard(std::vector<std::string> keys) : keys_(std::move(keys)) {}
    std::string readKey() override { return keys_[next_++ % keys_.size()]; }
    void bell() override {}

  private:
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
};

// Twelve characters typed into the longest amount field, then Enter: one edit an iteration.
void TypedCharacter(benchmark::State& state) {
    Screen screen;
    std::vector<std::string> keys;
    for (char c : std::string("-99999999.99")) keys.push_back(std::string(1, c));
    keys.push_back("\r");
    CyclingKeyboard keyboard(keys);
    LineEditRequest request;
    request.specialKeys = std::string_view("\x3b\0", 2);
    request.type = Numeric;
    request.length = 13;
    request.row = 15;
    request.column = 36;
    for (auto _ : state) {
        std::string text(13, ' ');
        benchmark::DoNotOptimize(editLine(screen, keyboard, request, text));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(keys.size()));
    state.SetLabel("items = keys");
}
BENCHMARK(TypedCharacter);

class GoOn : public EntryExits {
  public:
    int16_t AccessRecordFile(Engine&, int) override { return 1; }
};

// A whole time history record typed field by field (a value and Enter in each of the nine
// fields): the checks, the store, the showing and the move of every field.
void RecordEntry(benchmark::State& state) {
    setenv("VELMO_TERMINAL", "headless", 1);
    HandOverArea area;
    area.StartCode = "MENU";
    Program program(area, "");
    runStartUp(program);
    GoOn exits;
    Engine engine(program, exits, timeHistoryScreen());
    engine.LoadScreen();
    engine.DrawPage();
    const std::vector<std::string> values{"abc",  "12",   "5",         "e1", "b",
                                          "12.5", "-100", "999999.99", "1"};
    std::vector<std::string> keys;
    for (const std::string& value : values) {
        for (char c : value) keys.push_back(std::string(1, c));
        keys.push_back("\r");
    }
    CyclingKeyboard keyboard(keys);
    engine.setKeyboard(keyboard);
    for (auto _ : state) {
        for (int i = 1; i <= 9; ++i)
            engine.table.FieldValues[i] = engine.table.Fields[i].DefaultValue;
        if (engine.EnterRecord() != 0) state.SkipWithError("the entry did not complete");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(keys.size()));
    state.counters["per_field"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("items = keys");
}
BENCHMARK(RecordEntry);

}  // namespace
}  // namespace velmo

BENCHMARK_MAIN();
