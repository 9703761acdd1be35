// Fuzz target: help files, read as a data-entry program reads its own and shown as its help
// window and field hints show them. Any bytes give a help text or none; every page of every
// section is drawn.
#include "support/help/helpfile.h"

#include "support/help/helpservices.h"
#include "support/terminal/console.h"
#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

namespace {

// Pages down through the window until a page shows nothing new, turns to the other section
// with 2 and pages through it too, then closes with Esc.
class PagingKeyboard : public EditorKeyboard {
  public:
    explicit PagingKeyboard(const Screen& screen) : screen_(screen) {}
    std::string readKey() override {
        const bool moved = screen_.cells() != last_;
        last_ = screen_.cells();
        if (moved) return extendedKey(scan::PgDn);
        fuzz::require(++sections_ <= 2, "the help window closes on Esc");
        return sections_ == 1 ? "2" : "\x1b";
    }
    void bell() override {}

  private:
    const Screen& screen_;
    Screen::Cells last_{};
    int sections_ = 0;
};

// The window on one field (0: general information only).
void showWindow(const HelpServices& help, int field) {
    Screen screen;
    FieldRules rules;
    rules.number = field;
    rules.maximum = "\xFF";
    PagingKeyboard keyboard(screen);
    std::string value;
    help.helpWindow(screen, keyboard, "FUZZ", "Press 1 or 2", rules, false, LookUpRange{}, 10,
                    value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratchFile("FUZZ.HLP", fuzz::textOf(data, size));
    const HelpFile file = readHelpFile(path);
    if (!file.text) return 0;
    HelpServices help;
    // The keys that the texts name, as an installation gives them: F1 for help, F2 for the list
    // and Alt-F1 for the calculator.
    help.start(file.text, HelpKeys{59, 60, 104}, file.notice);
    showWindow(help, 0);
    for (const auto& [field, lines] : file.text->fields) showWindow(help, field);
    for (const auto& [field, hint] : file.text->hints) {
        Screen screen;
        help.fieldHint(screen, false, field);
    }
    return 0;
}
