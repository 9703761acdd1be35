// The editing of one option field with the line editor of the data-entry screens, and the
// answers of the last run that a screen starts from.
#pragma once

#include <string>
#include <vector>

#include "frame/program.h"
#include "product/kvxropts/optionscreens.h"

namespace velmo {

// How the operator left a field.
enum class OptionMove { Next, Previous, Print, Menu };

// Edits the field until its value is one the field takes (a code of letters and digits, or one
// of the choices); a refused value sounds the bell, is named on line 24 and is edited again.
OptionMove editOption(Program& program, const OptionField& field, std::string& value);

// The values a screen starts from: the answers of the last run of the same report when
// ReportOptions holds them, else each field's first value.
std::vector<std::string> startingValues(const OptionScreen& screen, const std::string& options);

// Shows a refusal on line 24 with the bell.
void refuseAnswer(Program& program, const std::string& text);

}  // namespace velmo
