// The employee table of the client report.
#include "programs/hxpacct/employeetable.h"

#include <algorithm>

namespace velmo {

int EmployeeTable::slotOf(std::string_view code) {
    const auto place = std::lower_bound(
        entries_.begin(), entries_.end(), code,
        [](const Entry& entry, std::string_view wanted) { return entry.code < wanted; });
    if (place != entries_.end() && place->code == code) return place->slot;
    const int slot = count() + 1;
    entries_.insert(place, Entry{std::string(code), slot});
    codes_.emplace_back(code);
    return slot;
}

std::vector<int> EmployeeTable::inCodeOrder(std::vector<int> slots) const {
    std::sort(slots.begin(), slots.end(),
              [this](int left, int right) { return codeOf(left) < codeOf(right); });
    return slots;
}

}  // namespace velmo
