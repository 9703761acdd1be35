// Reading and writing the numbers of the data files.
#include "frame/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmo {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr int FloatDigits = 7;
constexpr int DoubleDigits = 16;

// Reads a text from a position on, skipping the blanks between the characters of a number.
class NumberScanner {
  public:
    explicit NumberScanner(std::string_view text) : text_(text) {}
    // The next character that is not a blank, or 0 at the end.
    char peek() {
        while (position_ < text_.size() && text_[position_] == ' ') ++position_;
        return position_ < text_.size() ? text_[position_] : '\0';
    }
    void take() { ++position_; }

  private:
    std::string_view text_;
    size_t position_ = 0;
};

// A value rounded to a number of significant digits: digits d1 d2 ... (no trailing zeros) and
// the power of ten of d1. Zero has no digits.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The value in scientific form with a number of significant digits, correctly rounded (the same
// text as the C library's "%.*e", made without its locale and format machinery).
std::string scientific(double magnitude, int significant) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                   std::chars_format::scientific, significant - 1)
                         .ptr;
    return std::string(buffer, end);
}

Decimal decimalOf(double magnitude, int significant) {
    Decimal result;
    if (magnitude == 0) return result;
    const std::string text = scientific(magnitude, significant);
    const char* c = text.c_str();
    for (; *c != '\0' && *c != 'e'; ++c) {
        if (isDigit(*c)) result.digits += *c;
    }
    result.exponent = *c == 'e' ? std::atoi(c + 1) : 0;
    while (!result.digits.empty() && result.digits.back() == '0') result.digits.pop_back();
    return result;
}

// The value with the fewest significant digits, at most `precision`, that reads back as the
// same number of its type; the value rounded to `precision` digits when none does.
Decimal shortestDecimal(double magnitude, int precision, bool single) {
    for (int significant = 1; significant < precision; ++significant) {
        const std::string text = scientific(magnitude, significant);
        const bool same = single ? std::strtof(text.c_str(), nullptr) == static_cast<float>(magnitude)
                                 : std::strtod(text.c_str(), nullptr) == magnitude;
        if (same) return decimalOf(magnitude, significant);
    }
    return decimalOf(magnitude, precision);
}

// The digit at a power of ten of a decimal ('0' outside its digits).
char digitAt(const Decimal& decimal, int power) {
    const int index = decimal.exponent - power;
    return index >= 0 && index < static_cast<int>(decimal.digits.size()) ? decimal.digits[index]
                                                                         : '0';
}

// The text of a value in the digits of a decimal: plain form as long as it needs no more than
// `precision` digit places, else the exponent form.
std::string decimalText(double value, const Decimal& decimal, int precision) {
    std::string text = std::signbit(value) && value != 0 ? "-" : " ";
    if (!std::isfinite(value)) return text + (std::isnan(value) ? "NAN" : "INF");
    if (decimal.digits.empty()) return text + "0";
    const int count = static_cast<int>(decimal.digits.size());
    const int e = decimal.exponent;
    if (e >= 0 && e + 1 <= precision) {
        for (int power = e; power >= 0; --power) text += digitAt(decimal, power);
        if (count > e + 1) text += "." + decimal.digits.substr(e + 1);
    } else if (e < 0 && -e - 1 + count <= precision) {
        text += "." + std::string(-e - 1, '0') + decimal.digits;
    } else {
        text += decimal.digits.substr(0, 1);
        if (count > 1) text += "." + decimal.digits.substr(1);
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
        text += exponent;
    }
    return text;
}

std::string numberField(double value, int width, bool single) {
    const int precision = single ? FloatDigits : DoubleDigits;
    std::string text =
        decimalText(value, shortestDecimal(std::fabs(value), precision, single), precision);
    for (int significant = precision - 1; static_cast<int>(text.size()) > width && significant >= 1;
         --significant) {
        text = decimalText(value, decimalOf(std::fabs(value), significant), precision);
    }
    if (static_cast<int>(text.size()) > width) return text.substr(0, width);
    return std::string(width - text.size(), ' ') + text;
}

}  // namespace

double readNumber(std::string_view text) {
    NumberScanner scan(text);
    std::string number;
    if (scan.peek() == '-' || scan.peek() == '+') {
        number += scan.peek();
        scan.take();
    }
    bool digits = false;
    bool point = false;
    for (char c = scan.peek(); isDigit(c) || (c == '.' && !point); c = scan.peek()) {
        if (c == '.') point = true;
        digits = digits || isDigit(c);
        number += c;
        scan.take();
    }
    if (!digits) return 0;
    const char marker = scan.peek();
    if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
        scan.take();
        std::string exponent = "e";
        if (scan.peek() == '-' || scan.peek() == '+') {
            exponent += scan.peek();
            scan.take();
        }
        bool exponentDigits = false;
        for (char c = scan.peek(); isDigit(c); c = scan.peek()) {
            exponentDigits = true;
            exponent += c;
            scan.take();
        }
        if (exponentDigits) number += exponent;
    }
    // A correctly rounded conversion, as strtod gives, without its locale look-ups.
    const char* begin = number.c_str();
    if (*begin == '+') ++begin;
    double value = 0;
    const auto [rest, failure] = std::from_chars(begin, number.c_str() + number.size(), value);
    if (failure == std::errc::result_out_of_range) value = std::strtod(number.c_str(), nullptr);
    return value == 0 ? 0.0 : value;
}

std::string AmountText(double amount) {
    if (!std::isfinite(amount)) return shortestText(amount);
    // The sum is taken in its 16-digit decimal form, so that a binary value just below a whole
    // cent (1.145 + 0.005 = 1.1499999999999999) counts as the cent it stands for.
    const Decimal sum = decimalOf(std::fabs(amount) + 0.005, DoubleDigits);
    std::string text = amount < 0 ? "-" : "";
    if (sum.exponent < 0) {
        text += "0";
    } else {
        for (int power = sum.exponent; power >= 0; --power) text += digitAt(sum, power);
    }
    return text + "." + digitAt(sum, -1) + digitAt(sum, -2);
}

std::optional<std::string> amountField(double amount, int width) {
    if (!std::isfinite(amount)) return std::nullopt;
    const std::string text = AmountText(amount);
    if (static_cast<int>(text.size()) > width) return std::nullopt;
    return std::string(width - text.size(), ' ') + text;
}

std::string shortestText(float value) {
    return decimalText(value, shortestDecimal(std::fabs(value), FloatDigits, true), FloatDigits);
}
std::string shortestText(double value) {
    return decimalText(value, shortestDecimal(std::fabs(value), DoubleDigits, false), DoubleDigits);
}

std::string numberField(float value, int width) {
    return numberField(value, width, true);
}
std::string numberField(double value, int width) {
    return numberField(value, width, false);
}

std::string printedNumber(long value) {
    // A whole number of up to 16 digits prints as its digits: the shortest form needs no search.
    constexpr long Plain = 10'000'000'000'000'000;
    if (value > -Plain && value < Plain)
        return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
    return shortestText(static_cast<double>(value)) + " ";
}

}  // namespace velmo
