// The counterpart of a program's first screen: a plain ncurses program that draws the screen a
// terminal showed and waits for a key. The screen is given as tmux's capture of the pane with
// its colours (capture-pane -e -p): 25 rows of text in UTF-8 with the select graphic rendition
// sequences between. It draws the way a program written straight on ncurses would: a colour
// pair for each pair of colours the screen uses, each run of one look written with attr_set and
// mvaddstr, then one refresh.
//
//   bench_plainscreen SCREEN-FILE
#include <curses.h>

#include <clocale>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The look of a run: colours (-1 the terminal's own) and attributes.
struct Look {
    int foreground = -1, background = -1;
    attr_t attributes = A_NORMAL;
    bool operator==(const Look&) const = default;
};

// The look after a rendition's parameters ("1;97;44").
void applyRendition(const std::string& parameters, Look& look) {
    std::vector<int> codes;
    std::istringstream words(parameters);
    for (std::string code; std::getline(words, code, ';');)
        codes.push_back(code.empty() ? 0 : std::stoi(code));
    if (codes.empty()) codes.push_back(0);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        if (code == 0) look = Look{};
        if (code == 1) look.attributes |= A_BOLD;
        if (code == 4) look.attributes |= A_UNDERLINE;
        if (code == 5) look.attributes |= A_BLINK;
        if (code == 7) look.attributes |= A_REVERSE;
        if (code == 22) look.attributes &= ~A_BOLD;
        if (code == 24) look.attributes &= ~A_UNDERLINE;
        if (code == 25) look.attributes &= ~A_BLINK;
        if (code == 27) look.attributes &= ~A_REVERSE;
        if (code >= 30 && code <= 37) look.foreground = code - 30;
        if (code >= 90 && code <= 97) look.foreground = code - 90 + 8;
        if (code >= 40 && code <= 47) look.background = code - 40;
        if (code >= 100 && code <= 107) look.background = code - 100 + 8;
        if (code == 39) look.foreground = -1;
        if (code == 49) look.background = -1;
        if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (code == 38 ? look.foreground : look.background) = codes[i + 2];
            i += 2;
        }
    }
}

struct Run {
    int row, column;
    Look look;
    std::string text;
};

// The runs of one look of a captured row, with their columns.
std::vector<Run> runsOf(int row, const std::string& line) {
    std::vector<Run> runs;
    Look look;
    int column = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
            const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
            if (end == std::string::npos) break;
            if (line[end] == 'm') applyRendition(line.substr(i + 2, end - i - 2), look);
            i = end + 1;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(line[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        if (runs.empty() || !(runs.back().look == look)) runs.push_back({row, column, look, ""});
        runs.back().text += line.substr(i, length);
        ++column;
        i += length;
    }
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream in(argv[1]);
    std::vector<Run> runs;
    int row = 0;
    for (std::string line; std::getline(in, line) && row < 25; ++row) {
        for (Run& run : runsOf(row, line)) runs.push_back(std::move(run));
    }
    std::setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    nonl();
    curs_set(0);
    start_color();
    use_default_colors();
    std::map<std::pair<int, int>, short> pairs;
    for (const Run& run : runs) {
        const auto colours = std::make_pair(run.look.foreground, run.look.background);
        auto [at, added] = pairs.try_emplace(colours, static_cast<short>(pairs.size() + 1));
        if (added)
            init_pair(at->second, static_cast<short>(colours.first),
                      static_cast<short>(colours.second));
        attr_set(run.look.attributes, at->second, nullptr);
        mvaddstr(run.row, run.column, run.text.c_str());
    }
    refresh();
    getch();
    endwin();
    return 0;
}
