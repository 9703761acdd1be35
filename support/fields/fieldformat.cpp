// The field formatter.
#include "support/fields/fieldformat.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "support/fields/fieldtype.h"

namespace velmo {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The number that the text spells, written with exactly `decimals` places: "-12.50".
std::optional<std::string> numberText(const std::string& typed, int decimals) {
    std::string text = trimmed(typed);
    bool negative = false;
    // Only one sign is removed, so a second one, or a blank after it as in "- 5", fails the digit
    // test below.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    const auto point = text.find('.');
    std::string whole = text.substr(0, point);
    // Without a point, point + 1 would wrap to 0 and take the whole text as the fraction. A second
    // point stays in the fraction and is refused there, not being a digit.
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const auto digitsOnly = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), isDigit);
    };
    if (!digitsOnly(whole) || !digitsOnly(fraction)) return std::nullopt;
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // Typed places count even when they are zeros: "1.500" with two decimals is refused, not
    // shortened.
    if (static_cast<int>(fraction.size()) > decimals) return std::nullopt;

    // For "000" the search gives npos, which the minimum turns into the whole length; the emptied
    // part then becomes "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) whole = "0";
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string result = (negative && !zero) ? "-" : "";
    result += whole;
    if (decimals > 0) result += "." + fraction;
    return result;
}

// The value must not be longer than length, since width - value.size() is unsigned and would wrap;
// formatField checks this first.
std::string placed(const std::string& value, bool rightJustify, int length, bool zeroFill) {
    const std::size_t width = static_cast<std::size_t>(length);
    if (!zeroFill && !rightJustify) return value + std::string(width - value.size(), ' ');
    const std::size_t fill = width - value.size();
    // The zeros go behind the sign: "-5" in a field of 5 becomes "-0005", not "000-5".
    if (zeroFill && !value.empty() && value[0] == '-')
        return "-" + std::string(fill, '0') + value.substr(1);
    return std::string(fill, zeroFill ? '0' : ' ') + value;
}

}  // namespace

int16_t formatField(int type, std::string& text, int decimals, int enteredLength, bool rightJustify,
                    int length, bool zeroFill) {
    const std::string typed = text.substr(0, static_cast<std::size_t>(std::max(enteredLength, 0)));
    std::string value;
    if (type == Numeric) {
        const std::optional<std::string> number = numberText(typed, std::max(decimals, 0));
        if (!number) return FormatNotOfType;
        value = *number;
    } else {
        value = (rightJustify || zeroFill) ? trimmed(typed) : typed;
        if (value.find_first_not_of(' ') == std::string::npos) {
            text = std::string(static_cast<std::size_t>(length), ' ');
            return FormatValid;
        }
    }
    // Tested on the finished value, because added decimals take room: "1234" with two decimals
    // needs 7 places.
    if (static_cast<int>(value.size()) > length) return FormatNotOfType;
    text = placed(value, rightJustify, length, zeroFill);
    return FormatValid;
}

}  // namespace velmo
