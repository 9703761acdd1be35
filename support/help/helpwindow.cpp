// The field hint and the help window.
#include <algorithm>
#include <vector>

#include "support/fields/fieldtype.h"
#include "support/help/helpservices.h"
#include "support/services/frameservices.h"
#include "support/services/screensave.h"
#include "support/terminal/console.h"

namespace velmo {

namespace {

constexpr int Top = 4, Left = 3, Right = 78, Bottom = 22;
// 22 - 4 - 5 = 13 text rows, screen rows 6 to 18, with the heading on row 5 and the prompts on
// rows 20 and 21. TextWidth is 78 - 3 - 3 = 72, columns 5 to 76, which keeps text off the frame.
constexpr int TextRows = Bottom - Top - 5;  // a title, the text, a blank and two prompt rows
constexpr int TextWidth = Right - Left - 3;

const char* typeName(int type) {
    switch (type) {
        case Text:
            return "text";
        case Numeric:
            return "number";
        case Month:
            return "month of a date (01-12)";
        case Day:
            return "day of a date";
        case Year:
            return "year of a date (two digits)";
        case DisplayOnly:
            return "shown only, not entered";
        default:
            return "filled in from the clock";
    }
}

// Lines longer than the window are broken at their last blank that fits (or cut where none).
std::vector<std::string> wrapped(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::string line : lines) {
        while (static_cast<int>(line.size()) > TextWidth) {
            // The search includes index 72, so a blank just after 72 full characters still gives a
            // full line.
            std::size_t cut = line.rfind(' ', TextWidth);
            // A blank at index 0 would give an empty piece, so such a line is cut at the full
            // width like one without blanks.
            if (cut == std::string::npos || cut == 0) cut = TextWidth;
            out.push_back(line.substr(0, cut));
            // The blank at the break is dropped, while a forced cut loses no character. With
            // blanks at 60 and 72, an 80-character line gives 72 characters and then the 7 from
            // index 73.
            line = line.substr(line[cut] == ' ' ? cut + 1 : cut);
        }
        out.push_back(line);
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The field's rules, then its text from the help file (or the notice of a refused one).
std::vector<std::string> fieldLines(const FieldRules& field, const std::optional<HelpText>& help,
                                    const std::string& notice) {
    std::vector<std::string> lines;
    const auto rule = [&](const std::string& name, const std::string& value) {
        std::string line = name;
        // Pads the label to 18 columns so that the values line up; a longer label would be cut.
        line.resize(18, ' ');
        lines.push_back(line + value);
    };
    rule("Required:", field.required ? "yes" : "no");
    rule("Type:", typeName(field.type));
    rule("Length:", std::to_string(field.length));
    if (field.type == Numeric) rule("Decimals:", std::to_string(field.decimals));
    // A default of blanks counts as none, but one that is shown keeps its own blanks.
    if (!trimmed(field.defaultValue).empty()) rule("Default:", field.defaultValue);
    if (!field.minimum.empty()) rule("Lowest value:", field.minimum);
    if (field.maximum != "\xFF") rule("Highest value:", field.maximum);
    if (!field.allowed.empty()) {
        std::string values;
        std::size_t at = 0;
        // Each value ends at its code 0: for A, 0, B, 0 the loop finds ends at 1 and 3 and builds
        // "A B". Characters after the last code 0 would not be listed.
        for (std::size_t end; (end = field.allowed.find('\0', at)) != std::string::npos;
             at = end + 1)
            values += (values.empty() ? "" : " ") + field.allowed.substr(at, end - at);
        rule("Allowed values:", values);
    }
    // A field without a section in the help file shows its rules alone; the notice is for the case
    // that there is no help text at all.
    if (help) {
        const auto text = help->fields.find(field.number);
        if (text != help->fields.end()) {
            lines.emplace_back();
            lines.insert(lines.end(), text->second.begin(), text->second.end());
        }
    } else if (!notice.empty()) {
        lines.emplace_back();
        lines.push_back(notice);
    }
    return lines;
}

std::vector<std::string> generalLines(const std::optional<HelpText>& help,
                                      const std::string& notice) {
    // A help file without general lines falls through to the standard sentence, since the notice
    // is used when there is no help text.
    if (help && !help->general.empty()) return help->general;
    if (!help && !notice.empty()) return {notice};
    return {"No further information is available for this program."};
}

}  // namespace

void HelpServices::fieldHint(Screen& screen, bool hintOff, int field) const {
    // With hints off or no help text, row 25 is left untouched rather than blanked.
    if (hintOff || !text_) return;
    const auto hint = text_->hints.find(field);
    const unsigned char normal = screen.attribute();
    screen.write(25, 1, std::string(ScreenColumns - 1, ' '));
    if (hint != text_->hints.end()) showCentredMessage(screen, 25, hint->second.substr(0, 79));
    screen.setAttribute(normal);
}

int16_t HelpServices::helpWindow(Screen& screen, EditorKeyboard& keyboard, const std::string& title,
                                 const std::string& prompt, const FieldRules& field,
                                 bool commandLevel, const LookUpRange& range, int row,
                                 std::string& text) const {
    const unsigned char normal = screen.attribute();
    const CursorState cursor = screen.cursor();
    // Field number 0 means that no field is at hand, so general information is the only page.
    bool general = commandLevel || field.number == 0;
    int first = 0;
    for (;;) {
        // Built again on each pass, so that a change between the two pages takes effect at the
        // next drawing.
        const std::vector<std::string> lines =
            wrapped(general ? generalLines(text_, notice_) : fieldLines(field, text_, notice_));
        // The paging keys change first without a check, and it is brought back into range here.
        // With 30 lines the last start is 30 - 13 = 17, so PgDn from 13 gives 26 and then 17; a
        // text of 13 lines or fewer stays at 0.
        first = std::clamp(first, 0, std::max(0, static_cast<int>(lines.size()) - TextRows));
        screen.setColour(colours.foreground, colours.background);
        drawWindowBox(screen, Top, Left, Bottom, Right);
        const std::string heading =
            general ? title : "Field " + std::to_string(field.number) + " of " + title;
        screen.write(Top + 1, Left + 2, heading.substr(0, TextWidth));
        for (int i = 0; i < TextRows && first + i < static_cast<int>(lines.size()); ++i)
            screen.write(Top + 2 + i, Left + 2,
                         lines[static_cast<std::size_t>(first + i)].substr(0, TextWidth));
        screen.write(Bottom - 2, Left + 2, prompt.substr(0, TextWidth));
        // The list belongs to a field but is offered on the general page too, as long as a field
        // number is given.
        const bool listed = range.file.listed() && field.number > 0;
        const std::string listKey = keyName(keys_.list);
        std::string choice = "<Esc>=Return";
        if (static_cast<int>(lines.size()) > TextRows) choice += "   <PgDn>/<PgUp>";
        // L works whenever there is a list; the installation's key is named before it if it has a
        // name.
        if (listed) choice += "   " + (listKey.empty() ? "" : listKey + " or ") + "<L>=List";
        screen.write(Bottom - 1, Left + 2, choice.substr(0, TextWidth));
        screen.showCursor(false);

        const std::string key = keyboard.readKey();
        if (key == "1" || key == "2") {
            // Key 2 without a field stays on the general page.
            general = key == "1" || field.number == 0;
            first = 0;
        } else if (key == extendedKey(scan::PgDn)) {
            first += TextRows;
        } else if (key == extendedKey(scan::PgUp)) {
            first -= TextRows;
        } else if (listed && (key == "l" || key == "L" ||
                              (keys_.list != 0 && key == extendedKey(keys_.list)))) {
            // The list draws over this window, so the screen's contents and state are kept first
            // and put back before the result is looked at.
            std::vector<int16_t> under(SavedScreenWords);
            saveScreen(screen, under.data());
            const Screen::Saved rest = screen.save();
            // lookUp reports errors, not whether a value was picked, so a change in text is what
            // shows a pick.
            const std::string before = text;
            const int16_t error = lookUp(screen, keyboard, range, row, text);
            restoreScreen(screen, under.data(), rest);
            if (error != 0) return error;
            if (text != before) break;  // a value picked closes the window too
        } else if (key == "\x1b" || key == "\r") {
            break;
        } else {
            keyboard.bell();
        }
    }
    // Puts back the attribute and the cursor, not the cells the window covered: those are left to
    // the caller.
    screen.setAttribute(normal);
    screen.locate(cursor.row, cursor.column);
    screen.showCursor(cursor.visible);
    return 0;
}

}  // namespace velmo
