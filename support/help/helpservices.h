// The help services of the data-entry screens: the help start, the one-line field hint, the
// help window (general information, or the rules and text of a field) and the look-up list of
// the values of a field. They draw into the screen and read keys through the keyboard given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/fields/lineeditor.h"
#include "support/help/helpfile.h"
#include "support/help/keynames.h"
#include "support/terminal/screen.h"

namespace velmo {

// The listed file of a look-up, as open in the record service: its two handles (both 0: no
// list) and, when known, the number of its record buffer and the place of the name in its
// records (position from 1 and width), which the list shows beside each value (number or width
// 0: the values only).
struct LookUpFile {
    int16_t StateHandle = 0;
    int16_t OpenHandle = 0;
    int16_t DataFileNumber = 0;
    int NameStart = 0;
    int NameWidth = 0;
    bool listed() const { return StateHandle != 0 || OpenHandle != 0; }
};

// The values of a look-up: the keys of the listed file that begin with the prefix, from the
// part after it that is not below `low` to the one not above `high` (empty: no limit).
struct LookUpRange {
    LookUpFile file;
    std::string prefix, low, high;
};

// The rules of a field as the help window shows them.
struct FieldRules {
    int number = 0;
    bool required = false;
    int type = 1;
    int length = 1;
    int decimals = 0;
    std::string defaultValue;
    std::string minimum, maximum;  // maximum of code 255: none
    std::string allowed;           // prepared: each value followed by code 0
};

struct HelpColours {
    int foreground = 15, background = 1;  // the window
    int highlightForeground = 0, highlightBackground = 7;
};

class HelpServices {
  public:
    // The help start: the help text of the program, or nothing when it has no help; the
    // installation's keys, which the texts and the window name; and the notice of a help file
    // that was refused, which takes the place of its texts in the window.
    void start(const std::optional<HelpText>& text, const HelpKeys& keys = {},
               const std::string& notice = {}) {
        keys_ = keys;
        text_ = text ? std::optional<HelpText>(withKeyNames(*text, keys)) : std::nullopt;
        notice_ = notice;
    }
    bool available() const { return text_.has_value(); }

    // Shows the hint of the field on row 25, or blanks the row when it has none.
    void fieldHint(Screen& screen, bool hintOff, int field) const;

    // The help window: opens on general information when `commandLevel`, else on the field's
    // rules and text; 1 and 2 choose (as the prompt says), PgDn and PgUp scroll, L or the list
    // key opens the look-up list when there is one, Esc or Enter closes, and so does a value
    // picked from the list. Gives the error number of a look-up that failed (0: none); text
    // takes a picked value.
    int16_t helpWindow(Screen& screen, EditorKeyboard& keyboard, const std::string& title,
                       const std::string& prompt, const FieldRules& field, bool commandLevel,
                       const LookUpRange& range, int row, std::string& text) const;

    // The look-up list below or above the field's row, each value with its name: Up and Down
    // move, PgDn and PgUp page, Home and End go to the first and last value; what is typed goes
    // to the first value that begins with it (Bksp takes back a character); Enter takes the
    // highlighted value into text (cut or filled to its length), Esc leaves. The list opens at
    // the first value that begins with the field's text. Gives the error number of a read that
    // failed (0: none).
    int16_t lookUp(Screen& screen, EditorKeyboard& keyboard, const LookUpRange& range, int row,
                   std::string& text) const;

    HelpColours colours;

  private:
    std::optional<HelpText> text_;
    HelpKeys keys_;
    std::string notice_;
};

}  // namespace velmo
