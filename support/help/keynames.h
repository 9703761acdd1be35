// The keys that the help texts name: the installation chooses the entry screens' keys of help,
// of the list of values and of the calculator, and a help file names them by their part
// ("<help key>", "<list key>", "<calculator key>"), so that every installation's texts name its
// own keys.
#pragma once

#include <string>

#include "support/help/helpfile.h"

namespace velmo {

// Scan codes of the keys (0: the installation gives none for that part).
struct HelpKeys {
    int help = 0;
    int list = 0;
    int calculator = 0;
};

// "<F1>" for the scan code of F1, "<Shift-F1>", "<Ctrl-F1>", "<Alt-F1>", "<F11>" ...; empty for a
// code of no function key.
std::string keyName(int scanCode);

// The text with each key's part replaced by the key's name, or by "the help key", "the list key"
// or "the calculator key" where the key has no name.
std::string withKeyNames(std::string text, const HelpKeys& keys);
HelpText withKeyNames(HelpText help, const HelpKeys& keys);

}  // namespace velmo
