// The key script reader: every kind of token, and the errors a mistyped script gets.
#include "support/terminal/keyscript.h"

#include <gtest/gtest.h>

#include "support/terminal/console.h"

namespace velmo {
namespace {

using Kind = ScriptToken::Kind;

// Leaves kind as ScriptToken sets it by default, so these expectations hold only while that
// default is the kind the parser gives a key.
ScriptToken key(std::string text, bool typedAhead = false) {
    ScriptToken t;
    t.key = std::move(text);
    t.typedAhead = typedAhead;
    return t;
}

// Covers the tokens that are not keys. Idle passes neither name nor seconds, Tick only seconds,
// Snap, Post and Await only a name; a field not passed stays empty or 0 and is still part of what
// is expected.
ScriptToken directive(Kind kind, std::string name = {}, long long seconds = 0) {
    ScriptToken t;
    t.kind = kind;
    t.name = std::move(name);
    t.seconds = seconds;
    return t;
}

struct ParseCase {
    const char* script;
    std::vector<ScriptToken> tokens;
};

TEST(KeyScript, ReadsEveryKindOfToken) {
    const ScriptToken idle = directive(Kind::Idle);
    // A bare number straight after idle is its count, not a key: "idle 3 5" gives three idle
    // tokens and then the key 5. Quotes keep a digit a key, so "idle \"5\"" is one idle moment and
    // the key 5.
    const ParseCase cases[] = {
        {"", {}},
        {"  # only a comment\n\n", {}},
        {"F1 F10 Esc Enter Tab BackTab Bksp",
         {key(extendedKey(59)), key(extendedKey(68)), key("\x1b"), key("\r"), key("\t"),
          key(extendedKey(15)), key("\b")}},
        {"Up Down Left Right Home End PgUp PgDn Ins Del",
         {key(extendedKey(72)), key(extendedKey(80)), key(extendedKey(75)), key(extendedKey(77)),
          key(extendedKey(71)), key(extendedKey(79)), key(extendedKey(73)), key(extendedKey(81)),
          key(extendedKey(82)), key(extendedKey(83))}},
        {"a 1 ? !", {key("a"), key("1"), key("?"), key("!")}},
        {"\"ab c\"", {key("a"), key("b"), key(" "), key("c")}},
        {"\"#\" x # not a key", {key("#"), key("x")}},
        {"F1# right after a key", {key(extendedKey(59))}},
        {"!Esc !F10 !x !\"ok\"",
         {key("\x1b", true), key(extendedKey(68), true), key("x", true), key("o", true),
          key("k", true)}},
        {"\"\xc3\xa9\" \xc3\x87", {key("\x82"), key("\x80")}},  // é and Ç in code page 437
        {"idle", {idle}},
        {"idle 3 5", {idle, idle, idle, key("5")}},
        {"idle \"5\"", {idle, key("5")}},
        {"tick 90 tick 0", {directive(Kind::Tick, {}, 90), directive(Kind::Tick, {}, 0)}},
        {"snap FIRST snap \"after the add\"",
         {directive(Kind::Snap, "FIRST"), directive(Kind::Snap, "after the add")}},
        {"post ready-1 await station_2.done",
         {directive(Kind::Post, "ready-1"), directive(Kind::Await, "station_2.done")}},
    };
    for (const ParseCase& c : cases) {
        // The second argument is only the name that error messages begin with; the script itself
        // is passed as text, so no file is needed here.
        EXPECT_EQ(parseKeyScript(c.script, "keys.txt"), c.tokens) << c.script;
    }
}

struct ErrorCase {
    const char* script;
    const char* message;
};

// Ten lines of the most moments one idle gives: the most a script holds.
std::string mostTokens() {
    std::string script;
    for (int line = 0; line < 10; ++line) script += "idle 100000\n";
    return script;
}

TEST(KeyScript, NamesFileLineAndTokenOfAnError) {
    const std::string past = mostTokens() + "x", textPast = mostTokens() + "\"ab\"",
                      idlePast = "F1\n" + mostTokens();
    const ErrorCase cases[] = {
        {"F1\n  Escape", "keys.txt:2: unknown token 'Escape'"},
        {"f1", "keys.txt:1: unknown token 'f1'"},
        {"F11", "keys.txt:1: unknown token 'F11'"},
        {"!idle", "keys.txt:1: unknown token 'idle'"},
        {"\"open", "keys.txt:1: text without its closing '\"'"},
        {"\"two\nlines\"", "keys.txt:1: text without its closing '\"'"},
        {"\"ab\"c", "keys.txt:1: a blank must follow the closing '\"' of \"ab\""},
        {"tick", "keys.txt:1: 'tick' needs a number of seconds"},
        {"tick x", "keys.txt:1: 'x' is not a number from 0 to 3162240000"},
        {"tick -1", "keys.txt:1: '-1' is not a number from 0 to 3162240000"},
        {"idle 0", "keys.txt:1: '0' is not a number from 1 to 100000"},
        {"idle 100001", "keys.txt:1: '100001' is not a number from 1 to 100000"},
        {"snap", "keys.txt:1: 'snap' needs a name"},
        {"post ../x",
         "keys.txt:1: 'post' needs a name of letters, digits, '.', '_' or '-' "
         "(not starting with '.')"},
        {"await .hidden",
         "keys.txt:1: 'await' needs a name of letters, digits, '.', '_' or '-' "
         "(not starting with '.')"},
        {"\"\xe2\x82\xac\"",
         "keys.txt:1: '\xe2\x82\xac' has a character that code page 437 "
         "does not have"},
        {"\xff", "keys.txt:1: '\xff' is not UTF-8 text"},
        {past.c_str(), "keys.txt:11: the script holds more than 1000000 keys and moments"},
        {textPast.c_str(), "keys.txt:11: the script holds more than 1000000 keys and moments"},
        {idlePast.c_str(), "keys.txt:11: the script holds more than 1000000 keys and moments"},
    };
    for (const ErrorCase& c : cases) {
        try {
            parseKeyScript(c.script, "keys.txt");
            // Reached only when the parser did not throw. It records the failure without leaving
            // the test, so the remaining scripts are still tried.
            ADD_FAILURE() << "no error for: " << c.script;
        } catch (const KeyScriptError& error) {
            // Made a std::string so that the texts are compared; two char pointers would be
            // compared by address.
            EXPECT_EQ(std::string(error.what()), c.message) << c.script;
        }
    }
}

TEST(KeyScript, HoldsTheMostKeysAndMoments) {
    // The other side of the limit: exactly the maximum is accepted, and one token more is an
    // error. The size counts idle moments after they are spread out, not the ten words in the
    // script.
    EXPECT_EQ(parseKeyScript(mostTokens(), "keys.txt").size(), MaxScriptTokens);
}

TEST(KeyScript, MissingFileIsAnError) {
    // A file that cannot be found gives the same exception type as a mistyped script, so one catch
    // serves for both.
    EXPECT_THROW(loadKeyScript("/nonexistent/keys.txt"), KeyScriptError);
}

}  // namespace
}  // namespace velmo
