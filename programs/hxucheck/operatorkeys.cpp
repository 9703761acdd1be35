// Esc and F10 between two records.
#include "programs/hxucheck/operatorkeys.h"

namespace velmo {

bool operatorStops(Program& program, const SuspendTexts& texts) {
    const std::string key = program.readKey();
    if (key == program.EscKey) return true;
    if (key != program.FunctionKey[10]) return false;
    program.showMessageOnLine25(texts.resume);
    // Without this flush, an F10 typed ahead would end the suspension at once, and the operator
    // would hardly see the resume text on the message line.
    program.flushKeys();
    do {
        program.waitForKey();
    } while (program.Key != program.FunctionKey[10]);
    program.showMessageOnLine25(texts.suspend);
    return false;
}

}  // namespace velmo
