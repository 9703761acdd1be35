// The standard screen frame: the company and the station on row 1, the program title on row 2
// between rules in the border colour.
#include "support/services/frameservices.h"

namespace velmo {

namespace {
constexpr char HorizontalRule = static_cast<char>(196);  // code page 437 single line

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

void drawScreenFrame(Screen& screen, int foreground, int background, int border,
                     const FrameHeading& heading) {
    const std::string blank(ScreenColumns, ' ');
    screen.setColour(foreground, background);
    screen.write(1, 1, blank);
    screen.write(1, 2, trimmed(heading.company).substr(0, 50));
    const std::string station = "Station " + trimmed(heading.station);
    screen.write(1, ScreenColumns - static_cast<int>(station.size()), station);

    screen.setColour(border, background);
    screen.write(2, 1, std::string(ScreenColumns, HorizontalRule));
    const std::string title = trimmed(heading.title).substr(0, ScreenColumns - 6);
    if (!title.empty()) {
        screen.setColour(foreground, background);
        showCentredMessage(screen, 2, " " + title + " ");
    }
    screen.locate(3, 1);
}

}  // namespace velmo
