// The bytes a terminal sends for a key, turned into the key as the system reads it: the escape
// sequences of the function, cursor and editing keys that xterm, the vt220 and the Linux console
// send (whatever the terminal's description says), the sequences that description adds, Enter,
// Backspace and the other control keys, and characters in UTF-8 or a single-byte code. A pure
// function of the bytes, so that it is tested without a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

struct DecodedKey {
    // Bytes taken from the front; 0 when they are the start of a longer key still coming.
    std::size_t length = 0;
    // The system's key text; "" when the bytes taken make no key the system knows.
    std::string key;
    bool operator==(const DecodedKey&) const = default;
};

class KeyDecoder {
  public:
    // utf8: characters come as UTF-8; otherwise as one byte each (ISO 8859-1).
    explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

    // A sequence that this terminal sends for a key (from its description); it is recognised
    // before the common ones.
    void addSequence(std::string sequence, std::string key);

    // The first key of bytes (not empty). moreMayFollow: the terminal may still be sending the
    // rest of a key; once it is false (the Esc delay has passed), an Esc on its own is the Esc
    // key and an escape sequence cut short is dropped whole, never read as Esc and characters.
    DecodedKey decode(std::string_view bytes, bool moreMayFollow) const;

  private:
    DecodedKey decodeCharacter(std::string_view bytes, bool moreMayFollow) const;

    bool utf8_;
    std::vector<std::pair<std::string, std::string>> own_;
};

}  // namespace velmo
