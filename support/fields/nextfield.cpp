// The next-field computation.
#include "support/fields/nextfield.h"

#include <algorithm>
#include <vector>

namespace velmo {

namespace {

// Element k holds the field entered in place k + 1. With Month in field 2, Day in field 3 and four
// fields, date order 0 gives 1, 3, 2, 4; any other date order gives 1, 2, 3, 4.
std::vector<int> entryOrder(unsigned char dateOrder, int monthPosition, const FieldLayout& layout) {
    std::vector<int> order;
    for (int i = 1; i <= layout.fieldCount; ++i) order.push_back(i);
    const int day = monthPosition + 1;
    if (dateOrder == 0 && monthPosition >= 1 && day <= layout.fieldCount &&
        layout.types[monthPosition] == Month && layout.types[day] == Day)
        std::swap(order[monthPosition - 1], order[day - 1]);
    return order;
}

}  // namespace

int firstField(unsigned char dateOrder, int monthPosition, const FieldLayout& layout) {
    const std::vector<int> order = entryOrder(dateOrder, monthPosition, layout);
    return order.empty() ? 1 : order.front();
}

// The moves walk the entry order, not the field numbers, from the place of `field` in it; a field
// number outside the order is given back unchanged.
int nextField(int16_t status, int moveCode, unsigned char dateOrder, int field, int monthPosition,
              int page, bool searchEntry, const FieldLayout& layout) {
    const std::vector<int> order = entryOrder(dateOrder, monthPosition, layout);
    const auto here = std::find(order.begin(), order.end(), field);
    if (here == order.end()) return field;
    const auto entered = [&](int i) { return isOperatorEntered(layout.types[i]); };

    switch (moveCode) {
        case move::Back:
            for (auto at = here; at != order.begin();) {
                if (entered(*--at)) return *at;
            }
            return field;
        case move::Up:
            for (auto at = here; at != order.begin();) {
                --at;
                if (entered(*at) && layout.pages[*at] == layout.pages[field] &&
                    layout.rows[*at] < layout.rows[field])
                    return *at;
            }
            // With no field above, the move becomes Back, which may reach a field on the same row
            // or on another page.
            return nextField(status, move::Back, dateOrder, field, monthPosition, page, searchEntry,
                             layout);
        case move::PageUp: {
            const int target = page > 0 ? page - 1 : 0;
            for (int i : order) {
                if (entered(i) && layout.pages[i] == target) return i;
            }
            return field;
        }
        default:
            // Status is looked at in this branch alone, which is why the backward moves above can
            // leave a refused field.
            if (status != 0) return field;
            for (auto at = here + 1; at != order.end(); ++at) {
                if (!searchEntry || entered(*at)) return *at;
            }
            // In entry order 1, 3, 2 this is reached on leaving field 2, and the answer is 4.
            return layout.fieldCount + 1;
    }
}

}  // namespace velmo
