// Reading and writing the numbers of the data files.
#include "frame/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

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
    char digits[24] = {};
    int count = 0;
    int exponent = 0;
    std::string_view view() const { return std::string_view(digits, static_cast<size_t>(count)); }
};

// The value in scientific form with a number of significant digits, correctly rounded (the same
// text as the C library's "%.*e", made without its locale and format machinery), into `buffer`;
// its end.
char* scientific(double magnitude, int significant, char (&buffer)[64]) {
    return std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude,
                         std::chars_format::scientific, significant - 1)
        .ptr;
}

Decimal decimalOf(double magnitude, int significant) {
    Decimal result;
    if (magnitude == 0) return result;
    char text[64];
    const char* const end = scientific(magnitude, significant, text);
    const char* c = text;
    for (; c != end && *c != 'e'; ++c) {
        if (isDigit(*c) && result.count < static_cast<int>(sizeof result.digits))
            result.digits[result.count++] = *c;
    }
    if (c != end) std::from_chars(c + 1 + (c[1] == '+'), end, result.exponent);
    while (result.count > 0 && result.digits[result.count - 1] == '0') --result.count;
    return result;
}

// The value with the fewest significant digits, at most `precision`, that reads back as the
// same number of its type; the value rounded to `precision` digits when none does.
Decimal shortestDecimal(double magnitude, int precision, bool single) {
    for (int significant = 1; significant < precision; ++significant) {
        char text[64];
        *scientific(magnitude, significant, text) = '\0';
        const bool same = single ? std::strtof(text, nullptr) == static_cast<float>(magnitude)
                                 : std::strtod(text, nullptr) == magnitude;
        if (same) return decimalOf(magnitude, significant);
    }
    return decimalOf(magnitude, precision);
}

// The digit at a power of ten of a decimal ('0' outside its digits).
char digitAt(const Decimal& decimal, int power) {
    const int index = decimal.exponent - power;
    return index >= 0 && index < decimal.count ? decimal.digits[index] : '0';
}

// The text of a value in the digits of a decimal: plain form as long as it needs no more than
// `precision` digit places, else the exponent form.
std::string decimalText(double value, const Decimal& decimal, int precision) {
    std::string text = std::signbit(value) && value != 0 ? "-" : " ";
    if (!std::isfinite(value)) return text + (std::isnan(value) ? "NAN" : "INF");
    if (decimal.count == 0) return text + "0";
    const std::string_view digits = decimal.view();
    const int count = decimal.count;
    const int e = decimal.exponent;
    if (e >= 0 && e + 1 <= precision) {
        for (int power = e; power >= 0; --power) text += digitAt(decimal, power);
        if (count > e + 1) (text += '.') += digits.substr(static_cast<size_t>(e + 1));
    } else if (e < 0 && -e - 1 + count <= precision) {
        ((text += '.') += std::string(static_cast<size_t>(-e - 1), '0')) += digits;
    } else {
        text += digits.substr(0, 1);
        if (count > 1) (text += '.') += digits.substr(1);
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

// Room for the amount text of any finite double: a sign, 309 whole digits, the point and two.
constexpr size_t AmountTextRoom = 320;

// The amount text of a finite value into `text`; its length.
size_t amountDigits(double amount, char (&text)[AmountTextRoom]) {
    // The sum is taken in its 16-digit decimal form, so that a binary value just below a whole
    // cent (1.145 + 0.005 = 1.1499999999999999) counts as the cent it stands for.
    const Decimal sum = decimalOf(std::fabs(amount) + 0.005, DoubleDigits);
    size_t length = 0;
    if (amount < 0) text[length++] = '-';
    if (sum.exponent < 0) {
        text[length++] = '0';
    } else {
        for (int power = sum.exponent; power >= 0; --power) text[length++] = digitAt(sum, power);
    }
    text[length++] = '.';
    text[length++] = digitAt(sum, -1);
    text[length++] = digitAt(sum, -2);
    return length;
}

}  // namespace

namespace {

// A number of at most 15 digits and no exponent, as amounts are, read as readNumber reads it:
// its digits as an integer divided by a power of ten, both exact doubles, so that the one
// division rounds correctly as the general conversion would. Nothing for any other number.
std::optional<double> plainNumberOf(std::string_view text) {
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* c = text.data();
    const char* const end = c + text.size();
    while (c != end && *c == ' ') ++c;
    const bool negative = c != end && *c == '-';
    if (c != end && (*c == '-' || *c == '+')) ++c;
    uint64_t digits = 0;
    int count = 0, decimals = -1;
    const auto readDigits = [&] {
        for (; c != end && isDigit(*c); ++c, ++count)
            digits = digits * 10 + static_cast<uint64_t>(*c - '0');
    };
    // An amount as the files hold it, digits with a point among them, is read by these two
    // steps; what follows it (blanks, or more of it after a blank) by the loop after them.
    readDigits();
    if (c != end && *c == '.') {
        ++c;
        const int whole = count;
        readDigits();
        decimals = count - whole;
    }
    for (; c != end; ++c) {
        const char here = *c;
        if (isDigit(here)) {
            ++count;
            digits = digits * 10 + static_cast<uint64_t>(here - '0');
            decimals += decimals >= 0;
        } else if (here == '.' && decimals < 0) {
            decimals = 0;
        } else if (here != ' ') {
            // Blanks between the characters of a number are skipped; an exponent is not read
            // here.
            if (here == 'E' || here == 'e' || here == 'D' || here == 'd') return std::nullopt;
            break;
        }
    }
    if (count > 15) return std::nullopt;
    if (digits == 0) return 0.0;
    const double value = static_cast<double>(digits) / Powers[std::max(decimals, 0)];
    return negative ? -value : value;
}

}  // namespace

double readNumber(std::string_view text) {
    if (const std::optional<double> plain = plainNumberOf(text)) return *plain;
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
    char text[AmountTextRoom];
    return std::string(text, amountDigits(amount, text));
}

std::optional<std::string> amountField(double amount, int width) {
    if (!std::isfinite(amount)) return std::nullopt;
    char text[AmountTextRoom];
    const size_t length = amountDigits(amount, text);
    if (static_cast<int>(length) > width) return std::nullopt;
    std::string field(static_cast<size_t>(width) - length, ' ');
    return field.append(text, length);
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
    if (value > -Plain && value < Plain) {
        char text[20];
        text[0] = value < 0 ? '-' : ' ';
        char* end = std::to_chars(text + 1, text + sizeof text - 1, value < 0 ? -value : value).ptr;
        *end++ = ' ';
        return std::string(text, end);
    }
    return shortestText(static_cast<double>(value)) + " ";
}

}  // namespace velmo
