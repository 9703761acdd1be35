// The real terminal as the operator meets it: HXEHOUR on the demo installation, started as the
// menu starts it, with the ncurses back-end in a pseudo-terminal of 80 x 25 (TERM=xterm-256color,
// LANG=C.UTF-8).
//
// Keystrokes: the bytes that a key makes the program send to the terminal, and the processor
// time the program spends on it, for a character typed into a field, Enter to the next field,
// Tab at the command bar and F7 (the next record) at the record bar. Each key is followed by one
// that is refused with the bell, so that the bytes up to the bell are the key's draw; the
// processor time includes that refusal, whose cost alone is shown too.
//
// Start to first screen: from the start of the process to the last byte of its first screen
// (the command bar), and the processor time until then; beside it a plain ncurses program
// (bench_plainscreen) drawing the same screen, as tmux showed it, in the same rounds.
//
//   bench_screen [ROUNDS [PROGRAM-FOLDER]]
//
// The second argument measures the programs of another build.
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/tmuxserver.h"
#include "bench/wholerun.h"
#include "tests/kit/pty.h"

namespace {

using namespace velmo;
using namespace velmo::bench;
using Clock = std::chrono::steady_clock;
using Environment = std::map<std::string, std::string>;

// The programs measured: these of the build, or of the folder that the second argument names.
std::string programFolder = VELMO_BIN_DIR;

std::string program(const std::string& name) {
    return programFolder + "/" + name;
}

constexpr const char* BarShown = "Press <Enter> to ADD a new record to this file.";
// Keys refused with the bell: a letter at a command bar, F7 in a field.
constexpr const char* RefusedAtBar = "z";
constexpr const char* RefusedInField = "\x1b[18~";

double processorSeconds(pid_t pid) {
    clockid_t clock;
    timespec now{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0) return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Bytes with their control characters shown as \xHH.
std::string printable(const std::string& bytes) {
    std::string shown;
    for (const unsigned char c : bytes) {
        char code[8];
        std::snprintf(code, sizeof code, c < 32 || c == 127 ? "\\x%02X" : "%c", c);
        shown += code;
    }
    return shown;
}

// A program on a pseudo-terminal, its output read as it comes.
class Session {
  public:
    Session(const Environment& environment, const std::vector<std::string>& words) {
        start_ = Clock::now();
        std::tie(pid_, terminal_) = startOnTerminal(
            environment,
            [&] {
                std::vector<char*> argv;
                for (const std::string& word : words)
                    argv.push_back(const_cast<char*>(word.data()));
                argv.push_back(nullptr);
                execv(argv[0], argv.data());
                return 127;
            },
            cookedSettings());
        if (pid_ < 0) {
            std::fprintf(stderr, "no pseudo-terminal\n");
            std::exit(1);
        }
    }
    ~Session() {
        ::close(terminal_);
        ::waitpid(pid_, nullptr, 0);
    }

    void type(const std::string& keys) {
        typed_ = keys;
        [[maybe_unused]] const ssize_t written = ::write(terminal_, keys.data(), keys.size());
    }
    // Reads until the output holds the text; what came up to its end.
    std::string readThrough(const std::string& text) {
        while (output_.find(text) == std::string::npos) {
            if (!readMore(60000)) {
                std::fprintf(stderr, "the program sent no %s after the keys %s; what came:\n%s\n",
                             text == "\a" ? "bell" : ("\"" + text + "\"").c_str(),
                             printable(typed_).c_str(), printable(output_).c_str());
                std::exit(1);
            }
        }
        const std::size_t end = output_.find(text) + text.size();
        std::string taken = output_.substr(0, end);
        output_.erase(0, end);
        return taken;
    }
    // Reads until the output has shown the text and then come to rest; the bytes that came.
    std::size_t readScreen(const std::string& text) {
        readThrough(text);
        while (readMore(100)) {
        }
        return received_;
    }
    // Passes over what has come so far (all that the program sent, once it waits for a key).
    void passOver() {
        while (readMore(0)) {
        }
        output_.clear();
    }
    // Ends the program with the key, reading what it still sends.
    void end(const std::string& key) {
        type(key);
        while (readMore(60000)) {
        }
    }

    pid_t pid() const { return pid_; }
    double secondsToLastByte() const {
        return std::chrono::duration<double>(lastByte_ - start_).count();
    }

  private:
    bool readMore(int milliseconds) {
        pollfd waiting{terminal_, POLLIN, 0};
        if (::poll(&waiting, 1, milliseconds) <= 0) return false;
        char bytes[8192];
        const ssize_t got = ::read(terminal_, bytes, sizeof bytes);
        if (got <= 0) return false;
        lastByte_ = Clock::now();
        received_ += static_cast<std::size_t>(got);
        output_.append(bytes, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int terminal_ = -1;
    Clock::time_point start_, lastByte_;
    std::size_t received_ = 0;
    std::string output_, typed_;
};

struct Installation {
    std::string folder, handOver, pristine;
    // The environment of a start, its hand-over put back as the menu left it.
    Environment start() const {
        std::filesystem::copy_file(pristine, handOver,
                                   std::filesystem::copy_options::overwrite_existing);
        return {{"TERM", "xterm-256color"},   {"LANG", "C.UTF-8"},
                {"VELMO_TERMINAL", "curses"}, {"VELMO_CHAIN", "stop"},
                {"VELMO_HANDOVER", handOver}, {"VELMO_CLOCK", "1987-12-21T09:30:00"}};
    }
};

// The demo installation, and the hand-over with which its menu starts HXEHOUR.
Installation prepare(const std::string& folder) {
    const std::string demo = folder + "demo/";
    prepareWith({program("velmo-demo"), demo});
    Installation installation{folder, folder + "HANDOVER", folder + "HANDOVER.menu"};
    writeText(folder + "keys", "1\n");
    prepareWith({program("VELMENU"), demo + "velmo.conf"},
                {"VELMO_TERMINAL=headless", "VELMO_KEYS=" + folder + "keys",
                 "VELMO_HANDOVER=" + installation.handOver, "VELMO_CHAIN=stop"});
    std::filesystem::copy_file(installation.handOver, installation.pristine);
    return installation;
}

// HXEHOUR's first screen as tmux shows it, with its colours: what the plain program draws.
std::string captureFirstScreen(const Installation& installation, const std::string& path) {
    TmuxServer tmux;
    std::string command = "exec env";
    for (const auto& [name, value] : installation.start()) {
        if (name != "TERM") command += " " + shellQuoted(name + "=" + value);
    }
    tmux.run("new-session -d -s first -x 80 -y 25 " +
             shellQuoted(command + " " + program("HXEHOUR")));
    std::string shown, before;
    for (int tries = 0; tries < 10000; ++tries) {
        shown = tmux.capture("first", true);
        if (shown == before && shown.find(BarShown) != std::string::npos) break;
        before = shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    tmux.run("kill-session -t first");
    writeText(path, shown);
    return shown;
}

struct FirstScreen {
    double wall = 0, cpu = 0;
    std::size_t bytes = 0;
};

FirstScreen firstScreen(const Environment& environment, const std::vector<std::string>& words,
                        const std::string& endKey) {
    Session session(environment, words);
    FirstScreen measured;
    measured.bytes = session.readScreen(BarShown);
    measured.wall = session.secondsToLastByte();
    measured.cpu = processorSeconds(session.pid());
    session.end(endKey);
    return measured;
}

struct KeyCost {
    std::vector<double> bytes, cpu;
};

// Waits until the program waits for a key (in poll with a time-out other than none, or in a read
// of the terminal): after a key refused at a command bar it empties the keyboard, and a key
// typed meanwhile would go too.
void awaitWaiting(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    for (int tries = 0; tries < 60000; ++tries) {
        std::ifstream in(path);
        std::string call, first, second, third;
        if (in >> call >> first >> second >> third) {
            const bool polling = call == "7" && third != "0x0";
            const bool reading = call == "0" && first == "0x0";
            if (polling || reading) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// One key and the refused key after it: the bytes up to the bell, and the processor time.
void measureKey(Session& session, const std::string& key, const std::string& refused,
                KeyCost& cost) {
    const double before = processorSeconds(session.pid());
    session.type(key + refused);
    const std::string drawn = session.readThrough("\a");
    // Read once the program waits again: the kernel brings its time up to date as it stops.
    awaitWaiting(session.pid());
    cost.bytes.push_back(static_cast<double>(drawn.size() - 1));
    cost.cpu.push_back(processorSeconds(session.pid()) - before);
}

// A key whose draw is not measured: the bytes up to the bell after it are passed over.
void pass(Session& session, const std::string& key, const std::string& refused) {
    session.type(key + refused);
    session.readThrough("\a");
    awaitWaiting(session.pid());
}

void keystrokes(const Installation& installation, std::map<std::string, KeyCost>& costs) {
    Session session(installation.start(), {program("HXEHOUR")});
    session.readThrough(BarShown);
    awaitWaiting(session.pid());
    session.passOver();
    measureKey(session, "\t", RefusedAtBar, costs["Tab at the command bar"]);
    pass(session, "\x1bOS", RefusedInField);  // F4: search
    pass(session, "\x1b[20~", RefusedAtBar);  // F9: the first record
    measureKey(session, "\x1b[18~", RefusedAtBar, costs["F7 at the record bar"]);
    pass(session, "\x1b", RefusedAtBar);      // back to the empty screen
    pass(session, "\x1bOP", RefusedInField);  // F1: add
    // What the refusal that ends each measure costs by itself.
    measureKey(session, "", RefusedInField, costs["the refused key alone"]);
    for (const char c : std::string("C012"))
        measureKey(session, std::string(1, c), RefusedInField, costs["a typed character"]);
    measureKey(session, "\r", RefusedInField, costs["Enter to the next field"]);
    pass(session, "\x1b", RefusedAtBar);
    session.end("\x1b");
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = roundsFrom(argc, argv, 7);
    if (argc > 2) programFolder = argv[2];
    if (!haveTmux()) {
        std::fprintf(stderr, "bench_screen needs tmux\n");
        return 1;
    }
    const std::string folder = freshFolder("screen-bench");
    const Installation installation = prepare(folder);
    const std::string screen = folder + "screen.txt";
    captureFirstScreen(installation, screen);

    std::map<std::string, KeyCost> costs;
    std::vector<FirstScreen> ours, plain;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(firstScreen(installation.start(), {program("HXEHOUR")}, "\x1b"));
        plain.push_back(firstScreen(installation.start(),
                                    {std::string(VELMO_BENCH_DIR) + "/bench_plainscreen", screen},
                                    "\x1b"));
        keystrokes(installation, costs);
    }

    std::printf("Keystrokes in HXEHOUR, medians of %d rounds%21s  CPU\n", rounds, "bytes");
    for (const auto& [key, cost] : costs)
        std::printf("  %-48s %7.0f %7.1f us\n", key.c_str(), median(cost.bytes),
                    median(cost.cpu) * 1e6);
    const auto medianOf = [](const std::vector<FirstScreen>& runs, auto part) {
        std::vector<double> values;
        for (const FirstScreen& run : runs) values.push_back(static_cast<double>(run.*part));
        return median(values);
    };
    std::printf("Start to first screen, medians of %d rounds%12s  CPU      bytes\n", rounds,
                "wall");
    const auto row = [&](const char* name, const std::vector<FirstScreen>& runs) {
        std::printf("  %-40s %7.2f ms %6.2f ms %6.0f\n", name,
                    medianOf(runs, &FirstScreen::wall) * 1e3,
                    medianOf(runs, &FirstScreen::cpu) * 1e3, medianOf(runs, &FirstScreen::bytes));
    };
    row("HXEHOUR", ours);
    row("plain ncurses, the same screen", plain);
    std::printf("  %-40s %7.2f    %6.2f    %6.2f\n", "ratio",
                medianOf(ours, &FirstScreen::wall) / medianOf(plain, &FirstScreen::wall),
                medianOf(ours, &FirstScreen::cpu) / medianOf(plain, &FirstScreen::cpu),
                medianOf(ours, &FirstScreen::bytes) / medianOf(plain, &FirstScreen::bytes));
    removeFolder(folder);
    return 0;
}
