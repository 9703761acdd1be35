// Key scripts of the headless terminal: the keys, pauses, clock moves, snapshots and meeting
// points that drive a program (or a chain of programs) without a person at the keyboard.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct ScriptToken {
    enum class Kind { Key, Idle, Tick, Snap, Post, Await };
    Kind kind = Kind::Key;
    std::string key;          // Key: what the read returns (one character, or code 0 + scan code)
    bool typedAhead = false;  // Key: delivered to reads that do not wait too
    long long seconds = 0;    // Tick
    std::string name;         // Snap, Post, Await
    bool operator==(const ScriptToken&) const = default;
};

// A script that cannot be read: the message names the file, the line and the token.
class KeyScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The largest N of "idle N" (one token each; beyond it a script is surely mistyped).
constexpr long long MaxIdleCount = 100000;
// The most tokens a script gives (each key, each character of a text, each moment of an idle):
// a script of a few kilobytes could otherwise ask for more moments than the memory holds.
constexpr std::size_t MaxScriptTokens = 1000000;

// What a key name of the scripts ("F9", "Esc", "PgDn", ...) stands for: one character, or code
// 0 and the scan code; empty when the word names no key.
std::string namedKey(std::string_view name);

// Parses a script; "text" and "idle N" come out as one token per character and per moment.
std::vector<ScriptToken> parseKeyScript(std::string_view text, const std::string& fileName);
std::vector<ScriptToken> loadKeyScript(const std::string& path);

}  // namespace velmo
