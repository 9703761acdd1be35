// The demo installation: an installation file the menu reads and data files that are sound,
// described in VEIDX, and rebuilt from it to the same records.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/kit/scenario.h"

namespace velmo {
namespace {

RunResult tool(const std::string& name, const std::vector<std::string>& arguments) {
    return runExecutable(std::string(VELMO_BIN_DIR) + "/" + name, arguments, {});
}

TEST(DemoInstallation, HoldsSoundFilesThatVeidxDescribes) {
    TestDirectory dir;
    const std::string data = dir.path() + "/demo/";
    const RunResult made = tool("velmo-demo", {data});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(readFile(data + "velmo.conf").find("Station = 001"), std::string::npos);

    for (const char* file : {"VEIDX", "THMASTER", "THRUNCTL", "PBCONTRL", "EMPLOYEE", "BILLCAT",
                             "CLIENT", "VEJOB", "PBTRINT"}) {
        const RunResult check = tool("velmo-data", {"check", data, file});
        EXPECT_EQ(check.status, 0) << file << ": " << check.out << check.err;
    }
    const std::string master = tool("velmo-data", {"dump", data, "THMASTER"}).out;
    EXPECT_GT(std::count(master.begin(), master.end(), '\n'), 150);
    EXPECT_NE(master.find("000N"), std::string::npos) << "a non-billable record of employee 000";

    // Rebuilt from its VEIDX entry, the master's index gives the same records in both key orders.
    const std::string byEmployee = tool("velmo-data", {"dump", data, "THMASTER", "--key", "1"}).out;
    ASSERT_EQ(tool("velmo-data", {"reindex", data, "THMASTER"}).status, 0);
    EXPECT_EQ(tool("velmo-data", {"dump", data, "THMASTER"}).out, master);
    EXPECT_EQ(tool("velmo-data", {"dump", data, "THMASTER", "--key", "1"}).out, byEmployee);
    EXPECT_EQ(readFile(data + "PBTRCTL.DAT"), "12,\"2026\"\r\n");
}

}  // namespace
}  // namespace velmo
