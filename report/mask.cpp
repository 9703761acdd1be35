// Printing values through format masks.
#include "report/mask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace velmo {

namespace {

// One piece of a mask: a literal character or a field, and how many mask characters it takes.
struct MaskItem {
    enum Kind { Literal, TextField, NumberField } kind = Literal;
    size_t length = 1;
    char literal = ' ';
    int width = 0;
    int decimals = 0;
    bool commas = false;
};

bool pointStartsDecimals(std::string_view mask, size_t point) {
    return point + 1 < mask.size() && mask[point + 1] == '#';
}

// Whether the commas from here on are followed by a "#" or by a point that starts decimals.
bool fieldGoesOnAfterCommas(std::string_view mask, size_t comma) {
    size_t after = comma;
    while (after < mask.size() && mask[after] == ',') ++after;
    if (after == mask.size()) return false;
    return mask[after] == '#' || (mask[after] == '.' && pointStartsDecimals(mask, after));
}

MaskItem itemAt(std::string_view mask, size_t position) {
    MaskItem item;
    const char c = mask[position];
    item.literal = c;
    if (c == '_' && position + 1 < mask.size()) {
        item.literal = mask[position + 1];
        item.length = 2;
    } else if (c == '!') {
        item.kind = MaskItem::TextField;
        item.width = 1;
    } else if (c == '\\') {
        size_t end = position + 1;
        while (end < mask.size() && mask[end] == ' ') ++end;
        if (end < mask.size() && mask[end] == '\\') {
            item.kind = MaskItem::TextField;
            item.length = end - position + 1;
            item.width = static_cast<int>(item.length);
        }
    } else if (c == '#') {
        // A "." belongs to the field only when a "#" follows it; a "," (any number of them)
        // only before the point and when the field goes on after it.
        item.kind = MaskItem::NumberField;
        bool point = false;
        size_t end = position;
        while (end < mask.size()) {
            const char here = mask[end];
            if (here == '#') {
                if (point) ++item.decimals;
            } else if (here == ',' && !point && fieldGoesOnAfterCommas(mask, end)) {
                item.commas = true;
            } else if (here == '.' && !point && pointStartsDecimals(mask, end)) {
                point = true;
            } else {
                break;
            }
            ++end;
        }
        item.length = end - position;
        item.width = static_cast<int>(item.length);
    }
    return item;
}

// The whole digits with a comma before each group of three from the right, appended to `out`.
void appendWithCommaGroups(std::string& out, std::string_view digits) {
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
}

// The value moved off an exact half at the given decimals, away from zero, so that the
// correctly rounding decimal conversion rounds such halves up as a printed figure does.
double awayFromHalf(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::fabs(value) * scale;
    const bool exact = std::fma(std::fabs(value), scale, -scaled) == 0;
    if (exact && scaled - std::floor(scaled) == 0.5) {
        return std::nextafter(value, value < 0 ? -std::numeric_limits<double>::infinity()
                                               : std::numeric_limits<double>::infinity());
    }
    return value;
}

// The value in fixed form with the given decimals, correctly rounded (the text of the C
// library's "%.*f"), into `room`; empty when it does not fit there.
std::string_view fixedDigits(double magnitude, int decimals, char* room, size_t size) {
    const auto [end, failure] =
        std::to_chars(room, room + size, magnitude, std::chars_format::fixed, decimals);
    if (failure != std::errc()) return {};
    return std::string_view(room, static_cast<size_t>(end - room));
}

}  // namespace

std::string formatNumberField(double value, int width, int decimals, bool commas) {
    if (!std::isfinite(value)) return "%" + std::string(std::isnan(value) ? "NAN" : "INF");
    const double rounded = awayFromHalf(value, decimals);
    // Room for the 309 whole digits of the largest double, the point and the decimals.
    char room[384];
    std::string larger;
    char* into = room;
    size_t size = sizeof room;
    if (decimals > 60) {
        larger.resize(320 + static_cast<size_t>(decimals));
        into = larger.data();
        size = larger.size();
    }
    const std::string_view digits = fixedDigits(std::fabs(rounded), decimals, into, size);
    // A negative value keeps its sign also when it rounds to zero.
    const bool negative = value < 0;

    const size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : digits.substr(point);

    std::string text;
    text.reserve(static_cast<size_t>(std::max(width, 0)) + digits.size() + digits.size() / 3 + 2);
    if (negative) text += '-';
    if (whole == "0" && !fraction.empty() &&
        static_cast<int>(text.size() + whole.size() + fraction.size()) > width) {
        // no room for the zero before the point
    } else if (commas) {
        appendWithCommaGroups(text, whole);
    } else {
        text += whole;
    }
    text += fraction;
    if (static_cast<int>(text.size()) > width) return "%" + text;
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

std::string formatMask(std::string_view mask, const std::vector<MaskValue>& values) {
    std::string line;
    size_t next = 0;
    while (true) {
        int fieldsThisPass = 0;
        for (size_t position = 0; position < mask.size();) {
            const MaskItem item = itemAt(mask, position);
            position += item.length;
            if (item.kind == MaskItem::Literal) {
                line += item.literal;
                continue;
            }
            if (next == values.size()) return line;
            const MaskValue& value = values[next++];
            ++fieldsThisPass;
            if (item.kind == MaskItem::TextField) {
                if (!value.isText()) throw MaskError("a number for a text field of a mask");
                std::string text = value.text().substr(0, item.width);
                text.resize(item.width, ' ');
                line += text;
            } else {
                if (value.isText()) throw MaskError("a text for a number field of a mask");
                line += formatNumberField(value.number(), item.width, item.decimals, item.commas);
            }
        }
        if (next == values.size()) return line;
        if (fieldsThisPass == 0) throw MaskError("values for a mask without fields");
    }
}

}  // namespace velmo
