// Fuzz target: the menu's installation file velmo.conf. Any bytes give an installation, which
// fills the hand-over area, or an InstallationError naming the line.
#include "product/velmenu/installation.h"

#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratchFile("velmo.conf", fuzz::textOf(data, size));
    try {
        const Installation installation = readInstallation(path);
        HandOverArea area;
        fillHandOver(installation, area);
        fuzz::require(area.ParamBlock.size() == ParamBlockLength,
                      "the installation keeps the ParamBlock at its length");
    } catch (const InstallationError&) {
    }
    return 0;
}
