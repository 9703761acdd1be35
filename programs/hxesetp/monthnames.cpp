// The month names, nine characters each, month 0 first.
#include "programs/hxesetp/monthnames.h"

namespace velmo {

namespace {

constexpr const char* MonthNames =
    "         January  February March    April    May      June     July     August   "
    "SeptemberOctober  November December";
constexpr int NameWidth = 9;

}  // namespace

std::string monthName(int month) {
    if (month < 0 || month > 12) return "";
    std::string name =
        std::string(MonthNames).substr(static_cast<std::size_t>(month * NameWidth), NameWidth);
    name.resize(NameWidth, ' ');
    return name;
}

}  // namespace velmo
