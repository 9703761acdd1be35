// The criteria service, the record test and the search step.
#include "support/fields/search.h"

#include <cctype>
#include <string_view>

#include "support/records/recordservice.h"
#include "support/terminal/console.h"

namespace velmo {

namespace {

char capital(char c) {
    // std::toupper is defined only for EOF and the values of unsigned char, so a negative char
    // must be converted first.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string capitals(std::string text) {
    for (char& c : text) c = capital(c);
    return text;
}

// Whether `wanted` (in capitals) occurs in `text` turned into capitals, without making the copy
// in capitals: the record test does this for every record a search reads.
bool occursInCapitals(std::string_view wanted, std::string_view text) {
    if (wanted.size() > text.size()) return false;
    // Tries each start at which wanted still fits: "AB" in "aab" fails at 0 after one character
    // and succeeds at 1.
    for (size_t from = 0; from + wanted.size() <= text.size(); ++from) {
        size_t matched = 0;
        while (matched < wanted.size() && capital(text[from + matched]) == wanted[matched])
            ++matched;
        if (matched == wanted.size()) return true;
    }
    return false;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void setSearchCriteria(int fieldCount, const PerField<std::string>& values,
                       PerField<std::string>& criteria) {
    // Criteria of fields beyond fieldCount keep what they held.
    for (int i = 1; i <= fieldCount; ++i) criteria[i] = capitals(trimmed(values[i]));
}

RecordTest::RecordTest(int fieldCount, const PerField<std::string>& criteria,
                       const PerField<int16_t>& lengths) {
    for (int i = 1; i <= fieldCount; ++i) {
        const auto length = static_cast<std::size_t>(lengths[i]);
        if (!criteria[i].empty()) criteria_[count_++] = {fieldsLength_, length, criteria[i]};
        fieldsLength_ += length;
    }
}

bool RecordTest::matches(std::string_view record) const {
    if (record.size() >= fieldsLength_) return matchesWhole(record);
    std::string filled(record);
    filled.resize(fieldsLength_, ' ');
    return matchesWhole(filled);
}

// A value equal to its criterion also holds it in capitals (the criterion is in capitals), so
// the one test of containment answers both.
bool RecordTest::matchesWhole(std::string_view record) const {
    for (int i = 0; i < count_; ++i) {
        const Criterion& criterion = criteria_[i];
        if (!occursInCapitals(criterion.wanted, record.substr(criterion.at, criterion.length)))
            return false;
    }
    return true;
}

// The direction is the memory between steps: a search begun with FromLast gives Last, then
// Previous on each later step.
int16_t searchStepOperation(int& direction, int& state, int& steps) {
    // The count is raised before the test, so the keyboard is first looked at on step 64, then on
    // step 128. A stopped step leaves the direction as it was, and its 0 must not be taken for a
    // file operation.
    if (++steps % StepsBetweenKeyLooks == 0 && Console::get().readKeyNow() == "\x1b") {
        state = searchstate::Stopped;
        return 0;
    }
    switch (direction) {
        case direction::AtSearchKey:
            direction = direction::Forward;
            return op::FindFrom;
        case direction::FromFirst:
            direction = direction::Forward;
            return op::First;
        case direction::FromLast:
            direction = direction::Backward;
            return op::Last;
        case direction::Backward:
            return op::Previous;
        default:
            return op::Next;
    }
}

}  // namespace velmo
