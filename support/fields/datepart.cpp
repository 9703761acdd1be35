// The date-part check.
#include "support/fields/datepart.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace velmo {

namespace {

// Two digits a month, January first.
constexpr const char* MonthLengths = "312831303130313130313031";

// The number a text of one or two digits (blanks around them allowed) spells.
std::optional<int> partValue(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::string digits = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (digits.size() > 2) return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    return std::stoi(digits);
}

bool isPartValue(int type, int value) {
    switch (type) {
        case Month:
            return value >= 1 && value <= 12;
        case Day:
            return value >= 1 && value <= 31;
        default:
            return value >= 0 && value <= 99;
    }
}

// The part of the given type in another field of the screen, when one holds a valid value.
std::optional<int> otherPart(int type, int field, int fieldCount, const PerField<int16_t>& types,
                             const PerField<std::string>& values) {
    for (int i = 1; i <= fieldCount; ++i) {
        if (i == field || types[i] != type) continue;
        const std::optional<int> value = partValue(values[i]);
        if (value && isPartValue(type, *value)) return value;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

int daysInMonth(int month, int twoDigitYear) {
    const int days = (MonthLengths[2 * (month - 1)] - '0') * 10 + MonthLengths[2 * month - 1] - '0';
    return month == 2 && twoDigitYear % 4 == 0 ? 29 : days;
}

int16_t checkDatePart(int field, int type, int fieldCount, const PerField<int16_t>& types,
                      const PerField<std::string>& values, std::string& text,
                      const PerField<std::string>& minimums, int enteredLength, int length) {
    const std::string typed = text.substr(0, static_cast<std::size_t>(std::max(enteredLength, 0)));
    if (typed.find_first_not_of(' ') == std::string::npos) {
        text = std::string(static_cast<std::size_t>(length), ' ');
        return DateValid;
    }
    const std::optional<int> value = partValue(typed);
    if (!value || !isPartValue(type, *value)) return DateNotValid;
    if (const std::optional<int> minimum = partValue(minimums[field]); minimum && *value < *minimum)
        return DateNotValid;

    const auto part = [&](int partType) {
        return partType == type ? value : otherPart(partType, field, fieldCount, types, values);
    };
    const std::optional<int> month = part(Month), day = part(Day), year = part(Year);
    // Without a year, 29 February may still become valid: only a known common year refuses it.
    if (month && day && *day > daysInMonth(*month, year ? *year : 0)) return DateNotValid;

    std::string digits = std::to_string(*value);
    const std::size_t width = static_cast<std::size_t>(std::max(length, 2));
    text = std::string(width - digits.size(), '0') + digits;
    return DateValid;
}

}  // namespace velmo
