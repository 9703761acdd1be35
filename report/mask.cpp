// Printing values through format masks. A mask is split into its fields and literal runs once
// and kept, since every report prints the same few masks thousands of times.
#include "report/mask.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

namespace velmo {

namespace {

// One piece of a mask: a run of literal characters or a field.
struct MaskItem {
    enum Kind { Literal, TextField, NumberField } kind = Literal;
    std::string literal;
    int width = 0;
    int decimals = 0;
    bool commas = false;
};

struct CompiledMask {
    std::vector<MaskItem> items;
    int fields = 0;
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

// The field that starts at the position, and how many mask characters it takes; a literal
// item (with its one character) when none starts there.
std::pair<MaskItem, size_t> itemAt(std::string_view mask, size_t position) {
    MaskItem item;
    size_t length = 1;
    const char c = mask[position];
    item.literal = std::string(1, c);
    if (c == '_' && position + 1 < mask.size()) {
        item.literal = std::string(1, mask[position + 1]);
        length = 2;
    } else if (c == '!') {
        item.kind = MaskItem::TextField;
        item.width = 1;
    } else if (c == '\\') {
        size_t end = position + 1;
        while (end < mask.size() && mask[end] == ' ') ++end;
        if (end < mask.size() && mask[end] == '\\') {
            item.kind = MaskItem::TextField;
            length = end - position + 1;
            item.width = static_cast<int>(length);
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
        length = end - position;
        item.width = static_cast<int>(length);
    }
    return {item, length};
}

CompiledMask compile(std::string_view mask) {
    CompiledMask compiled;
    for (size_t position = 0; position < mask.size();) {
        auto [item, length] = itemAt(mask, position);
        position += length;
        if (item.kind != MaskItem::Literal)
            ++compiled.fields;
        else if (!compiled.items.empty() && compiled.items.back().kind == MaskItem::Literal) {
            compiled.items.back().literal += item.literal;
            continue;
        }
        compiled.items.push_back(std::move(item));
    }
    return compiled;
}

// The masks met so far, each compiled once; the one used last is tried first.
const CompiledMask& compiled(std::string_view mask) {
    thread_local std::unordered_map<std::string, CompiledMask> known;
    thread_local const std::pair<const std::string, CompiledMask>* last = nullptr;
    if (last && last->first == mask) return last->second;
    auto found = known.find(std::string(mask));
    if (found == known.end()) found = known.emplace(std::string(mask), compile(mask)).first;
    last = &*found;
    return found->second;
}

constexpr int ExactPowers = 23;  // 10^0 to 10^22 are exact doubles

double powerOfTen(int decimals) {
    static const auto powers = [] {
        std::array<double, ExactPowers> all{};
        double power = 1;
        for (double& p : all) {
            p = power;
            power *= 10;
        }
        return all;
    }();
    return decimals < ExactPowers ? powers[static_cast<size_t>(decimals)]
                                  : std::pow(10.0, decimals);
}

// The magnitude's digits in fixed form with the given decimals, rounded to the nearest and an
// exact half away from zero, as a printed figure is; empty when they do not fit the room.
//
// Below 2^52 once scaled, the scaled magnitude and the error of its product give the exact
// rounding in integers, whose digits are written from the end of the room; any other value
// goes through the correctly rounding conversion, moved off an exact half first.
std::string_view roundedDigits(double magnitude, int decimals, char* room, size_t size) {
    const double scale = powerOfTen(decimals);
    const double scaled = magnitude * scale;
    // The exact product is scaled + error; the error only matters at an apparent half.
    const auto error = [&] { return std::fma(magnitude, scale, -scaled); };
    if (decimals < ExactPowers && scaled < 0x1p52) {
        uint64_t n = static_cast<uint64_t>(scaled);               // the whole part
        const double fraction = scaled - static_cast<double>(n);  // exact below 2^52
        if (fraction > 0.5 || (fraction == 0.5 && error() >= 0)) ++n;
        // At most 16 whole digits, the point and 22 decimals: the room always holds them.
        char* const end = room + size;
        char* digit = end;
        for (int place = 0; place < decimals; ++place, n /= 10)
            *--digit = static_cast<char>('0' + n % 10);
        if (decimals) *--digit = '.';
        do {
            *--digit = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n);
        return std::string_view(digit, static_cast<size_t>(end - digit));
    }
    double value = magnitude;
    if (error() == 0 && scaled - std::floor(scaled) == 0.5)
        value = std::nextafter(value, std::numeric_limits<double>::infinity());
    const auto [end, failure] =
        std::to_chars(room, room + size, value, std::chars_format::fixed, decimals);
    if (failure != std::errc()) return {};
    return std::string_view(room, static_cast<size_t>(end - room));
}

// One number through a number field, appended to `out`.
void appendNumberField(std::string& out, double value, int width, int decimals, bool commas) {
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "%NAN" : "%INF";
        return;
    }
    // Room for the 309 whole digits of the largest double, the point and the decimals.
    char room[384];
    std::unique_ptr<char[]> larger;
    char* into = room;
    size_t size = sizeof room;
    if (decimals > 60) {
        size = 320 + static_cast<size_t>(decimals);
        larger = std::make_unique<char[]>(size);
        into = larger.get();
    }
    const std::string_view digits = roundedDigits(std::fabs(value), decimals, into, size);
    // A negative value keeps its sign also when it rounds to zero.
    const bool negative = value < 0;

    const size_t point = digits.find('.');
    std::string_view whole = digits.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : digits.substr(point);
    // No room for the zero before the point: it goes.
    if (whole == "0" && !fraction.empty() &&
        static_cast<int>(negative + whole.size() + fraction.size()) > width)
        whole = {};
    const size_t groups = commas && !whole.empty() ? (whole.size() - 1) / 3 : 0;
    const size_t length = negative + whole.size() + groups + fraction.size();
    const bool overflow = static_cast<int>(length) > width;

    // The field is laid out in place: the padding or the "%", the sign, the whole digits with
    // their commas, the fraction.
    const size_t at = out.size();
    out.resize(at + (overflow ? length + 1 : static_cast<size_t>(width)));
    char* next = out.data() + at;
    if (overflow)
        *next++ = '%';
    else
        next = std::fill_n(next, static_cast<size_t>(width) - length, ' ');
    if (negative) *next++ = '-';
    for (size_t i = 0; i < whole.size(); ++i) {
        if (groups && i > 0 && (whole.size() - i) % 3 == 0) *next++ = ',';
        *next++ = whole[i];
    }
    std::copy(fraction.begin(), fraction.end(), next);
}

}  // namespace

std::string formatNumberField(double value, int width, int decimals, bool commas) {
    std::string text;
    appendNumberField(text, value, width, decimals, commas);
    return text;
}

std::string formatMask(std::string_view mask, const std::vector<MaskValue>& values) {
    const CompiledMask& items = compiled(mask);
    std::string line;
    line.reserve(mask.size() + 16);
    size_t next = 0;
    while (true) {
        for (const MaskItem& item : items.items) {
            if (item.kind == MaskItem::Literal) {
                line += item.literal;
                continue;
            }
            if (next == values.size()) return line;
            const MaskValue& value = values[next++];
            if (item.kind == MaskItem::TextField) {
                if (!value.isText()) throw MaskError("a number for a text field of a mask");
                const std::string_view text = value.text();
                const size_t width = static_cast<size_t>(item.width);
                line.append(text.substr(0, width));
                if (text.size() < width) line.append(width - text.size(), ' ');
            } else {
                if (value.isText()) throw MaskError("a text for a number field of a mask");
                appendNumberField(line, value.number(), item.width, item.decimals, item.commas);
            }
        }
        if (next == values.size()) return line;
        if (items.fields == 0) throw MaskError("values for a mask without fields");
    }
}

}  // namespace velmo
