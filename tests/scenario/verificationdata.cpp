// Building and reading the verification scenarios' data folder.
#include "tests/scenario/verificationdata.h"

#include <gtest/gtest.h>

#include "support/escape.h"

namespace velmo {

// Sets up the data folder that a verification run starts from and reads the results back. The
// constructor builds the look-up files and VEIDX through velmo-data, then the bare master if
// wanted, and last the start hand-over. A test that needs an indexed master calls loadMaster
// afterwards, which puts a file pair in place of the bare file.
std::string verificationFile(const std::string& name) {
    return std::string(VELMO_TEST_DIR) + "/scenario/verification/" + name;
}

VerificationScenario::VerificationScenario(const std::vector<std::string>& master,
                                           bool withMaster) {
    const std::string data = dataPath();
    velmoDataOutput({"create", data, "VEIDX", "--length", "379", "--key", "1:8"});
    velmoDataOutput({"load", data, "VEIDX", verificationFile("veidx.txt")});
    const char* const lookUps[][4] = {{"CLIENT", "302", "1:4", "client.txt"},
                                      {"VEJOB", "64", "1:8", "job.txt"},
                                      {"BILLCAT", "136", "1:3", "billcat.txt"}};
    for (const auto& file : lookUps) {
        velmoDataOutput({"create", data, file[0], "--length", file[1], "--key", file[2]});
        velmoDataOutput({"load", data, file[0], verificationFile(file[3])});
    }
    if (withMaster) writeMasterBytes(recordBytes(master));
    ::mkdir(printerFolder().c_str(), 0775);
    writeStart("1");
    setKeys("");
}

std::string VerificationScenario::masterBytes() const {
    return readFile(dataPath() + "THMASTER.DAT");
}

std::string VerificationScenario::recordBytes(const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& record : records) {
        std::string raw;
        // A malformed escape fails the test and names the record, but the loop goes on, so every
        // bad record is reported.
        EXPECT_TRUE(unescapeText(record, raw)) << record;
        // Records follow each other without a separator, so each must be exactly 64 bytes: a
        // 57-byte one gets 7 blanks, a longer one is cut. This comes after unescaping, since \x41
        // is four characters of text but one byte.
        raw.resize(64, ' ');
        bytes += raw;
    }
    return bytes;
}

void VerificationScenario::writeMasterBytes(const std::string& bytes) const {
    writeFile(dataPath() + "THMASTER.DAT", bytes);
}

void VerificationScenario::loadMaster(const std::vector<std::string>& records) const {
    std::string text;
    for (const std::string& record : records) text += record + "\n";
    writeFile(folder() + "/master.txt", text);
    // The constructor may have left a bare THMASTER.DAT here, hence --replace.
    velmoDataOutput({"create", dataPath(), "THMASTER", "--replace"});
    velmoDataOutput({"load", dataPath(), "THMASTER", folder() + "/master.txt"});
}

void VerificationScenario::writeStart(const std::string& startCode) const {
    HandOverArea area = menuArea();
    area.StartCode = startCode;
    area.PageStartText = "<S>";
    area.ReportEndText = "<E>";
    area.PageEjectText = "<F>";
    writeHandOver(area);
}

bool VerificationScenario::exists(const std::string& name) const {
    struct stat info;
    return ::stat((dataPath() + name).c_str(), &info) == 0;
}

std::string verificationKeys(const std::string& first, const std::string& second) {
    // The closing blank lets a test append further keys directly.
    return "\"" + first + "\" Enter \"" + second + "\" Enter Enter Enter ";
}

}  // namespace velmo
