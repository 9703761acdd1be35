// Fuzz target: the replacement journal REPLACE.JNL that the opening of a data file finishes.
// Any text gives steps on base names of the data folder, written and read back unchanged, or
// is refused.
#include "support/files/replacejournal.h"

#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

namespace {

bool isBaseName(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    for (unsigned char c : name) {
        if (!std::isalnum(c)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ReplaceStep> steps;
    if (!parseJournal(std::string(fuzz::textOf(data, size)), steps)) return 0;
    for (const ReplaceStep& step : steps) {
        fuzz::require(isBaseName(step.from) &&
                          (step.kind == ReplaceStep::Kind::DeletePair || isBaseName(step.to)),
                      "a step names base names of the data folder only");
    }
    std::vector<ReplaceStep> again;
    fuzz::require(parseJournal(journalText(steps), again) && again.size() == steps.size(),
                  "a journal written is read back");
    for (size_t n = 0; n < steps.size(); ++n) {
        fuzz::require(again[n].kind == steps[n].kind && again[n].from == steps[n].from &&
                          again[n].to == steps[n].to,
                      "a journal written is read back unchanged");
    }
    return 0;
}
