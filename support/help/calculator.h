// The pop-up tool of the data-entry screens: a small calculator of decimal numbers with the four
// operations and parentheses, whose result can be taken into the field being edited.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/fields/lineeditor.h"
#include "support/terminal/screen.h"

namespace velmo {

// The value of an expression such as "(12.5 + 3) * 2 / -4", or nothing when it is not one (or
// divides by zero).
std::optional<long double> evaluate(const std::string& expression);

// A result as the field takes it: at most six decimals, without trailing zeros.
std::string resultText(long double value);

// Runs the calculator in a window near the field at row and column, keeping the screen under
// it in the save area (2000 words). Enter shows the result; F9 takes it into text when
// `takesResult`, Esc leaves. Gives -1 when a value was put into text, else 0.
int popUpCalculator(Screen& screen, EditorKeyboard& keyboard, std::string& text, bool takesResult,
                    int row, int16_t* saveArea);

}  // namespace velmo
