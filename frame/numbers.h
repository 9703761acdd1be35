// Numbers as the data files hold them: the one reader of amounts and small numbers, the amount
// text written into amount fields, and the shortest decimal text in which work files keep
// 32-bit and 64-bit values, and the adding of a value to a 32-bit sum.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The value that a text spells. Blanks are skipped wherever they stand; then an optional sign,
// digits, one ".", digits and an optional exponent ("E" or "D", a sign, digits). The first
// character that cannot belong to the number ends it; a text without digits is 0.
double readNumber(std::string_view text);

// An amount as it is written into an amount field: "-" when negative, the whole part, ".", and
// the first two decimals of the absolute value plus 0.005 (cut, not rounded again).
std::string AmountText(double amount);
// The amount text right-justified in a field of the given width, blank-filled on the left;
// nothing when it is longer than the field.
std::optional<std::string> amountField(double amount, int width);

// The shortest decimal text of a number: a blank for a value that is not negative, "-"
// otherwise, then the fewest significant digits that read back as the same value, at most 7
// for a float and 16 for a double, with no zero before the point (" .5"). A value that needs
// more digit places than that in plain form takes an exponent (" 1.234568E+08", "-1E-10").
std::string shortestText(float value);
std::string shortestText(double value);

// The shortest text of a value right-justified in a field of the given width. When the full
// text is longer than the field, the value is written with fewer significant digits so that it
// fits and still reads back as the nearest value the field can hold.
std::string numberField(float value, int width);
std::string numberField(double value, int width);

// A value added to a 32-bit sum: added in full precision, then kept as the sum's width.
inline void addTo(float& sum, double value) {
    sum = static_cast<float>(static_cast<double>(sum) + value);
}

// A whole number as the system prints it on the screen: the shortest text and a blank (" 100 ").
std::string printedNumber(long value);

}  // namespace velmo
