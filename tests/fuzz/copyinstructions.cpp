// Fuzz target: the copy instruction file. Any text gives instructions or nothing; instructions
// read are plain file names of the data folder and are written and read back unchanged.
#include "frame/copyinstructions.h"

#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto instructions = readCopyInstructions(fuzz::textOf(data, size));
    if (!instructions) return 0;
    for (const CopyInstruction& line : *instructions) {
        fuzz::require(isPlainFileName(line.source) && isPlainFileName(line.destination) &&
                          line.source != line.destination && line.length >= 0,
                      "an instruction copies one plain file name to another");
    }
    const auto again = readCopyInstructions(copyInstructionText(*instructions));
    fuzz::require(again && again->size() == instructions->size(),
                  "instructions written are read back");
    for (size_t n = 0; n < instructions->size(); ++n) {
        const CopyInstruction &one = (*instructions)[n], &other = (*again)[n];
        fuzz::require(one.source == other.source && one.destination == other.destination &&
                          one.length == other.length,
                      "instructions written are read back unchanged");
    }
    return 0;
}
