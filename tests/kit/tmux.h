// A tmux server of its own for real-terminal tests: a program runs in an 80 x 25 pane, keys are
// sent as a terminal sends them, and the pane is captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/await.h"
#include "tests/kit/scenario.h"

namespace velmo {

inline std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

inline bool haveTmux() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

inline std::string terminalType() {
    for (const char* folder : {"/usr/share/terminfo/t", "/lib/terminfo/t", "/etc/terminfo/t"}) {
        if (std::filesystem::exists(std::string(folder) + "/tmux-256color")) return "tmux-256color";
    }
    return "screen-256color";
}

// Screen rows without their trailing blanks: tmux keeps those only where a program wrote them,
// not where the terminal cleared to the end of the line.
inline std::string visibleRows(const std::string& rows) {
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

// The visible rows of a headless snapshot, without its cursor line.
inline std::string snapshotRows(const std::string& snapshot) {
    return visibleRows(snapshot.substr(0, snapshot.rfind("cursor ")));
}

// One tmux server of its own (a fresh socket), killed at the end.
class TmuxSession {
  public:
    explicit TmuxSession(const std::string& folder)
        : folder_(folder), socket_("velmo-test-" + std::to_string(getpid())) {}
    ~TmuxSession() { tmux("kill-server", true); }

    void start(const std::string& command) {
        tmux("-f /dev/null start-server \\; set-option -g default-terminal " + terminalType() +
             " \\; set-option -g status off \\; new-session -d -s velmo -x 80 -y 25 " +
             quoted(command));
    }
    void sendKey(const std::string& key) {
        tmux("send-keys -t velmo " + key);
        // Let the program take each key apart, as a person's typing would be.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    std::string capture() { return output("capture-pane -p -N -t velmo"); }
    // The pane with the sequences of its colours and other attributes.
    std::string captureWithAttributes() { return output("capture-pane -p -e -N -t velmo"); }
    // The pane as it looks: what the terminal's line drawing characters (the alternate
    // character set) draw instead of their letters, without colours and other attributes.
    std::string captureAsShown() {
        const std::string cells = captureWithAttributes();
        static const std::map<char, std::string> lines = {
            {'q', "─"}, {'x', "│"}, {'l', "┌"}, {'k', "┐"}, {'m', "└"}, {'j', "┘"},
            {'t', "├"}, {'u', "┤"}, {'v', "┴"}, {'w', "┬"}, {'n', "┼"}, {'a', "▒"}};
        std::string shown;
        bool alternate = false;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const char c = cells[i];
            if (c == '\x0e' || c == '\x0f') {
                alternate = c == '\x0e';
            } else if (c == '\x1b' && i + 1 < cells.size() && cells[i + 1] == '[') {
                for (i += 2; i < cells.size() && !(cells[i] >= 0x40 && cells[i] <= 0x7e); ++i) {
                }
            } else if (alternate && lines.count(c) != 0) {
                shown += lines.at(c);
            } else {
                shown += c;
            }
        }
        return shown;
    }
    // The window made the given size, as an operator drags it.
    void resize(int columns, int rows) {
        tmux("resize-window -t velmo -x " + std::to_string(columns) + " -y " +
             std::to_string(rows));
    }
    // A cell of the pane: its character (UTF-8) and the attributes that show without colours.
    struct Cell {
        std::string text;
        bool bold = false, underline = false, reverse = false;
    };
    // The pane's rows cell by cell, as capture-pane -e gives them with their attributes.
    std::vector<std::vector<Cell>> captureCells() {
        const std::string cells = captureWithAttributes();
        std::vector<std::vector<Cell>> rows(1);
        Cell looks;
        for (std::size_t i = 0; i < cells.size();) {
            const unsigned char c = static_cast<unsigned char>(cells[i]);
            if (c == '\n') {
                rows.emplace_back();
                ++i;
            } else if (c == '\x1b' && i + 1 < cells.size() && cells[i + 1] == '[') {
                std::size_t end = i + 2;
                while (end < cells.size() && !(cells[end] >= 0x40 && cells[end] <= 0x7e)) ++end;
                if (end < cells.size() && cells[end] == 'm')
                    applyRendition(cells.substr(i + 2, end - i - 2), looks);
                i = end + 1;
            } else if (c == '\x0e' || c == '\x0f') {
                ++i;
            } else {
                const std::size_t length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
                Cell cell = looks;
                cell.text = cells.substr(i, length);
                rows.back().push_back(cell);
                i += length;
            }
        }
        return rows;
    }
    std::string query(const std::string& format) {
        return output("display-message -p -t velmo " + quoted(format));
    }
    // Waits until the pane shows text, and gives the pane.
    std::string awaitText(const std::string& text) {
        return awaitOutput(
            [&] { return capture(); },
            [&](const std::string& shown) { return shown.find(text) != std::string::npos; });
    }
    // Waits until the pane's visible rows (as shown: see captureAsShown) are the rows expected,
    // and gives them: a screen that the terminal is still drawing is never compared half done.
    std::string awaitRows(const std::string& expected, bool asShown = false) {
        return awaitOutput([&] { return visibleRows(asShown ? captureAsShown() : capture()); },
                           [&](const std::string& shown) { return shown == expected; });
    }
    // Waits until the pane with its attributes is as expected, and gives it.
    std::string awaitAttributes(const std::string& expected) {
        return awaitOutput([&] { return captureWithAttributes(); },
                           [&](const std::string& shown) { return shown == expected; });
    }
    // Where the screen to come is not known beforehand: waits until the pane shows text and is
    // the same, attributes and all, at two captures in a row, and gives it with its attributes.
    std::string awaitSettled(const std::string& text) {
        std::string before;
        return awaitOutput([&] { return captureWithAttributes(); },
                           [&](const std::string& shown) {
                               const bool settled = shown == before;
                               before = shown;
                               return settled && shown.find(text) != std::string::npos;
                           });
    }
    // Waits until a query of the pane (display-message format) answers what is expected, and
    // gives the answer.
    std::string awaitQuery(const std::string& format, const std::string& expected) {
        return awaitOutput([&] { return query(format); },
                           [&](const std::string& answer) { return answer == expected; });
    }

  private:
    // Asks until the answer is the one awaited, and gives the last answer (the one awaited, or
    // what there was when the bound passed, for the test to fail on).
    static std::string awaitOutput(const std::function<std::string()>& ask,
                                   const std::function<bool(const std::string&)>& awaited) {
        std::string answer;
        eventually([&] {
            answer = ask();
            return awaited(answer);
        });
        return answer;
    }

    // The attributes after a "select graphic rendition" sequence of parameters "1;4" and so on.
    static void applyRendition(const std::string& parameters, Cell& looks) {
        std::vector<int> codes;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = parameters.find(';', start);
            const std::string code = parameters.substr(start, end - start);
            codes.push_back(code.empty() ? 0 : std::stoi(code));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        for (std::size_t i = 0; i < codes.size(); ++i) {
            switch (codes[i]) {
                case 0:
                    looks = Cell{};
                    break;
                case 1:
                    looks.bold = true;
                    break;
                case 4:
                    looks.underline = true;
                    break;
                case 7:
                    looks.reverse = true;
                    break;
                case 22:
                    looks.bold = false;
                    break;
                case 24:
                    looks.underline = false;
                    break;
                case 27:
                    looks.reverse = false;
                    break;
                case 38:
                case 48:  // a colour of 256 (5;n) or of red, green and blue (2;r;g;b)
                    if (i + 1 < codes.size())
                        i += codes[i + 1] == 5 ? 2 : codes[i + 1] == 2 ? 4 : 0;
                    break;
                default:
                    break;
            }
        }
    }
    void tmux(const std::string& arguments, bool quiet = false) {
        const std::string command =
            "tmux -L " + socket_ + " " + arguments + " >" + folder_ + "/tmux.out 2>&1";
        const int status = std::system(command.c_str());
        if (!quiet) {
            EXPECT_EQ(status, 0) << command << "\n" << readFile(folder_ + "/tmux.out");
        }
    }
    std::string output(const std::string& arguments) {
        tmux(arguments);
        return readFile(folder_ + "/tmux.out");
    }

    std::string folder_;
    std::string socket_;
};

}  // namespace velmo
