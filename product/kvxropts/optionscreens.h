// The option screens of the report programs, by program name: which answers each report reads
// from ReportOptions, where they stand on the screen, and where they go in ReportOptions.
#pragma once

#include <string>
#include <vector>

namespace velmo {

enum class OptionKind {
    Code,    // a code of the files: upper case, zero-filled on the left, blank for all
    Choice,  // one of the characters of `choices`
};

struct OptionField {
    int row;
    int column;  // of the value; the label stands left of it
    std::string label;
    int width;
    OptionKind kind;
    int position;         // 1-based position in ReportOptions
    std::string choices;  // Choice: the characters allowed
    std::string initial;  // the value shown first
};

struct OptionScreen {
    std::string program;
    std::string hint;  // shown on row 22
    std::vector<OptionField> fields;
    // Fields that give a range: the last may not come before the first (indexes, or -1).
    int rangeStart = -1;
    int rangeEnd = -1;
};

// The screen of a report program, or null when it has none.
const OptionScreen* optionScreenFor(const std::string& program);

// ReportOptions from the values of the screen's fields (in field order).
std::string reportOptions(const OptionScreen& screen, const std::vector<std::string>& values);

// A code as the files hold it: upper case, right-justified and zero-filled; blank stays blank.
std::string normalCode(const std::string& value);

}  // namespace velmo
