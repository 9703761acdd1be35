// Fuzz target: the key script reader. Any text gives tokens or a KeyScriptError; every key
// token is one character, or code 0 and a scan code.
#include "support/terminal/keyscript.h"

#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        for (const ScriptToken& token : parseKeyScript(fuzz::textOf(data, size), "fuzz.keys")) {
            if (token.kind != ScriptToken::Kind::Key) continue;
            const bool extended = token.key.size() == 2 && token.key[0] == '\0';
            fuzz::require(extended || (token.key.size() == 1 && token.key[0] != '\0'),
                          "a key token is one character or code 0 and a scan code");
        }
    } catch (const KeyScriptError&) {
    }
    return 0;
}
