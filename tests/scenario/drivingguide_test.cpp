// The complete run of docs/driving.md, pasted into bash as a reader would paste it: it runs, and
// prints the screen and the master file the guide shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kit/scenario.h"

namespace velmo {
namespace {

const std::string Guide = std::string(VELMO_TEST_DIR) + "/../docs/driving.md";

// The lines of the fenced block that follows the marker comment in the guide.
std::vector<std::string> blockAfter(const std::string& marker) {
    std::istringstream text(readFile(Guide));
    std::string line;
    while (std::getline(text, line) && line != "<!-- " + marker + " -->") {
    }
    std::vector<std::string> block;
    std::getline(text, line);  // the opening fence
    while (std::getline(text, line) && line != "```") block.push_back(line);
    return block;
}

// The lines of a fenced block of the guide that starts with the given line.
std::vector<std::string> blockStartingWith(const std::string& first) {
    std::istringstream text(readFile(Guide));
    std::string line;
    while (std::getline(text, line) && line != first) {
    }
    std::vector<std::string> block{first};
    while (std::getline(text, line) && line != "```") block.push_back(line);
    return block;
}

std::string trimmed(const std::string& line) {
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

std::vector<std::string> trimmedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(trimmed(line));
    return lines;
}

TEST(DrivingGuide, TheCompleteRunWorksWhenPastedAndShowsWhatTheGuideSays) {
    const std::vector<std::string> script = blockAfter("example: zeroing");
    ASSERT_GT(script.size(), 20u) << "the example is in " << Guide;
    TestDirectory dir;
    std::string pasted;
    for (const std::string& line : script) pasted += line + "\n";
    const std::string build = std::filesystem::path(VELMO_BIN_DIR).parent_path().string();
    const RunResult result = runExecutable("/bin/bash", {"-c", pasted},
                                           {{"VELMO_BUILD", build}, {"TMPDIR", dir.path()}});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> out = trimmedLines(result.out);
    ASSERT_GT(out.size(), 2u) << result.out << result.err;
    EXPECT_EQ(out[0], "next: VELMENU");
    EXPECT_EQ(out[1], "status 0");

    // The DONE screen as the guide shows it: rows 1 to 7, "...", rows 24 and 25, the cursor.
    const std::vector<std::string> shown = blockStartingWith("=== DONE");
    ASSERT_EQ(shown.size(), 12u);
    const auto done = std::find(out.begin(), out.end(), "=== DONE");
    ASSERT_NE(done, out.end()) << result.out;
    for (int i = 0; i <= 7; ++i) EXPECT_EQ(done[i], shown[i]) << "row " << i;
    EXPECT_EQ(shown[8], "...");
    for (int i = 9; i < 12; ++i) EXPECT_EQ(done[i + 15], shown[i]) << "row " << i + 15;

    const std::vector<std::string> dump = blockAfter("example: zeroing dump");
    ASSERT_EQ(dump.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(out.end() - 3, out.end()), dump);
}

}  // namespace
}  // namespace velmo
