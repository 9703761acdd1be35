// Code page 437, the character set of the screen cells, and its Unicode form: the terminal shows
// cells through it and headless snapshots are written with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The Unicode character a code page 437 byte shows as (code 0 shows as a blank).
char32_t cp437ToUnicode(unsigned char byte);
// The code page 437 byte of a Unicode character, if the code page has it.
std::optional<unsigned char> unicodeToCp437(char32_t character);

// UTF-8 of a code page 437 text as the screen shows it (control codes as their pictures).
std::string cp437ToUtf8(std::string_view bytes);
// UTF-8 of a code page 437 text as a printer or a reader of a file takes it: ASCII, control
// codes and all, stays as it is; the upper half goes through the code page.
std::string cp437TextToUtf8(std::string_view bytes);
// Appends the UTF-8 form of one character.
void appendUtf8(std::string& out, char32_t character);
// Decodes one UTF-8 character at text[position] and moves position past it; nullopt (position
// unchanged) when the bytes there are not well-formed UTF-8.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position);

// The code page 437 bytes of a text written in UTF-8. A text that is not well-formed UTF-8 is
// taken as code page 437 bytes as it stands (one written on the old system). A character that
// the code page does not have becomes "?"; the first such one is put into `missing` (which is
// left alone when there is none).
std::string textInCodePage(std::string_view text, char32_t* missing = nullptr);

}  // namespace velmo
