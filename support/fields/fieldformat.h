// The field formatter: turns what the operator typed into the value's stored form, or refuses
// text that is not a value of the field's type.
#pragma once

#include <cstdint>
#include <string>

namespace velmo {

constexpr int16_t FormatValid = 0;
constexpr int16_t FormatNotOfType = 1;

// Formats the first enteredLength characters of text for a Text or Numeric field of the given
// length. A Text value loses its surrounding blanks when it is right-justified. A Numeric value
// is an optional sign, digits and at most one ".", blanks only around it, with no more than
// `decimals` digits after the point; it is stored with exactly that many decimals and without
// a sign when it is zero. Right-justified values are filled on the left with blanks, or with
// zeros when zeroFill is set (zero fill implies right justification); left-justified ones are
// filled on the right with blanks. A value that does not fit the field is refused. On refusal
// the text is left as it was.
int16_t formatField(int type, std::string& text, int decimals, int enteredLength, bool rightJustify,
                    int length, bool zeroFill);

}  // namespace velmo
