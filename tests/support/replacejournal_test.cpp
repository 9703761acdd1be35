// Replacements of file pairs through the folder's journal by several processes at once (the
// posting on one station, the purge of the audit trail on another): each is made whole, and
// none is lost or made over another's.
#include "support/files/replacejournal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/kit/scenario.h"
#include "tests/support/stations.h"
#include "tests/testdir.h"

namespace velmo {
namespace {

// A station that puts a new pair `NEW<letter>` in place of `PAIR<letter>` again and again, each
// time with new contents, and checks each one: 0 when every replacement was made whole.
int replaceAgainAndAgain(const std::string& folder, char letter, Pipe& start) {
    if (start.receive() != 's') return 10;
    const std::string source = std::string("NEW") + letter, target = std::string("PAIR") + letter;
    for (int n = 0; n < 200; ++n) {
        const std::string text = target + " " + std::to_string(n);
        for (const char* extension : {".DAT", ".IDX"}) writeFile(folder + source + extension, text);
        if (replaceFiles(folder, {{ReplaceStep::Kind::MovePair, source, target}}) != 0) return 11;
        for (const char* extension : {".DAT", ".IDX"}) {
            if (readFile(folder + target + extension) != text) return 12;
            if (::access((folder + source + extension).c_str(), F_OK) == 0) return 13;
        }
    }
    return 0;
}

TEST(ReplaceJournal, ReplacementsOfSeveralProcessesAtOnceAreEachMadeWhole) {
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TestDirectory dir;
        const std::string folder = dir.path() + "/";
        Pipe start;
        std::vector<pid_t> stations;
        for (const char letter : {'A', 'B', 'C'})
            stations.push_back(
                startStation([&] { return replaceAgainAndAgain(folder, letter, start); }));
        start.closeRead();
        for (size_t n = 0; n < stations.size(); ++n) start.send('s');
        for (const pid_t station : stations) EXPECT_EQ(stationResult(station), 0);
        EXPECT_TRUE(finishReplacement(folder));
        for (const char* left : {ReplaceJournalName, "REPLACE.JNL.new"})
            EXPECT_NE(::access((folder + left).c_str(), F_OK), 0) << left;
    }
}

// A link where the journal is written is refused, and what it leads to is left alone.
TEST(ReplaceJournal, ALinkWhereTheJournalIsWrittenIsRefused) {
    TestDirectory dir;
    const std::string folder = dir.path() + "/";
    writeFile(folder + "elsewhere", "not a journal");
    ASSERT_EQ(::symlink((folder + "elsewhere").c_str(), (folder + "REPLACE.JNL.new").c_str()), 0);
    for (const char* extension : {".DAT", ".IDX"}) writeFile(folder + "NEWA" + extension, "new");
    EXPECT_EQ(replaceFiles(folder, {{ReplaceStep::Kind::MovePair, "NEWA", "PAIRA"}}), ELOOP);
    EXPECT_EQ(readFile(folder + "elsewhere"), "not a journal");
    EXPECT_EQ(readFile(folder + "NEWA.DAT"), "new");
    EXPECT_NE(::access((folder + "PAIRA.DAT").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace velmo
