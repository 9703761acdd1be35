// Format masks: the printed lines of every report are a mask and the values that fill its
// fields, in order.
//
//   \  \   a text field of as many characters as the backslashes and blanks ("\\" is 2)
//   !      a text field of one character
//   ##,###.##  a number field: rounded to the "#"s after the ".", right-aligned, "-" before
//          the first digit; a "," makes comma groups; a value that does not fit is written in
//          full after a "%" and the line grows
//   _x     the character x itself
//
// Every other character is copied. More values than fields use the mask again from its start;
// the line ends at the first field that has no value left.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velmo {

// One value for a mask field: a text or a number. Hours and shares are 32-bit floats and are
// passed as floats, so that they are rounded from the value the float holds. A text given as a
// string that the caller keeps is only referred to (it must outlive the value); a temporary
// string is kept by the value itself.
class MaskValue {
  public:
    MaskValue(std::string_view text) : value_(text) {}
    MaskValue(const std::string& text) : value_(std::string_view(text)) {}
    MaskValue(std::string&& text) : value_(std::move(text)) {}
    MaskValue(const char* text) : value_(std::string_view(text)) {}
    MaskValue(double number) : value_(number) {}
    MaskValue(float number) : value_(static_cast<double>(number)) {}
    MaskValue(int number) : value_(static_cast<double>(number)) {}

    bool isText() const { return !std::holds_alternative<double>(value_); }
    std::string_view text() const {
        if (const auto* kept = std::get_if<std::string>(&value_)) return *kept;
        return std::get<std::string_view>(value_);
    }
    double number() const { return std::get<double>(value_); }

  private:
    std::variant<std::string_view, std::string, double> value_;
};

// A mask without fields, or a value of the wrong kind for its field: a fault of the program.
class MaskError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// A mask split into its literal runs and fields once, for the lines a report prints through it
// again and again.
class CompiledMask {
  public:
    explicit CompiledMask(std::string_view mask);

    // Appends the line that the values fill in to `line`.
    void appendTo(std::string& line, std::span<const MaskValue> values) const;

  private:
    // One piece of the mask: a literal character or a field.
    struct Item {
        enum Kind { Literal, TextField, NumberField } kind = Literal;
        std::string literal;
        int width = 0;
        int decimals = 0;
        bool commas = false;
        size_t offset = 0;  // where it begins in a pass
    };
    static std::pair<Item, size_t> itemAt(std::string_view mask, size_t position);

    std::vector<Item> fields_;  // the fields alone, in order
    std::string blankPass_;     // one pass: the literals, and blanks for the fields
};

std::string formatMask(std::string_view mask, const std::vector<MaskValue>& values);

// One number through a number field of the given width and decimals (with comma groups or
// not), as a mask field writes it.
std::string formatNumberField(double value, int width, int decimals, bool commas);

// The digits a number field writes for the value, rounded as it rounds them, without the field:
// no padding, no commas, no "%", and a "-" only before a value that is not zero once rounded.
std::string plainNumber(double value, int decimals);

}  // namespace velmo
