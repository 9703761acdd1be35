// The manual pages of the commands a person types: one for each, and each renders without a
// warning, as groff and man show it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/kit/scenario.h"

namespace velmo {
namespace {

const std::string ManFolder = std::string(VELMO_SOURCE_DIR) + "/docs/man/";

TEST(ManualPages, EachCommandHasAPageThatRendersWithoutWarnings) {
    if (::access("/usr/bin/groff", X_OK) != 0) GTEST_SKIP() << "groff is not installed";
    for (const char* command : {"VELMENU", "velmo-data", "velmo-demo", "velmo-keys"}) {
        const std::string page = ManFolder + command + ".1";
        ASSERT_TRUE(std::filesystem::exists(page)) << page;
        // -P-cbou: plain text, without the terminal's bold and underline.
        const RunResult groff =
            runExecutable("/usr/bin/groff", {"-ww", "-man", "-Tutf8", "-P-cbou", page}, {});
        EXPECT_EQ(groff.status, 0) << page;
        EXPECT_EQ(groff.err, "") << page;
        // The page names the command and shows its two options.
        for (const std::string& shown :
             {std::string(command) + " -", std::string("--help"), std::string("--version")})
            EXPECT_NE(groff.out.find(shown), std::string::npos) << page << ": " << shown;

        if (::access("/usr/bin/man", X_OK) != 0) continue;
        const RunResult man =
            runExecutable("/usr/bin/man", {"--warnings", "-l", page}, {{"MANWIDTH", "80"}});
        EXPECT_EQ(man.status, 0) << page;
        EXPECT_EQ(man.err, "") << page;
    }
}

}  // namespace
}  // namespace velmo
