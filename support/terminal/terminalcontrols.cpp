// The terminal's control sequences from its terminfo description.
#include "support/terminal/terminalcontrols.h"

#include <curses.h>
#include <term.h>

// The terminal library names its capabilities by macros; these are members here.
#undef bell
#undef clear
#undef columns
#undef lines

namespace velmo {
namespace {

// Where tputs puts what it would send.
std::string* sent = nullptr;

// tputs hands over one character at a time and has no argument for a destination, so the bytes go
// through the shared pointer, which must be set while tputs runs.
int keep(int c) {
    sent->push_back(static_cast<char>(c));
    return c;
}

// A sequence with its padding applied, as the terminal is to receive it.
std::string padded(const char* sequence) {
    std::string text;
    if (sequence == nullptr || *sequence == '\0') return text;
    sent = &text;
    // The 1 is the number of lines affected, by which tputs scales padding that is proportional to
    // them.
    tputs(sequence, 1, keep);
    sent = nullptr;
    return text;
}

bool flag(const char* name) {
    // tigetflag gives -1 for a name that is no boolean capability and 0 for an absent one; both
    // count as false.
    return tigetflag(name) > 0;
}

int number(const char* name) {
    const int value = tigetnum(name);
    return value < 0 ? 0 : value;
}

// The ANSI colour numbers in the DOS numbering of setf and setb: red and blue, and yellow and
// cyan, change places.
int dosColour(int colour) {
    // The low three bits pick the hue and bit 3 is carried over: 12 has hue 4, which becomes 1,
    // and with the 8 put back gives 9.
    constexpr int Swapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return Swapped[colour & 7] | (colour & 8);
}

}  // namespace

std::string TerminalControls::capability(const char* name) {
    const char* text = tigetstr(name);
    // tigetstr answers null for an absent capability and the pointer value -1 for a name that is
    // no string capability; neither may be read as text.
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return {};
    return text;
}

TerminalControls::~TerminalControls() {
    if (description_ == nullptr) return;
    // The library must not keep pointing at a description that is about to be freed.
    if (cur_term == description_) set_curterm(nullptr);
    del_curterm(description_);
}

void TerminalControls::select() const {
    if (cur_term != description_) set_curterm(description_);
}

bool TerminalControls::load(int fd, const char* type) {
    int error = 0;
    // An object takes one description in its lifetime; a second call fails and leaves the first in
    // place.
    if (description_ != nullptr) return false;
    // A description the library has already is kept by its owner; the new one is this one's.
    TERMINAL* const before = cur_term;
    // With an error pointer given, setupterm returns its failure instead of ending the program.
    if (setupterm(type, fd, &error) != OK) {
        set_curterm(before);
        return false;
    }
    // From here the destructor frees the description, also when the load fails below for want of
    // cursor addressing.
    description_ = cur_term;
    cursorAddress_ = capability("cup");
    if (cursorAddress_.empty()) return false;
    columnAddress_ = capability("hpa");
    eraseCharacters_ = capability("ech");
    scrollRegion_ = capability("csr");
    setForeground_ = capability("setaf");
    setBackground_ = capability("setab");
    // Both formats are replaced together, since one flag decides the numbering for foreground and
    // background alike.
    if (setForeground_.empty() || setBackground_.empty()) {
        setForeground_ = capability("setf");
        setBackground_ = capability("setb");
        dosColours_ = true;
    }
    colours = setForeground_.empty() || setBackground_.empty() ? 0 : number("colors");
    lines = number("lines");
    columns = number("cols");
    autoMargin = flag("am");
    eatsNewlineGlitch = flag("xenl");
    backColourErase = flag("bce");
    moveInStandout = flag("msgr");
    // Only sequences without parameters are padded here; the formats stay raw, because tiparm must
    // fill them in before tputs sees them.
    const auto take = [](const char* name) { return padded(capability(name).c_str()); };
    clear = take("clear");
    clearToEnd = take("el");
    attributesOff = take("sgr0");
    originalColours = take("op");
    bold = take("bold");
    blink = take("blink");
    reverse = take("rev");
    underline = take("smul");
    alternateEnable = take("enacs");
    alternateOn = take("smacs");
    alternateOff = take("rmacs");
    autoMarginOff = take("rmam");
    autoMarginOn = take("smam");
    insertOff = take("rmir");
    cursorHidden = take("civis");
    cursorNormal = take("cnorm");
    cursorVisible = take("cvvis");
    carriageReturn = take("cr");
    cursorLeft = take("cub1");
    bell = take("bel");
    if (bell.empty()) bell = take("flash");
    enterScreen = take("smcup");
    leaveScreen = take("rmcup");
    keypadOff = take("rmkx");
    metaOn = take("smm");
    // The pairs are a table to look up, not something to send, so they get no padding.
    alternatePairs = alternateOn.empty() ? std::string() : capability("acsc");
    return true;
}

std::string TerminalControls::moveTo(int row, int column) const {
    select();
    return padded(tiparm(cursorAddress_.c_str(), row, column));
}

std::string TerminalControls::columnTo(int column) const {
    select();
    // An empty result tells ScreenWriter::place that this way of moving does not exist.
    return columnAddress_.empty() ? std::string() : padded(tiparm(columnAddress_.c_str(), column));
}

std::string TerminalControls::eraseCharacters(int count) const {
    select();
    return eraseCharacters_.empty() ? std::string()
                                    : padded(tiparm(eraseCharacters_.c_str(), count));
}

std::string TerminalControls::foreground(int colour) const {
    select();
    return padded(tiparm(setForeground_.c_str(), dosColours_ ? dosColour(colour) : colour));
}

std::string TerminalControls::background(int colour) const {
    select();
    return padded(tiparm(setBackground_.c_str(), dosColours_ ? dosColour(colour) : colour));
}

std::string TerminalControls::wholeScrollRegion(int rows) const {
    select();
    // The region is given by its first and last row, counted from 0: 25 rows give 0 and 24.
    return scrollRegion_.empty() ? std::string()
                                 : padded(tiparm(scrollRegion_.c_str(), 0, rows - 1));
}

}  // namespace velmo
