// The employee table of the client report.
#include "programs/hxpacct/employeetable.h"

#include <algorithm>

namespace velmo {

uint64_t EmployeeTable::leadOf(std::string_view code) {
    uint64_t lead = 0;
    for (size_t i = 0; i < sizeof lead; ++i)
        lead = lead << 8 | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0u);
    return lead;
}

int EmployeeTable::slotOf(std::string_view code) {
    const uint64_t lead = leadOf(code);
    const auto place =
        std::lower_bound(entries_.begin(), entries_.end(), code,
                         [lead](const Entry& entry, std::string_view wanted) {
                             return entry.lead != lead ? entry.lead < lead : entry.code < wanted;
                         });
    if (place != entries_.end() && place->code == code) return place->slot;
    const int slot = count() + 1;
    const auto placed = entries_.insert(place, Entry{lead, std::string(code), slot});
    codes_.emplace_back(code);
    // The employees after the new one move one place on in code order.
    ranks_.push_back(static_cast<int>(placed - entries_.begin()));
    for (auto after = placed + 1; after != entries_.end(); ++after)
        ++ranks_[static_cast<size_t>(after->slot)];
    return slot;
}

std::vector<int> EmployeeTable::inCodeOrder(std::vector<int> slots) const {
    std::sort(slots.begin(), slots.end(), [this](int left, int right) {
        return ranks_[static_cast<size_t>(left)] < ranks_[static_cast<size_t>(right)];
    });
    return slots;
}

}  // namespace velmo
