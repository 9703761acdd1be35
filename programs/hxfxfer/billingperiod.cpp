// Reading the billing period.
#include "programs/hxfxfer/billingperiod.h"

#include <cmath>

#include "frame/commatext.h"
#include "frame/numbers.h"
#include "frame/programerror.h"
#include "support/files/filesystem.h"
#include "support/files/wholefile.h"

namespace velmo {

namespace {
constexpr int InputPastEnd = 62;
}

int roundedValue(const std::string& text) {
    const double value = readNumber(text);
    if (!(std::fabs(value) < 32768.0)) return 0;
    return static_cast<int>(std::nearbyint(value));
}

BillingPeriod readBillingPeriod(const std::string& path) {
    std::string text;
    if (const int failure = readWholeFile(path, text))
        throw ProgramError(dosErrorFromErrno(failure), "cannot read " + path);
    const auto fields = readCommaFields(text, 2);
    if (!fields) throw ProgramError(InputPastEnd, path + " ends before its month and year");
    BillingPeriod period;
    period.monthText = (*fields)[0];
    period.yearText = (*fields)[1];
    period.month = roundedValue(period.monthText);
    return period;
}

}  // namespace velmo
