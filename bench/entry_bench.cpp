// Field entry's cost per keystroke: the CPU of the line editor and of a whole record's entry in
// the headless terminal, and the bytes that the ncurses back-end writes into a pseudo-terminal
// for a typed character and for a move to the next field (the test program ENTRYTST on the
// time history screen).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

// The bytes that come out of a pseudo-terminal until the program has been quiet for a while.
long drain(int terminal, int quietMilliseconds) {
    long bytes = 0;
    char buffer[4096];
    pollfd waiting{terminal, POLLIN, 0};
    while (poll(&waiting, 1, quietMilliseconds) > 0) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) break;
        bytes += got;
    }
    return bytes;
}

// ENTRYTST on the time history screen with the ncurses back-end in a pseudo-terminal of 80 x 25:
// the bytes written for each typed character and for each move to the next field.
void TerminalBytes(benchmark::State& state) {
    const std::string folder = std::filesystem::temp_directory_path() / "velmo-entry-bench";
    std::filesystem::create_directories(folder);
    const std::string handOver = folder + "/HANDOVER";
    HandOverArea area;
    area.StartCode = "MENU";
    area.ReportOptions = "screen=HXEHOUR";
    area.CursorStartLine = 6;
    area.CursorStopLine = 7;
    saveHandOver(area, handOver);

    long typed = 0, typedBytes = 0, moves = 0, moveBytes = 0, firstScreen = 0;
    for (auto _ : state) {
        int terminal = -1;
        winsize size{25, 80, 0, 0};
        const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
        if (child == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            setenv("VELMO_TERMINAL", "curses", 1);
            setenv("VELMO_CHAIN", "stop", 1);
            setenv("VELMO_HANDOVER", handOver.c_str(), 1);
            const std::string program = std::string(VELMO_FIXTURE_DIR) + "/ENTRYTST";
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        firstScreen = drain(terminal, 500);
        for (const std::string value : {"abc", "12", "5", "e1"}) {
            for (char c : value) {
                if (write(terminal, &c, 1) != 1) break;
                typedBytes += drain(terminal, 100);
                ++typed;
            }
            if (write(terminal, "\r", 1) != 1) break;
            moveBytes += drain(terminal, 100);
            ++moves;
        }
        if (write(terminal, "\x1b", 1) == 1) drain(terminal, 300);
        close(terminal);
        waitpid(child, nullptr, 0);
    }
    std::filesystem::remove_all(folder);
    state.counters["first_screen_bytes"] = static_cast<double>(firstScreen);
    state.counters["bytes_per_char"] = static_cast<double>(typedBytes) / static_cast<double>(typed);
    state.counters["bytes_per_move"] = static_cast<double>(moveBytes) / static_cast<double>(moves);
}
BENCHMARK(TerminalBytes)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo

BENCHMARK_MAIN();
