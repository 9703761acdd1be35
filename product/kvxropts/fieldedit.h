// Simple line editing of one field on the screen: typing over the value, Bksp, Left and Right;
// every other key ends the edit and is given back to the caller.
#pragma once

#include <functional>
#include <string>

#include "frame/program.h"

namespace velmo {

struct FieldEdit {
    int row;
    int column;
    std::string value;  // as wide as the field
    // Whether a typed character may stand in the field (it may change it, e.g. to upper case).
    std::function<bool(unsigned char&)> accepts;
};

// Edits until a key other than an editing key is pressed, and returns that key. A refused
// character, or a move beyond the field's ends, sounds the bell.
std::string editField(Program& program, FieldEdit& field);

}  // namespace velmo
