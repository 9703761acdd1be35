// The calculator: an expression reader by recursive descent and its window.
#include "support/help/calculator.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "support/fields/nextfield.h"
#include "support/services/screensave.h"

namespace velmo {

namespace {

// expression = term { ("+" | "-") term }; term = factor { ("*" | "/") factor };
// factor = ["-" | "+"] (number | "(" expression ")").
class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}

    // The expression must use up the whole text: "2 3" yields 2 with the 3 left over, and is
    // refused.
    std::optional<long double> whole() {
        const auto value = expression();
        skipBlanks();
        if (!value || at_ != text_.size()) return std::nullopt;
        return value;
    }

  private:
    std::optional<long double> expression() {
        auto value = term();
        // Each right-hand term is folded into the value at once, which groups from the left: 8 - 3
        // - 2 gives 5, then 3. Reading whole terms first lets * and / bind tighter, so 2 + 3 * 4
        // is 14.
        while (value) {
            const char c = next();
            if (c != '+' && c != '-') break;
            ++at_;
            const auto right = term();
            if (!right) return std::nullopt;
            *value = c == '+' ? *value + *right : *value - *right;
        }
        return value;
    }
    std::optional<long double> term() {
        auto value = factor();
        while (value) {
            const char c = next();
            if (c != '*' && c != '/') break;
            ++at_;
            const auto right = factor();
            // A zero divisor is refused before the division, so it counts as no value instead of
            // becoming an infinity.
            if (!right || (c == '/' && *right == 0)) return std::nullopt;
            *value = c == '*' ? *value * *right : *value / *right;
        }
        return value;
    }
    std::optional<long double> factor() {
        const char c = next();
        if (c == '-' || c == '+') {
            ++at_;
            // The sign calls factor again, so signs may be repeated and may stand before a
            // parenthesis: "--5" is 5 and "-(2+1)" is -3.
            const auto value = factor();
            if (!value) return std::nullopt;
            return c == '-' ? -*value : *value;
        }
        if (c == '(') {
            ++at_;
            // The nested expression stops at the first character it cannot use, which must be the
            // closing parenthesis.
            const auto value = expression();
            if (!value || next() != ')') return std::nullopt;
            ++at_;
            return value;
        }
        return number();
    }
    std::optional<long double> number() {
        skipBlanks();
        const std::size_t start = at_;
        bool point = false;
        // A second point ends the number: "1.5.2" reads 1.5 here, and whole() then refuses the
        // rest.
        while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) ||
                                      (text_[at_] == '.' && !point))) {
            point = point || text_[at_] == '.';
            ++at_;
        }
        const std::string digits = text_.substr(start, at_ - start);
        // Without a digit std::stold would throw, so this case is turned into no value first.
        // Forms such as "5." and ".5" pass.
        if (digits.empty() || digits == ".") return std::nullopt;
        return std::stold(digits);
    }
    // Only looks at the character after any blanks; the caller moves at_ past it once it is
    // accepted. The end of the text gives code 0, which matches no operator or parenthesis.
    char next() {
        skipBlanks();
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    void skipBlanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }

    // Held by reference, so the string must outlive the Reader.
    const std::string& text_;
    std::size_t at_ = 0;
};

constexpr int Width = 40;
constexpr int Left = 21;

}  // namespace

std::optional<long double> evaluate(const std::string& expression) {
    return Reader(expression).whole();
}

std::string resultText(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6Lf", value);
    std::string result = text;
    // The six decimals keep this from eating zeros before the point: "12.500000" becomes "12.5"
    // and "100.000000" becomes "100.", whose point goes next.
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
    // A tiny negative value such as -0.0000001 rounds to "-0.000000" and would otherwise show a
    // minus sign.
    if (result == "-0") result = "0";
    return result;
}

int popUpCalculator(Screen& screen, EditorKeyboard& keyboard, std::string& text, bool takesResult,
                    int row, int16_t* saveArea) {
    // Both saves must come before the first drawing, since restoreScreen needs the state and the
    // contents from before the window.
    const Screen::Saved rest = screen.save();
    saveScreen(screen, saveArea);
    // Below the field when there is room, else above it.
    const int top = row + 6 <= 23 ? row + 1 : std::max(3, row - 6);
    screen.setColour(15, 1);
    // The box is six rows high: for row 10 it covers 11 to 16, and for row 20 it covers 14 to 19,
    // so the field stays visible.
    drawWindowBox(screen, top, Left, top + 5, Left + Width + 3);
    screen.write(top + 1, Left + 2, "Calculator:  + - * / ( )");
    screen.write(top + 4, Left + 2,
                 takesResult ? "<Enter>=Result  <F9>=Take it  <Esc>=Return"
                             : "<Enter>=Result  <Esc>=Return");
    LineEditRequest request;
    // The length is given because a plain literal would end at its code 0 and make an empty list.
    request.specialKeys = std::string_view("\0", 1);
    request.length = Width;
    request.row = top + 2;
    request.column = Left + 2;
    // Made outside the loop, so each new edit starts from what was typed before. The blanks that
    // fill it are skipped by the reader.
    std::string expression(Width, ' ');
    int answer = 0;
    for (;;) {
        screen.setColour(0, 7);
        const LineEditResult edited = editLine(screen, keyboard, request, expression);
        if (edited.result == edit::Escape) break;
        const auto value = evaluate(expression);
        screen.setColour(15, 1);
        std::string shown = value ? "= " + resultText(*value) : "Not a calculation.";
        // Padding to the full width wipes what a longer earlier result left behind.
        shown.resize(Width, ' ');
        screen.write(top + 3, Left + 2, shown);
        if (!value) {
            keyboard.bell();
            continue;
        }
        // Reached only with a valid value, so text never receives the error message.
        if (edited.moveCode == move::Completed && takesResult) {
            text = resultText(*value);
            answer = -1;
            break;
        }
    }
    restoreScreen(screen, saveArea, rest);
    return answer;
}

}  // namespace velmo
