// Fuzz target: the production billing module's PBTRCTL.DAT, as the posting reads it. Any bytes
// give a billing period or the program error of a file that ends early.
#include "programs/hxfxfer/billingperiod.h"

#include "frame/programerror.h"
#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratchFile("PBTRCTL.DAT", fuzz::textOf(data, size));
    try {
        const BillingPeriod period = readBillingPeriod(path);
        fuzz::require(period.month >= 0 && period.month <= 12, "a closed month is 1 to 12");
        const int rounded = roundedValue(period.monthText);
        fuzz::require(rounded > -32768 && rounded < 32768, "a rounded month fits a word");
    } catch (const ProgramError&) {
    }
    return 0;
}
