// The decoding of terminal input: the sequences of xterm, the vt220 and the Linux console arrive
// as the system's key codes whatever the terminal's description says, an Esc is never read out
// of a longer sequence, and characters arrive in code page 437.
#include "support/terminal/keydecoder.h"

#include <gtest/gtest.h>

#include "support/terminal/console.h"

namespace velmo {
namespace {

std::string key(int scanCode) {
    return extendedKey(scanCode);
}

// Every key the bytes make, the terminal having sent all of them.
std::vector<std::string> keysOf(const KeyDecoder& decoder, std::string_view bytes) {
    std::vector<std::string> keys;
    while (!bytes.empty()) {
        const DecodedKey decoded = decoder.decode(bytes, false);
        EXPECT_GT(decoded.length, 0u);
        if (decoded.length == 0) break;
        if (!decoded.key.empty()) keys.push_back(decoded.key);
        bytes.remove_prefix(decoded.length);
    }
    return keys;
}

TEST(KeyDecoder, TheCommonSequencesOfTheFunctionAndCursorKeys) {
    const struct {
        const char* bytes;
        std::string key;
    } table[] = {
        {"\x1bOP", key(59)},
        {"\x1bOQ", key(60)},
        {"\x1bOR", key(61)},
        {"\x1bOS", key(62)},
        {"\x1b[11~", key(59)},
        {"\x1b[12~", key(60)},
        {"\x1b[13~", key(61)},
        {"\x1b[14~", key(62)},
        {"\x1b[15~", key(63)},
        {"\x1b[17~", key(64)},
        {"\x1b[18~", key(65)},
        {"\x1b[19~", key(66)},
        {"\x1b[20~", key(67)},
        {"\x1b[21~", key(68)},
        {"\x1b[23~", key(133)},
        {"\x1b[24~", key(134)},
        {"\x1b[[A", key(59)},
        {"\x1b[[E", key(63)},
        {"\x1b[A", key(72)},
        {"\x1b[B", key(80)},
        {"\x1b[C", key(77)},
        {"\x1b[D", key(75)},
        {"\x1b[H", key(71)},
        {"\x1b[F", key(79)},
        {"\x1bOA", key(72)},
        {"\x1bOB", key(80)},
        {"\x1bOC", key(77)},
        {"\x1bOD", key(75)},
        {"\x1bOH", key(71)},
        {"\x1bOF", key(79)},
        {"\x1b[1~", key(71)},
        {"\x1b[2~", key(82)},
        {"\x1b[3~", key(83)},
        {"\x1b[4~", key(79)},
        {"\x1b[5~", key(73)},
        {"\x1b[6~", key(81)},
        {"\x1b[7~", key(71)},
        {"\x1b[8~", key(79)},
        {"\x1b[Z", key(15)},
        // xterm's modifiers: Shift, Ctrl and Alt with the function and cursor keys.
        {"\x1b[1;2P", key(84)},
        {"\x1b[20;2~", key(92)},
        {"\x1b[21;5~", key(103)},
        {"\x1b[15;3~", key(108)},
        {"\x1b[24;2~", key(136)},
        {"\x1bO2Q", key(85)},
        {"\x1b[1;5D", key(115)},
        {"\x1b[1;5C", key(116)},
        {"\x1b[1;2A", key(72)},
        {"\x1b[5;5~", key(132)},
        {"\x1b[3;3~", key(163)},
        // Enter and the keypad in application mode.
        {"\x1bOM", "\r"},
        {"\x1bOp", "0"},
        {"\x1bOy", "9"},
        {"\x1bOk", "+"},
    };
    const KeyDecoder decoder(true);
    for (const auto& row : table) {
        const std::string_view bytes = row.bytes;
        EXPECT_EQ(decoder.decode(bytes, true), (DecodedKey{bytes.size(), row.key}))
            << testing::PrintToString(row.bytes);
    }
}

TEST(KeyDecoder, AnEscIsOnlyAnEscOnItsOwn) {
    const KeyDecoder decoder(true);
    // While the terminal may still be sending, an Esc or a sequence begun waits for the rest.
    for (const char* start : {"\x1b", "\x1b[", "\x1bO", "\x1b[2", "\x1b[20", "\x1b[1;5", "\x1b[["})
        EXPECT_EQ(decoder.decode(start, true), DecodedKey{}) << testing::PrintToString(start);
    // The Esc delay past: an Esc alone is the Esc key; a sequence cut short is dropped whole.
    EXPECT_EQ(decoder.decode("\x1b", false), (DecodedKey{1, "\x1b"}));
    for (std::string_view cut : {"\x1b[", "\x1bO", "\x1b[20", "\x1b[1;5"})
        EXPECT_EQ(decoder.decode(cut, false), (DecodedKey{cut.size(), ""}));
    // Esc followed by a key that starts no sequence: two keys, as typed ahead.
    EXPECT_EQ(keysOf(decoder, "\x1b\x1b"), (std::vector<std::string>{"\x1b", "\x1b"}));
    EXPECT_EQ(keysOf(decoder, "\x1by"), (std::vector<std::string>{"\x1b", "y"}));
    EXPECT_EQ(keysOf(decoder, "\x1b\x1b[20~"), (std::vector<std::string>{"\x1b", key(67)}));
    EXPECT_EQ(keysOf(decoder, "\x1b[20~\x1bOP\r"),
              (std::vector<std::string>{key(67), key(59), "\r"}));
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWholeAndNeverBecomeKeys) {
    const KeyDecoder decoder(true);
    for (std::string_view unknown :
         {"\x1b[99~", "\x1b[J", "\x1b[?1;2c", "\x1b[ q", "\x1bOz", "\x1b[[Z", "\x1b[200~"})
        EXPECT_EQ(decoder.decode(unknown, false), (DecodedKey{unknown.size(), ""}))
            << testing::PrintToString(std::string(unknown));
    // A byte that cannot belong to a sequence ends it and is read on its own.
    EXPECT_EQ(keysOf(decoder, "\x1b[2\ra"), (std::vector<std::string>{"\r", "a"}));
    EXPECT_EQ(keysOf(decoder, "\x1bO\x1b[A"), (std::vector<std::string>{key(72)}));
    EXPECT_EQ(keysOf(decoder, "\x1b[99~x"), (std::vector<std::string>{"x"}));
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
    KeyDecoder decoder(true);
    decoder.addSequence("\x1b[23~", key(84));  // rxvt's Shift-F1, xterm's F11
    decoder.addSequence("\x1b[[Ax", key(60));
    decoder.addSequence("\x08", "ignored: only escape sequences are taken");
    EXPECT_EQ(decoder.decode("\x1b[23~", true), (DecodedKey{5, key(84)}));
    EXPECT_EQ(decoder.decode("\x1b[[A", true), DecodedKey{});
    EXPECT_EQ(decoder.decode("\x1b[[Ax", true), (DecodedKey{5, key(60)}));
    EXPECT_EQ(decoder.decode("\x1b[[A", false), (DecodedKey{4, key(59)}));
    EXPECT_EQ(decoder.decode("\x08", true), (DecodedKey{1, "\b"}));
}

TEST(KeyDecoder, ControlKeysAndCharacters) {
    using Keys = std::vector<std::string>;
    const KeyDecoder utf8(true), latin1(false);
    const struct {
        const char* bytes;
        Keys utf8, latin1;
    } table[] = {
        {"\r", {"\r"}, {"\r"}},
        {"\n", {"\r"}, {"\r"}},
        {"\x7f", {"\b"}, {"\b"}},
        {"\b", {"\b"}, {"\b"}},
        {"\t", {"\t"}, {"\t"}},
        {"\x01", {"\x01"}, {"\x01"}},
        {"a", {"a"}, {"a"}},
        {"\xc3\xbc", {"\x81"}, {"\xac"}},        // ü; in ISO 8859-1 A-tilde and 1/4
        {"\xe2\x94\x80", {"\xc4"}, {"\x83"}},    // the horizontal line; a-circumflex
        {"\xe2\x82\xac", {}, {"\x83", "\xaa"}},  // the euro sign, not in code page 437
        {"\xfc", {}, {"\x81"}},                  // not UTF-8; u-umlaut
        {"\xc3", {}, {}},
    };
    for (const auto& row : table) {
        EXPECT_EQ(keysOf(utf8, row.bytes), row.utf8) << testing::PrintToString(row.bytes);
        EXPECT_EQ(keysOf(latin1, row.bytes), row.latin1) << testing::PrintToString(row.bytes);
    }
    // A UTF-8 character cut short waits for its rest; another key after it drops it.
    EXPECT_EQ(utf8.decode("\xe2\x94", true), DecodedKey{});
    EXPECT_EQ(utf8.decode("\xe2\x94", false), (DecodedKey{2, ""}));
    EXPECT_EQ(keysOf(utf8, "\xe2\x94q"), (std::vector<std::string>{"q"}));
    EXPECT_EQ(utf8.decode(std::string_view("\0", 1), true), (DecodedKey{1, ""}));
}

}  // namespace
}  // namespace velmo
