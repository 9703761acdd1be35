// Fuzz target: the reindex request file. Any text gives base names of files of the data folder
// (letters and digits, at most eight) or error 230.
#include "frame/reindexrequest.h"

#include "frame/programerror.h"
#include "frame/run.h"
#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        for (const std::string& name : readReindexRequest(fuzz::textOf(data, size)))
            fuzz::require(isProgramName(name), "a request names base names only");
    } catch (const ProgramError& error) {
        fuzz::require(error.number() == 230, "a request that cannot be read is error 230");
    }
    return 0;
}
