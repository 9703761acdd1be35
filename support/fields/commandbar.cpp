// The bar service and the bar cursor.
#include "support/fields/commandbar.h"

#include <cctype>

#include "support/terminal/console.h"

namespace velmo {

namespace {

// The bar without its braces, and where each command's word starts in it (from 0).
struct BarLayout {
    std::string shown;
    // Parallel lists: entry i of both belongs to command i, counted from 0.
    std::vector<int> starts, lengths;
};

// Positions are measured in the text already stripped of braces: "{Add} {Exit}" gives "Add Exit"
// with starts 0 and 4 and lengths 3 and 4. Braces must come in pairs and not be nested, because a
// closing one measures from the latest start.
BarLayout layoutOf(const std::string& text) {
    BarLayout layout;
    for (char c : text) {
        if (c == '{') {
            layout.starts.push_back(static_cast<int>(layout.shown.size()));
        } else if (c == '}') {
            layout.lengths.push_back(static_cast<int>(layout.shown.size()) - layout.starts.back());
        } else {
            layout.shown += c;
        }
    }
    return layout;
}

int firstColumn(const BarLayout& layout) {
    // Screen columns count from 1, hence the + 1; on 80 columns a bar of 8 characters starts at
    // 37.
    return (ScreenColumns - static_cast<int>(layout.shown.size())) / 2 + 1;
}

void drawWord(Screen& screen, const BarLayout& layout, int command, bool highlighted,
              const BarColours& colours) {
    if (highlighted) {
        screen.setColour(colours.highlightForeground, colours.highlightBackground);
    } else {
        screen.setColour(colours.foreground, colours.background);
    }
    const auto at = static_cast<std::size_t>(layout.starts[command]);
    screen.write(BarRow, firstColumn(layout) + layout.starts[command],
                 layout.shown.substr(at, static_cast<std::size_t>(layout.lengths[command])));
    // Puts the ordinary colours back so that later writing does not come out highlighted.
    screen.setColour(colours.foreground, colours.background);
}

}  // namespace

PreparedBar drawCommandBar(Screen& screen, const std::string& barText, int& index,
                           const BarColours& colours) {
    const BarLayout layout = layoutOf(barText);
    PreparedBar bar;
    bar.text = barText;
    for (std::size_t i = 0; i < layout.starts.size(); ++i) {
        const auto start = static_cast<std::size_t>(layout.starts[i]);
        bar.letters +=
            static_cast<char>(std::toupper(static_cast<unsigned char>(layout.shown[start])));
        bar.positions.push_back(firstColumn(layout) + layout.starts[i]);
    }
    if (index < 1 || index > bar.count()) index = 1;
    screen.setColour(colours.foreground, colours.background);
    // Blanks the row first, as a shorter bar would leave the ends of an earlier one standing.
    screen.write(BarRow, 1, std::string(ScreenColumns - 1, ' '));
    screen.write(BarRow, firstColumn(layout), layout.shown);
    drawWord(screen, layout, index - 1, true, colours);
    return bar;
}

bool moveBarCursor(Screen& screen, std::string& key, int& index, const PreparedBar& bar,
                   const BarColours& colours) {
    const int count = bar.count();
    if (count == 0) return false;
    int next = 0;
    const bool forward = key == "\t" || key == " " || key == extendedKey(scan::Right);
    const bool backward =
        key == "\b" || key == extendedKey(scan::BackTab) || key == extendedKey(scan::Left);
    if (forward || backward) {
        // Works from 0 and returns to 1-based numbers. Adding count keeps the remainder from going
        // negative: with 4 commands, back from 1 is (0 - 1 + 4) % 4 + 1 = 4, and forward from 4
        // gives 1.
        next = (index - 1 + (forward ? 1 : -1) + count) % count + 1;
    } else if (key.size() == 1) {
        // A letter goes to the next command of that letter after the highlighted one.
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        // The last step comes back to the highlighted command itself, so a letter that only it has
        // still counts as found. With letters ACEA and index 1, "a" tries 2 and 3 and stops at 4.
        for (int step = 1; step <= count && next == 0; ++step) {
            const int candidate = (index - 1 + step) % count + 1;
            if (bar.letters[static_cast<std::size_t>(candidate - 1)] == letter) next = candidate;
        }
    }
    // Commands are numbered from 1, so 0 means that no command was found, and key and index stay
    // untouched.
    if (next == 0) return false;
    // The layout is worked out again because PreparedBar keeps no word lengths. The old word is
    // redrawn in ordinary colours before index changes, as index is what tells which one it was.
    const BarLayout layout = layoutOf(bar.text);
    drawWord(screen, layout, index - 1, false, colours);
    index = next;
    drawWord(screen, layout, index - 1, true, colours);
    if (forward || backward) key.clear();
    return true;
}

}  // namespace velmo
