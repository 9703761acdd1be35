// Printing values through format masks. A mask is split into its fields and literal runs once
// and kept, since every report prints the same few masks thousands of times.
#include "report/mask.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

namespace velmo {

namespace {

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

// The magnitude times an exact power of ten, rounded to the nearest integer and an exact half
// away from zero, for a scaled value below 2^52: its whole part and fraction are then exact,
// and the error of the product decides an apparent half.
uint64_t roundedInteger(double magnitude, double scale, double scaled) {
    uint64_t n = static_cast<uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(n);
    // Counted rather than branched on: the fractions of amounts fall either side of a half alike.
    n += static_cast<uint64_t>(fraction > 0.5);
    if (fraction == 0.5 && std::fma(magnitude, scale, -scaled) >= 0) ++n;
    return n;
}

// The magnitude's digits in fixed form with the given decimals, rounded as roundedInteger
// rounds; empty when they do not fit the room.
//
// Below 2^52 once scaled, the digits of the rounded integer are written from the end of the
// room; any other value goes through the correctly rounding conversion, moved off an exact
// half first.
std::string_view roundedDigits(double magnitude, int decimals, char* room, size_t size) {
    const double scale = powerOfTen(decimals);
    const double scaled = magnitude * scale;
    if (decimals < ExactPowers && scaled < 0x1p52) {
        uint64_t n = roundedInteger(magnitude, scale, scaled);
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
    if (std::fma(magnitude, scale, -scaled) == 0 && scaled - std::floor(scaled) == 0.5)
        value = std::nextafter(value, std::numeric_limits<double>::infinity());
    const auto [end, failure] =
        std::to_chars(room, room + size, value, std::chars_format::fixed, decimals);
    if (failure != std::errc()) return {};
    return std::string_view(room, static_cast<size_t>(end - room));
}

// The same digits as a text of their own, for a value of any size.
std::string fixedDigits(double magnitude, int decimals) {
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
    return std::string(roundedDigits(magnitude, decimals, into, size));
}

// "00" to "99", so that digits are written two at a time.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the last `count` digits of n just before `end` and takes them off n; gives where
// they begin. Two digits at a time, in 32 bits once n fits them.
[[gnu::always_inline]] inline char* writeDigitsBefore(char* end, uint64_t& n, int count) {
    const auto writePairs = [&](auto& value) {
        for (; count >= 2; count -= 2, value /= 100) {
            end -= 2;
            std::memcpy(end, &DigitPairs[static_cast<size_t>(value % 100) * 2], 2);
        }
        if (count) {
            *--end = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    };
    if (n > std::numeric_limits<uint32_t>::max()) {
        writePairs(n);
    } else {
        uint32_t small = static_cast<uint32_t>(n);
        writePairs(small);
        n = small;
    }
    return end;
}

// How many decimal digits n has (one for zero), for n below 10^19.
int digitCount(uint64_t n) {
    static constexpr auto powers = [] {
        std::array<uint64_t, 20> all{};
        uint64_t power = 1;
        for (uint64_t& p : all) {
            p = power;
            power *= 10;
        }
        return all;
    }();
    // bits * 1233 / 4096 is the whole part of bits * log10(2), for up to 64 bits.
    const int atMost = (std::bit_width(n | 1) * 1233) >> 12;
    return atMost + (n >= powers[static_cast<size_t>(atMost)]);
}

// The common number field, laid out in the `width` blanks at `field`: a value whose scaled
// magnitude rounds in integers and that fits the field. False for any other value, whose
// field it may have begun to write.
[[gnu::always_inline]] inline bool layFittingField(char* field, double value, int width,
                                                   int decimals, bool commas) {
    // A mask's field has a "#" before its point; formatNumberField may be asked for less.
    if (decimals >= ExactPowers || (decimals && width < decimals + 2)) return false;
    const double magnitude = std::fabs(value);
    const double scale = powerOfTen(decimals);
    const double scaled = magnitude * scale;
    if (!(scaled < 0x1p52)) return false;  // also an infinity or NaN
    uint64_t n = roundedInteger(magnitude, scale, scaled);
    const bool negative = value < 0;  // also when it rounds to zero

    // From the end of the field: the decimals and the point, the whole digits with their commas
    // in the room left after the sign, the sign; the blanks before them are the padding.
    char* next = writeDigitsBefore(field + width, n, decimals);
    if (decimals) *--next = '.';
    const int room = static_cast<int>(next - field) - negative;
    if (n == 0) {
        // A lone zero before the point goes when there is no room for it.
        if (room > 0)
            *--next = '0';
        else if (!decimals)
            return false;
    } else {
        const int digits = digitCount(n);
        const int groups = commas ? (digits - 1) / 3 : 0;
        if (digits + groups > room) return false;
        if (!groups) {
            next = writeDigitsBefore(next, n, digits);
        } else {
            for (int place = 0; place < digits; ++place) {
                if (place > 0 && place % 3 == 0) *--next = ',';
                next = writeDigitsBefore(next, n, 1);
            }
        }
    }
    if (negative) *--next = '-';
    return true;
}

// Any other number through a number field, appended to `out`: an infinity or NaN, a value that
// does not fit (in full after a "%"), a value too large to round in integers.
void appendGeneralField(std::string& out, double value, int width, int decimals, bool commas) {
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "%NAN" : "%INF";
        return;
    }
    const std::string kept = fixedDigits(std::fabs(value), decimals);
    const std::string_view digits = kept;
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

// One number through a number field, appended to `out`.
void appendNumberField(std::string& out, double value, int width, int decimals, bool commas) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(width), ' ');
    if (layFittingField(out.data() + at, value, width, decimals, commas)) return;
    out.resize(at);
    appendGeneralField(out, value, width, decimals, commas);
}

// The masks met by formatMask so far, each compiled once; the one used last is tried first.
const CompiledMask& compiled(std::string_view mask) {
    thread_local std::unordered_map<std::string, CompiledMask> known;
    thread_local const std::pair<const std::string, CompiledMask>* last = nullptr;
    if (last && last->first == mask) return last->second;
    auto found = known.find(std::string(mask));
    if (found == known.end()) found = known.emplace(std::string(mask), CompiledMask(mask)).first;
    last = &*found;
    return found->second;
}

}  // namespace

// The field that starts at the position, and how many mask characters it takes; a literal
// item (with its one character) when none starts there.
std::pair<CompiledMask::Item, size_t> CompiledMask::itemAt(std::string_view mask, size_t position) {
    Item item;
    size_t length = 1;
    const char c = mask[position];
    item.literal = std::string(1, c);
    if (c == '_' && position + 1 < mask.size()) {
        item.literal = std::string(1, mask[position + 1]);
        length = 2;
    } else if (c == '!') {
        item.kind = Item::TextField;
        item.width = 1;
    } else if (c == '\\') {
        size_t end = position + 1;
        while (end < mask.size() && mask[end] == ' ') ++end;
        if (end < mask.size() && mask[end] == '\\') {
            item.kind = Item::TextField;
            length = end - position + 1;
            item.width = static_cast<int>(length);
        }
    } else if (c == '#') {
        // A "." belongs to the field only when a "#" follows it; a "," (any number of them)
        // only before the point and when the field goes on after it.
        item.kind = Item::NumberField;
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

CompiledMask::CompiledMask(std::string_view mask) {
    for (size_t position = 0; position < mask.size();) {
        auto [item, length] = itemAt(mask, position);
        position += length;
        item.offset = blankPass_.size();
        if (item.kind == Item::Literal) {
            blankPass_ += item.literal;
        } else {
            blankPass_.append(static_cast<size_t>(item.width), ' ');
            fields_.push_back(std::move(item));
        }
    }
}

// Each pass through the mask begins as its literals with blank fields, and the fields are
// written into their places; a number written in full after a "%" moves the rest on.
void CompiledMask::appendTo(std::string& line, std::span<const MaskValue> values) const {
    size_t next = 0;
    do {
        const size_t start = line.size();
        line += blankPass_;
        // How far the fields written in full have moved the rest of the pass.
        std::ptrdiff_t moved = 0;
        for (const Item& field : fields_) {
            const size_t at = start + field.offset + static_cast<size_t>(moved);
            if (next == values.size()) {
                line.resize(at);
                return;
            }
            const MaskValue& value = values[next++];
            if (value.isText() != (field.kind == Item::TextField)) {
                line.resize(at);
                throw MaskError(value.isText() ? "a text for a number field of a mask"
                                               : "a number for a text field of a mask");
            }
            const size_t width = static_cast<size_t>(field.width);
            if (field.kind == Item::TextField) {
                const std::string_view text = value.text().substr(0, width);
                std::memcpy(line.data() + at, text.data(), text.size());
            } else if (!layFittingField(line.data() + at, value.number(), field.width,
                                        field.decimals, field.commas)) {
                std::string written;
                appendGeneralField(written, value.number(), field.width, field.decimals,
                                   field.commas);
                line.replace(at, width, written);
                moved += static_cast<std::ptrdiff_t>(written.size()) -
                         static_cast<std::ptrdiff_t>(width);
            }
        }
        if (next == values.size()) return;
    } while (!fields_.empty());
    throw MaskError("values for a mask without fields");
}

std::string formatNumberField(double value, int width, int decimals, bool commas) {
    std::string text;
    appendNumberField(text, value, width, decimals, commas);
    return text;
}

std::string plainNumber(double value, int decimals) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
    const std::string digits = fixedDigits(std::fabs(value), decimals);
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return value < 0 && !zero ? "-" + digits : digits;
}

std::string formatMask(std::string_view mask, const std::vector<MaskValue>& values) {
    std::string line;
    line.reserve(mask.size() + 16);
    compiled(mask).appendTo(line, values);
    return line;
}

}  // namespace velmo
