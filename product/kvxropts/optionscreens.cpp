// The table of option screens.
#include "product/kvxropts/optionscreens.h"

#include <algorithm>
#include <cctype>

namespace velmo {

namespace {

// Keeps a fixed table of option screens and packs the answers given on them into one positional
// string. optionScreenFor finds a screen by exact program name, normalCode brings a code to its
// stored form, and reportOptions places each value at its field's 1-based position. The table is
// built once, on first use, so pointers into it stay good until the program ends.
const std::vector<OptionScreen>& screens() {
    static const std::vector<OptionScreen> table = {
        {"HXPSTAF",
         "Leave the first employee code blank to report every employee.",
         {
             {8, 48, "First employee code", 3, OptionKind::Code, 1, "", "   "},
             {10, 48, "Last employee code", 3, OptionKind::Code, 4, "", "   "},
             {12, 48, "Output to the screen or the printer (S/P)", 1, OptionKind::Choice, 7, "SP",
              "P"},
         },
         0,
         1},
        {"HXPACCT",
         "Leave the first client code blank to report every client.",
         {
             {8, 48, "First client code", 4, OptionKind::Code, 2, "", "    "},
             {10, 48, "Last client code", 4, OptionKind::Code, 6, "", "    "},
             {12, 48, "Print each job of the client first (Y/N)", 1, OptionKind::Choice, 1, "YN",
              "N"},
             {14, 48, "Output to the screen or the printer (S/P)", 1, OptionKind::Choice, 10, "SP",
              "P"},
         },
         0,
         1},
    };
    return table;
}

}  // namespace

const OptionScreen* optionScreenFor(const std::string& program) {
    for (const OptionScreen& screen : screens()) {
        if (screen.program == program) return &screen;
    }
    return nullptr;
}

std::string reportOptions(const OptionScreen& screen, const std::vector<std::string>& values) {
    std::string options;
    for (size_t i = 0; i < screen.fields.size(); ++i) {
        const OptionField& field = screen.fields[i];
        // The string grows to the furthest end of the fields, in whatever order they stand: for
        // HXPACCT the ends are 5, 9, 1 and 10, so the result has 10 characters.
        const size_t end = static_cast<size_t>(field.position - 1 + field.width);
        if (options.size() < end) options.resize(end, ' ');
        std::string value = values[i];
        value.resize(static_cast<size_t>(field.width), ' ');
        options.replace(static_cast<size_t>(field.position - 1), value.size(), value);
    }
    return options;
}

std::string normalCode(const std::string& value) {
    std::string code;
    for (unsigned char c : value) {
        if (c != ' ') code += static_cast<char>(std::toupper(c));
    }
    if (code.empty()) return std::string(value.size(), ' ');
    // The length of the input sets the width: "7" followed by two blanks becomes "007", while "7"
    // alone stays "7".
    return std::string(value.size() > code.size() ? value.size() - code.size() : 0, '0') + code;
}

}  // namespace velmo
