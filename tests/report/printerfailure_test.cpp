// A printer failure as the operator meets it: the installation's printer error text on row 25 as
// it stands, and above it where the output went and why it failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/files/pathtext.h"
#include "tests/kit/scenario.h"

namespace velmo {
namespace {

const std::string Program = std::string(VELMO_FIXTURE_DIR) + "/RPTFRAME";
const std::string PrinterErrorText =
    "Printer error.  Press <Enter> to go on or <Esc> to stop printing.";

// Row n (from 1) of a snapshot, without trailing blanks.
std::string row(const std::string& snapshot, int n) {
    std::istringstream lines(snapshot);
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(lines, line);
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

std::string centred(const std::string& text) {
    return std::string((80 - std::min<size_t>(text.size(), 80)) / 2, ' ') + text;
}

TEST(PrinterFailure, ShowsTheDestinationAndTheReasonAboveTheSystemsText) {
    struct Case {
        std::string destination, reason;  // "@" stands for the scenario's folder
    };
    const Case cases[] = {
        {"@/printer/", "No such file or directory"},
        {"@/printer/job.prn", "No such file or directory"},
        {"|@/refuses", "the command ended with status 1"},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        const auto placed = [&scenario](std::string text) {
            const auto at = text.find('@');
            return at == std::string::npos ? text : text.replace(at, 1, scenario.folder());
        };
        // A command that takes the whole job and then fails.
        writeFile(scenario.folder() + "/refuses", "#!/bin/sh\ncat >/dev/null\nexit 1\n");
        std::filesystem::permissions(scenario.folder() + "/refuses",
                                     std::filesystem::perms::owner_all);
        HandOverArea area = scenario.menuArea();
        area.StartCode = "2";
        area.ReportOptions = "lines=3 part";
        area.PrinterErrorText = PrinterErrorText;
        scenario.writeHandOver(area);
        scenario.setEnvironment("VELMO_PRINTER", placed(c.destination));
        // The key checks while printing find no key; the failure waits for Enter or Esc.
        scenario.setKeys("idle 20 snap FAILED Esc");
        EXPECT_EQ(scenario.run(Program).out, "next: VELMENU\n");
        const std::string failed = scenario.snapshot("FAILED");
        EXPECT_EQ(row(failed, 25), centred(PrinterErrorText)) << failed;
        // "LPT1: DESTINATION: reason", a destination as long as the temporary folder makes it
        // shortened at its start to keep the line whole.
        const std::string label = "LPT1: ";
        const std::string failure =
            label + pathWithin(placed(c.destination), 79 - label.size() - c.reason.size() - 2) +
            ": " + c.reason;
        EXPECT_EQ(row(failed, 24), centred(failure)) << failed;
    }
}

}  // namespace
}  // namespace velmo
