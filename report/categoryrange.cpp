// The range of billing categories in use.
#include "report/categoryrange.h"

#include <cmath>

#include "frame/numbers.h"

namespace velmo {

CategoryRange readCategoryRange(Program& program, RecordFileLayer& layer,
                                FileSlot& billingControl) {
    // Set on the program's shared request, not passed to perform, and not put back afterwards.
    program.request.KeyNumber = 0;
    layer.perform(billingControl, op::Open);
    layer.perform(billingControl, op::First);
    CategoryRange range;
    // lround takes the nearest whole number, where a plain cast would turn 6.9999 into 6.
    range.lowest = static_cast<int>(
        std::lround(readNumber(billingControl.get(BillingControlRecord::LowestCategory))));
    range.highest = static_cast<int>(
        std::lround(readNumber(billingControl.get(BillingControlRecord::HighestCategory))));
    layer.perform(billingControl, op::Close);
    return range;
}

std::string categoryCode(int number) {
    std::string text = std::to_string(number);
    // The size test comes first because the unsigned subtraction would wrap; 1234 keeps its four
    // digits.
    return std::string(text.size() < 3 ? 3 - text.size() : 0, '0') + text;
}

}  // namespace velmo
