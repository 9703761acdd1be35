// The sums of a section of the client report.
#include "programs/hxpacct/sectionsums.h"

#include <algorithm>

#include "frame/numbers.h"

namespace velmo {

namespace {

// Accumulates record figures per index in sums_ and, with every add, in element 0 as the running
// total. usedIndexes_ lists each index once per clearing, guarded by the flags in used_, and
// usedIndexes and clear work from that list instead of scanning the arrays.
void addFigures(Figures& sums, const RecordFigures& record) {
    addTo(sums.monthHours, record.monthHours);
    sums.monthPayroll += record.monthPayroll;
    addTo(sums.yearHours, record.yearHours);
    sums.yearPayroll += record.yearPayroll;
}

}  // namespace

void SectionSums::add(int index, const RecordFigures& record) {
    const size_t at = static_cast<size_t>(index);
    if (at >= sums_.size()) {
        sums_.resize(at + 1);
        used_.resize(at + 1);
    }
    if (!used_[at]) {
        used_[at] = 1;
        usedIndexes_.push_back(index);
    }
    // The index must be 1 or more: with 0, both calls would add the record to the total.
    addFigures(sums_[at], record);
    addFigures(sums_[0], record);
}

std::vector<int> SectionSums::usedIndexes() const {
    std::vector<int> indexes = usedIndexes_;
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void SectionSums::clear() {
    for (int index : usedIndexes_) {
        sums_[static_cast<size_t>(index)] = Figures{};
        used_[static_cast<size_t>(index)] = 0;
    }
    usedIndexes_.clear();
    sums_[0] = Figures{};
}

}  // namespace velmo
