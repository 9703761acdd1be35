// Terminal input to the system's keys: escape sequences (CSI "Esc [" and SS3 "Esc O"), control
// keys and characters.
#include "support/terminal/keydecoder.h"

#include <optional>

#include "support/terminal/console.h"
#include "support/terminal/cp437.h"

namespace velmo {
namespace {

constexpr char Esc = '\x1b';

// The scan codes of a key alone and with Shift, Ctrl and Alt (as the PC keyboard gives them;
// Shift leaves the cursor keys as they are).
struct ScanCodes {
    int plain, shift, ctrl, alt;
};

constexpr ScanCodes functionKey(int number) {
    return number <= 10 ? ScanCodes{scan::F1 + number - 1, 84 + number - 1, 94 + number - 1,
                                    104 + number - 1}
                        : ScanCodes{133 + number - 11, 135 + number - 11, 137 + number - 11,
                                    139 + number - 11};
}

constexpr ScanCodes Home{scan::Home, scan::Home, 119, 151}, Up{scan::Up, scan::Up, 141, 152},
    PgUp{scan::PgUp, scan::PgUp, 132, 153}, Left{scan::Left, scan::Left, 115, 155},
    Right{scan::Right, scan::Right, 116, 157}, End{scan::End, scan::End, 117, 159},
    Down{scan::Down, scan::Down, 145, 160}, PgDn{scan::PgDn, scan::PgDn, 118, 161},
    Ins{scan::Ins, scan::Ins, 146, 162}, Del{scan::Del, scan::Del, 147, 163};

// The key of a scan code under the xterm modifier parameter (1 none, then 1 + a sum of Shift 1,
// Alt 2, Ctrl 4); Alt goes before Ctrl and Ctrl before Shift, as on the PC.
std::string withModifier(const ScanCodes& codes, int modifier) {
    const int held = modifier > 1 ? modifier - 1 : 0;
    if (held & 2) return extendedKey(codes.alt);
    if (held & 4) return extendedKey(codes.ctrl);
    if (held & 1) return extendedKey(codes.shift);
    return extendedKey(codes.plain);
}

// The key of a final letter shared by CSI and SS3: the cursor keys, Home, End and F1-F4.
std::optional<ScanCodes> letterKey(char final) {
    switch (final) {
        case 'A':
            return Up;
        case 'B':
            return Down;
        case 'C':
            return Right;
        case 'D':
            return Left;
        case 'H':
            return Home;
        case 'F':
            return End;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return functionKey(final - 'P' + 1);
        default:
            return std::nullopt;
    }
}

// The key of "Esc [ n ~" (vt220 and xterm numbering).
std::optional<ScanCodes> tildeKey(int number) {
    switch (number) {
        case 1:
        case 7:
            return Home;
        case 2:
            return Ins;
        case 3:
            return Del;
        case 4:
        case 8:
            return End;
        case 5:
            return PgUp;
        case 6:
            return PgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return functionKey(number - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return functionKey(number - 11);
        case 23:
        case 24:
            return functionKey(number - 12);
        default:
            return std::nullopt;
    }
}

// The numbers of a CSI parameter text ("15;2"); a missing number is 0.
std::vector<int> parameters(std::string_view text) {
    std::vector<int> numbers{0};
    for (char c : text) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9' && numbers.back() < 10000) {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

// The key of a whole CSI sequence, "" when it is none the system knows.
std::string csiKey(std::string_view parameterText, char final) {
    const std::vector<int> numbers = parameters(parameterText);
    const int modifier = numbers.size() > 1 ? numbers[1] : 1;
    if (final == '~') {
        const auto codes = tildeKey(numbers[0]);
        return codes ? withModifier(*codes, modifier) : "";
    }
    if (final == 'Z') return extendedKey(scan::BackTab);
    const auto codes = letterKey(final);
    return codes ? withModifier(*codes, modifier) : "";
}

// The key of "Esc O" and its final character: the SS3 keys and the keypad in application mode.
std::string ss3Key(int modifier, char final) {
    if (final == 'M') return "\r";
    if (final >= 'j' && final <= 'y') return std::string(1, "*+,-./0123456789"[final - 'j']);
    const auto codes = letterKey(final);
    return codes ? withModifier(*codes, modifier) : "";
}

bool isParameter(char c) {
    return c >= 0x30 && c <= 0x3f;
}
bool isIntermediate(char c) {
    return c >= 0x20 && c <= 0x2f;
}
bool isFinal(char c) {
    return c >= 0x40 && c <= 0x7e;
}

// An escape sequence at the front of bytes (which start with Esc and another byte).
DecodedKey decodeSequence(std::string_view bytes, bool moreMayFollow) {
    const DecodedKey incomplete = moreMayFollow ? DecodedKey{} : DecodedKey{bytes.size(), ""};
    std::size_t at = 2;
    if (bytes[1] == 'O') {
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') ++at;
        if (at == bytes.size()) return incomplete;
        if (!isFinal(bytes[at])) return {at, ""};
        const int modifier = at > 2 ? parameters(bytes.substr(2, at - 2))[0] : 1;
        return {at + 1, ss3Key(modifier, bytes[at])};
    }
    // The Linux console's F1-F5: "Esc [ [ A" to "Esc [ [ E".
    if (bytes.size() > 2 && bytes[2] == '[') {
        if (bytes.size() == 3) return incomplete;
        const char final = bytes[3];
        return {4, final >= 'A' && final <= 'E' ? extendedKey(scan::F1 + final - 'A') : ""};
    }
    while (at < bytes.size() && isParameter(bytes[at])) ++at;
    const std::size_t parametersEnd = at;
    while (at < bytes.size() && isIntermediate(bytes[at])) ++at;
    if (at == bytes.size()) return incomplete;
    // A byte that cannot stand in a sequence ends it unread: that byte is a key of its own.
    if (!isFinal(bytes[at])) return {at, ""};
    if (parametersEnd != at) return {at + 1, ""};
    return {at + 1, csiKey(bytes.substr(2, parametersEnd - 2), bytes[at])};
}

// The number of bytes of the UTF-8 character that starts with lead, 0 when none does.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

std::string cp437Key(char32_t character) {
    const auto byte = unicodeToCp437(character);
    return byte && *byte != 0 ? std::string(1, static_cast<char>(*byte)) : std::string();
}

}  // namespace

void KeyDecoder::addSequence(std::string sequence, std::string key) {
    if (sequence.size() > 1 && sequence[0] == Esc)
        own_.emplace_back(std::move(sequence), std::move(key));
}

DecodedKey KeyDecoder::decode(std::string_view bytes, bool moreMayFollow) const {
    if (bytes[0] != Esc) return decodeCharacter(bytes, moreMayFollow);
    bool awaitingOwn = false;
    for (const auto& [sequence, key] : own_) {
        if (bytes.starts_with(sequence)) return {sequence.size(), key};
        awaitingOwn = awaitingOwn || std::string_view(sequence).starts_with(bytes);
    }
    if (awaitingOwn && moreMayFollow) return {};
    if (bytes.size() == 1) return moreMayFollow ? DecodedKey{} : DecodedKey{1, "\x1b"};
    // Esc and then anything but the start of a sequence: the operator pressed Esc, then a key.
    if (bytes[1] != '[' && bytes[1] != 'O') return {1, "\x1b"};
    return decodeSequence(bytes, moreMayFollow);
}

DecodedKey KeyDecoder::decodeCharacter(std::string_view bytes, bool moreMayFollow) const {
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    switch (first) {
        case '\r':
        case '\n':
            return {1, "\r"};
        case 0x7f:
        case '\b':
            return {1, "\b"};
        case 0:
            return {1, ""};
        default:
            break;
    }
    if (first < 0x80 || !utf8_) return {1, cp437Key(first)};
    const std::size_t length = utf8Length(first);
    if (length == 0) return {1, ""};
    std::size_t present = 1;
    while (present < length && present < bytes.size() &&
           (static_cast<unsigned char>(bytes[present]) & 0xc0) == 0x80)
        ++present;
    if (present < length) {
        // Cut short: wait for the rest, or drop what came when another key follows.
        if (present == bytes.size() && moreMayFollow) return {};
        return {present, ""};
    }
    std::size_t position = 0;
    const auto character = decodeUtf8(bytes.substr(0, length), position);
    return {length, character ? cp437Key(*character) : ""};
}

}  // namespace velmo
