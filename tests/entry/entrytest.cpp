// Keys by name for the engine's tests.
#include "entrytest.h"

#include "support/terminal/keyscript.h"

namespace velmo {

// Turns each word into one key if it has a name, otherwise into one key per character: "ab" gives
// "a" and "b". AltF1 is looked up separately by its code, 104.
std::vector<std::string> keysOf(const std::vector<std::string>& words) {
    std::vector<std::string> keys;
    for (const std::string& word : words) {
        if (std::string key = word == "AltF1" ? extendedKey(104) : namedKey(word); !key.empty()) {
            keys.push_back(key);
        } else {
            for (char c : word) keys.push_back(std::string(1, c));
        }
    }
    return keys;
}

}  // namespace velmo
