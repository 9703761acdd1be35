// Keys by name for the engine's tests.
#include "entrytest.h"

#include <map>

namespace velmo {

std::vector<std::string> keysOf(const std::vector<std::string>& words) {
    static const std::map<std::string, std::string> named = {
        {"F1", extendedKey(59)},
        {"F2", extendedKey(60)},
        {"F4", extendedKey(62)},
        {"F9", extendedKey(67)},
        {"F10", extendedKey(68)},
        {"Esc", "\x1b"},
        {"Enter", "\r"},
        {"Tab", "\t"},
        {"Bksp", "\b"},
        {"BackTab", extendedKey(scan::BackTab)},
        {"Up", extendedKey(scan::Up)},
        {"Down", extendedKey(scan::Down)},
        {"Left", extendedKey(scan::Left)},
        {"Right", extendedKey(scan::Right)},
        {"Home", extendedKey(scan::Home)},
        {"End", extendedKey(scan::End)},
        {"PgUp", extendedKey(scan::PgUp)},
        {"PgDn", extendedKey(scan::PgDn)},
        {"Ins", extendedKey(scan::Ins)},
        {"Del", extendedKey(scan::Del)},
        {"AltF1", extendedKey(104)},
    };
    std::vector<std::string> keys;
    for (const std::string& word : words) {
        if (const auto key = named.find(word); key != named.end()) {
            keys.push_back(key->second);
        } else {
            for (char c : word) keys.push_back(std::string(1, c));
        }
    }
    return keys;
}

}  // namespace velmo
