// The key script reader. A script is tokens separated by blanks or line ends; '#' outside quotes
// starts a comment that runs to the end of the line.
#include "support/terminal/keyscript.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "support/terminal/console.h"
#include "support/terminal/cp437.h"

namespace velmo {
namespace {

// One row of the table that namedKey() searches. The name is a view, so it must point at text that
// outlives the table, as the string literals below do.
struct NamedKey {
    std::string_view name;
    std::string key;
};

// The table is built on the first call and shared by all later ones, so the reference stays valid
// while scripts are parsed.
const std::vector<NamedKey>& namedKeys() {
    static const std::vector<NamedKey> keys = [] {
        std::vector<NamedKey> k = {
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
        };
        static const std::string_view functionNames[] = {"F1", "F2", "F3", "F4", "F5",
                                                         "F6", "F7", "F8", "F9", "F10"};
        // Relies on the scan codes running on without a gap from scan::F1: n = 0 pairs "F1" with
        // scan::F1, and n = 9 pairs "F10" with scan::F1 + 9.
        for (int n = 0; n < 10; ++n) k.push_back({functionNames[n], extendedKey(scan::F1 + n)});
        return k;
    }();
    return keys;
}

// One blank-separated word of the script, or one quoted text.
struct Word {
    std::string text;  // quoted: the text between the quotes
    bool quoted = false;
    // Stays false for an unquoted word: there the '!' is still the first character of text, and
    // tokens() takes it off.
    bool typedAhead = false;  // a '!' stood before the quoted text
    // Where the word starts. Errors use it because the reader may have moved to a later line while
    // looking for the word's argument.
    int line = 0;
};

ScriptToken directive(ScriptToken::Kind kind, std::string name = {}, long long seconds = 0) {
    ScriptToken token;
    token.kind = kind;
    token.name = std::move(name);
    token.seconds = seconds;
    return token;
}

ScriptToken keyToken(std::string key, bool typedAhead) {
    ScriptToken token;
    token.key = std::move(key);
    token.typedAhead = typedAhead;
    return token;
}

class Reader {
  public:
    Reader(std::string_view text, const std::string& fileName) : text_(text), file_(fileName) {}

    std::vector<ScriptToken> tokens() {
        std::vector<ScriptToken> out;
        while (auto word = next()) {
            if (word->quoted) {
                typeText(*word, out);
                continue;
            }
            makeRoom(out, 1, word->line);
            const std::string& w = word->text;
            if (w == "idle") {
                long long count = 1;
                if (peekNumber()) count = number(*next(), 1, MaxIdleCount);
                makeRoom(out, static_cast<std::size_t>(count), word->line);
                out.insert(out.end(), count, directive(ScriptToken::Kind::Idle));
            } else if (w == "tick") {
                auto n = next();
                if (!n || n->quoted) fail(word->line, "'tick' needs a number of seconds");
                out.push_back(
                    directive(ScriptToken::Kind::Tick, {}, number(*n, 0, 366LL * 24 * 3600 * 100)));
            } else if (w == "snap") {
                auto n = next();
                if (!n || n->text.empty() || n->typedAhead) fail(word->line, "'snap' needs a name");
                out.push_back(directive(ScriptToken::Kind::Snap, n->text));
            } else if (w == "post" || w == "await") {
                auto n = next();
                if (!n || n->quoted || !isMeetingName(n->text))
                    fail(word->line, "'" + w +
                                         "' needs a name of letters, digits, '.', '_' or '-' "
                                         "(not starting with '.')");
                out.push_back(directive(
                    w == "post" ? ScriptToken::Kind::Post : ScriptToken::Kind::Await, n->text));
            } else {
                const bool typedAhead = w.size() > 1 && w[0] == '!';
                out.push_back(keyToken(key(typedAhead ? w.substr(1) : w, word->line), typedAhead));
            }
        }
        return out;
    }

