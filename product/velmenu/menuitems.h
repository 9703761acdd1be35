// The programs the menu offers, in the order of their item numbers.
#pragma once

#include <string_view>

namespace velmo {

// Fixes the programs the menu offers and their order: an entry's index plus one is the number the
// operator presses, so an insertion renumbers those behind it. isMenuProgram accepts only these
// names, compared exactly, capitals included.
struct MenuItem {
    const char* program;
    const char* label;
};

inline constexpr MenuItem MenuItems[] = {
    {"HXEHOUR", "Time history record maintenance"},  {"HXESETP", "Run control file"},
    {"HXPSTAF", "Employee time history report"},     {"HXPACCT", "Client time history report"},
    {"HXFXFER", "Post production billing"},          {"HXUYREND", "Zero year to date"},
    {"HXUCHECK", "Verify time history master file"}, {"HXPJRNL", "Data entry verification list"},
};
inline constexpr int MenuItemCount = sizeof MenuItems / sizeof MenuItems[0];

inline bool isMenuProgram(std::string_view name) {
    for (const MenuItem& item : MenuItems) {
        if (name == item.program) return true;
    }
    return false;
}

}  // namespace velmo
