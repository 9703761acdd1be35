// Fuzz target: the hand-over file. Any bytes give an area or a HandOverError; an area read
// is written and read back unchanged, so that a program hands on all it was given.
#include "frame/handover.h"

#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratchFile("HANDOVER", fuzz::textOf(data, size));
    HandOverArea area;
    try {
        area = loadHandOver(path);
    } catch (const HandOverError&) {
        return 0;
    }
    const std::string saved = fuzz::scratchFolder() + "/SAVED";
    saveHandOver(area, saved);
    const std::string text = fuzz::fileText(saved);
    saveHandOver(loadHandOver(saved), saved);
    fuzz::require(fuzz::fileText(saved) == text, "a hand-over file read back is written unchanged");
    return 0;
}
