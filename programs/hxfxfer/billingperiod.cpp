// Reading the billing period.
#include "programs/hxfxfer/billingperiod.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "frame/commatext.h"
#include "frame/numbers.h"
#include "frame/programerror.h"
#include "frame/reportyear.h"
#include "support/files/filesystem.h"
#include "support/files/wholefile.h"

namespace velmo {

namespace {

constexpr int InputPastEnd = 62;

std::string withoutBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // A text of blanks alone returns here, since substr from npos would throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One or two digits with a value of 1 to 12; 0 for anything else.
int monthOf(const std::string& text) {
    // The length is settled before std::stoi, which would throw on an empty text or on a number
    // too long for int: "07" gives 7, while "13" and "007" give 0.
    if (text.empty() || text.size() > 2) return 0;
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    const int month = std::stoi(text);
    return month >= 1 && month <= 12 ? month : 0;
}

}  // namespace

int roundedValue(const std::string& text) {
    const double value = readNumber(text);
    // Tested in the negative so that NaN, which fails every comparison, also gives 0.
    if (!(std::fabs(value) < 32768.0)) return 0;
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

BillingPeriod readBillingPeriod(const std::string& path) {
    std::string text;
    if (const int failure = readWholeFile(path, text))
        throw ProgramError(dosErrorFromErrno(failure), "cannot read " + path);
    const auto fields = readCommaFields(text, 2);
    if (!fields) throw ProgramError(InputPastEnd, path + " ends before its month and year");
    BillingPeriod period;
    period.monthText = withoutBlanks((*fields)[0]);
    period.yearText = withoutBlanks((*fields)[1]);
    // A bad year leaves month at 0 however good the month text is, and billingPeriodHolds then
    // refuses the period: "07" with "199" gives 0.
    if (isYearText(period.yearText)) period.month = monthOf(period.monthText);
    return period;
}

}  // namespace velmo