  private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isMeetingName(const std::string& name) {
        if (name.empty() || name[0] == '.') return false;
        for (char c : name) {
            const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                 (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
            if (!allowed) return false;
        }
        return true;
    }

    [[noreturn]] void fail(int line, const std::string& message) const {
        throw KeyScriptError(file_ + ":" + std::to_string(line) + ": " + message);
    }

    void skipBlanksAndComments() {
        while (pos_ < text_.size()) {
            // The comment is skipped up to its line end but not past it, so that the blank branch
            // below counts that line like the others.
            if (text_[pos_] == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (isBlank(text_[pos_])) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            } else {
                return;
            }
        }
    }

    std::optional<Word> next() {
        skipBlanksAndComments();
        if (pos_ >= text_.size()) return std::nullopt;
        Word word;
        word.line = line_;
        // The '!' belongs to the text only when the quote follows directly; with a blank between
        // them it is read as a key of its own.
        if (text_[pos_] == '!' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
            word.typedAhead = true;
            ++pos_;
        }
        if (text_[pos_] == '"') {
            // Whichever comes first, quote or line end, decides: a text cannot run over a line, so
            // a forgotten quote is reported on its own line. There is no escape, so a text cannot
            // hold a '"'.
            const std::size_t close = text_.find_first_of("\"\n", pos_ + 1);
            if (close == std::string_view::npos || text_[close] != '"')
                fail(line_, "text without its closing '\"'");
            word.text = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
            word.quoted = true;
            pos_ = close + 1;
            // Refuses "ab"F9, where two words run together, but lets a comment follow at once.
            if (pos_ < text_.size() && !isBlank(text_[pos_]) && text_[pos_] != '#')
                fail(line_, "a blank must follow the closing '\"' of \"" + word.text + "\"");
            return word;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isBlank(text_[pos_]) && text_[pos_] != '#') ++pos_;
        word.text = std::string(text_.substr(start, pos_ - start));
        return word;
    }

    bool peekNumber() {
        // Both are put back after the look ahead. The next word may stand some lines further down,
        // and if only pos_ went back those line ends would be counted twice.
        const std::size_t savedPos = pos_;
        const int savedLine = line_;
        auto word = next();
        pos_ = savedPos;
        line_ = savedLine;
        return word && !word->quoted &&
               word->text.find_first_not_of("0123456789") == std::string::npos;
    }

    long long number(const Word& word, long long lowest, long long highest) const {
        long long value = 0;
        const char* end = word.text.data() + word.text.size();
        auto [ptr, error] = std::from_chars(word.text.data(), end, value);
        // Each test catches another mistake: error covers no digits and overflow, ptr != end
        // covers a tail as in 12x, and the range test covers a negative number such as -5.
        if (word.quoted || error != std::errc() || ptr != end || value < lowest || value > highest)
            fail(word.line, "'" + word.text + "' is not a number from " + std::to_string(lowest) +
                                " to " + std::to_string(highest));
        return value;
    }

    // The code page 437 bytes of UTF-8 script text, one per character.
    std::string bytes(std::string_view text, int line) const {
        std::string out;
        std::size_t p = 0;
        while (p < text.size()) {
            auto c = decodeUtf8(text, p);
            if (!c) fail(line, "'" + std::string(text) + "' is not UTF-8 text");
            auto b = unicodeToCp437(*c);
            // Code 0 is refused because it opens the two-part keys, code 0 and scan code, and so
            // cannot be a character.
            if (!b || *b == 0)
                fail(line, "'" + std::string(text) +
                               "' has a character that "
                               "code page 437 does not have");
            out += static_cast<char>(*b);
        }
        return out;
    }

    void typeText(const Word& word, std::vector<ScriptToken>& out) const {
        const std::string typed = bytes(word.text, word.line);
        makeRoom(out, typed.size(), word.line);
        for (char b : typed) out.push_back(keyToken(std::string(1, b), word.typedAhead));
    }

    // Refuses a word whose `count` tokens would take the script past MaxScriptTokens.
    void makeRoom(const std::vector<ScriptToken>& out, std::size_t count, int line) const {
        if (count > MaxScriptTokens - out.size())
            fail(line, "the script holds more than " + std::to_string(MaxScriptTokens) +
                           " keys and moments");
    }

    std::string key(const std::string& word, int line) const {
        // Names win over characters. The length is checked only after conversion, so an é, two
        // bytes of UTF-8, counts as one key, while ab fails: several characters need quotes.
        if (std::string named = namedKey(word); !named.empty()) return named;
        const std::string b = bytes(word, line);
        if (b.size() != 1) fail(line, "unknown token '" + word + "'");
        return b;
    }

    std::string_view text_;
    const std::string& file_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

std::string namedKey(std::string_view name) {
    // The comparison is exact, so f9 is not F9. An empty result can mean "no such name" because no
    // key in the table is empty.
    for (const NamedKey& k : namedKeys()) {
        if (k.name == name) return k.key;
    }
    return {};
}

std::vector<ScriptToken> parseKeyScript(std::string_view text, const std::string& fileName) {
    return Reader(text, fileName).tokens();
}

std::vector<ScriptToken> loadKeyScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw KeyScriptError(path + ": cannot read the key script");
    std::ostringstream text;
    // An empty file makes this insertion set the fail bit of text, which does no harm: str() is
    // then empty and the script has no tokens.
    text << in.rdbuf();
    return parseKeyScript(text.str(), path);
}

}  // namespace velmo
