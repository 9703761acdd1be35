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

namespace {

// Two codes with the same first eight characters as one number: the same code when they are
// as long and no longer than eight characters.
bool sameCode(std::string_view held, std::string_view code) {
    return held.size() == code.size() && (code.size() <= sizeof(uint64_t) || held == code);
}

}  // namespace

// The search halves the table without branching on each comparison, whose outcome a random
// employee makes unforeseeable.
int EmployeeTable::slotOf(std::string_view code) {
    const uint64_t lead = leadOf(code);
    const auto before = [lead, code](const Entry& entry) {
        return (entry.lead < lead) | (entry.lead == lead && entry.code < code);
    };
    auto place = entries_.begin();
    for (size_t length = entries_.size(); length > 1;) {
        const size_t half = length / 2;
        place += static_cast<std::ptrdiff_t>(before(place[static_cast<std::ptrdiff_t>(half) - 1]) *
                                             half);
        length -= half;
    }
    if (place != entries_.end() && before(*place)) ++place;
    if (place != entries_.end() && place->lead == lead && sameCode(place->code, code))
        return place->slot;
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
