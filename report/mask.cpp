// Printing values through format masks.
#include "report/mask.h"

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

std::string withCommaGroups(const std::string& digits) {
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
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

// The correctly rounded fixed-point text, as printf's "%.*f" gives it. Most figures fit the
// small buffer; the largest double needs its 309 whole digits, the point and the decimals.
std::string fixedDigits(double magnitude, int decimals) {
    char small[64];
    auto end =
        std::to_chars(small, small + sizeof small, magnitude, std::chars_format::fixed, decimals);
    if (end.ec == std::errc()) return std::string(small, end.ptr);
    std::string text(static_cast<size_t>(312 + decimals), '\0');
    end = std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed,
                        decimals);
    text.resize(static_cast<size_t>(end.ptr - text.data()));
    return text;
}

}  // namespace

std::string formatNumberField(double value, int width, int decimals, bool commas) {
    if (!std::isfinite(value)) return "%" + std::string(std::isnan(value) ? "NAN" : "INF");
    const double rounded = awayFromHalf(value, decimals);
    const std::string digits = fixedDigits(std::fabs(rounded), decimals);
    // A negative value keeps its sign also when it rounds to zero.
    const bool negative = value < 0;

    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : digits.substr(point);
    if (commas) whole = withCommaGroups(whole);

    std::string text = (negative ? "-" : "") + whole + fraction;
    if (static_cast<int>(text.size()) > width && whole == "0" && !fraction.empty()) {
        text = (negative ? "-" : "") + fraction;  // no room for the zero before the point
    }
    if (static_cast<int>(text.size()) > width) return "%" + text;
    return std::string(width - text.size(), ' ') + text;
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
