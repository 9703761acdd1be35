// The reader of screen definitions.
#include "entry/definition.h"

#include <cctype>
#include <cstdint>

#include "frame/programerror.h"

namespace velmo {

namespace {

bool isSeparator(char c) {
    return c == ',' || c == '\n' || c == '\r' || c == ' ' || c == '\t';
}

// An optional sign and one to five digits pass; a lone sign fails because no digit follows it. The
// five-digit cap keeps std::stoi in readInteger within range: "-32768" passes here, "123456" does
// not.
bool isInteger(const std::string& text) {
    std::size_t digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (digits == text.size() || text.size() - digits > 5) return false;
    for (; digits < text.size(); ++digits) {
        if (!std::isdigit(static_cast<unsigned char>(text[digits]))) return false;
    }
    return true;
}

}  // namespace

void DefinitionReader::fail(int number, const std::string& what, const std::string& problem) const {
    throw ProgramError(number, "screen definition " + definition_.name + ", item " +
                                   std::to_string(item_) + " (" + what + "): " + problem);
}

DefinitionReader::Item DefinitionReader::next(const std::string& what) {
    const std::string_view text = definition_.text;
    while (at_ < text.size() && isSeparator(text[at_])) ++at_;
    // Counted before the end check, so an error for an absent item carries that item's own number,
    // starting at 1.
    ++item_;
    if (at_ >= text.size()) fail(error::DefinitionEndsEarly, what, "the definition ends early");

    if (text[at_] == '"') {
        // Stopping at a line end as well as a quote keeps a text on one line, so an unclosed quote
        // is reported at its own item instead of swallowing the next ones.
        const std::size_t close = text.find_first_of("\"\n", at_ + 1);
        if (close == std::string_view::npos || text[close] != '"')
            fail(error::DefinitionMismatch, what, "a text without its closing quote");
        Item item{Kind::Text, std::string(text.substr(at_ + 1, close - at_ - 1))};
        at_ = close + 1;
        if (at_ < text.size() && !isSeparator(text[at_]))
            fail(error::DefinitionMismatch, what, "text after the closing quote");
        return item;
    }
    // An unquoted word runs to a comma or line end, not to a blank: "1 2" is one word, which
    // isInteger then refuses.
    const std::size_t end = text.find_first_of(",\r\n", at_);
    std::string word(text.substr(at_, end == std::string_view::npos ? end : end - at_));
    at_ = end == std::string_view::npos ? text.size() : end;
    word.erase(word.find_last_not_of(" \t") + 1);
    // Integer here means only "not quoted"; readInteger checks the digits.
    return Item{Kind::Integer, word};
}

std::string DefinitionReader::readText(const std::string& what) {
    Item item = next(what);
    if (item.kind != Kind::Text) fail(error::DefinitionMismatch, what, "a text is needed");
    return item.text;
}

int DefinitionReader::readInteger(const std::string& what) {
    const Item item = next(what);
    if (item.kind != Kind::Integer || !isInteger(item.text))
        fail(error::DefinitionMismatch, what, "an integer is needed");
    const int value = std::stoi(item.text);
    // Five digits can still exceed the range: 40000 passes isInteger and is refused here, under a
    // different error number.
    if (value < INT16_MIN || value > INT16_MAX)
        fail(error::DefinitionOutOfRange, what, item.text + " is not a 16-bit integer");
    return value;
}

}  // namespace velmo
