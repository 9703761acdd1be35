// velmo-data as an administrator and the scenario tests use it: create, load, dump, check and
// reindex, and the clear refusal of bad input that leaves the files as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/testdir.h"

namespace velmo {
namespace {

// Runs the velmo-data program as a separate process in a fresh folder and judges it by exit
// status, printed text and the bytes of the files it leaves. Most tests make a pair (.DAT for the
// records, .IDX for the index), load it from a text file and read it back with dump or check. The
// folder is the only state the steps of a test share, so their order matters: a load needs the
// pair made before it. Tests that need a file limit, another user or a preloaded library build
// their own shell command instead of using the fixture's helper.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a velmo-data process reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class VelmoData : public ::testing::Test {
  protected:
    // The arguments go to the shell unquoted, which splits them at blanks, so no path in them may
    // hold one. Each call overwrites out.txt and err.txt, and the result therefore carries their
    // contents, not their names. The status is -1 when the shell did not exit normally.
    ToolRun tool(const std::string& arguments) {
        const std::string out = dir.path() + "/out.txt", err = dir.path() + "/err.txt";
        const std::string command =
            std::string(VELMO_BIN_DIR) + "/velmo-data " + arguments + " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
    }
    std::string path(const std::string& name) const { return dir.path() + "/" + name; }
    // Creates THMASTER's pair: 20-byte records, key 0 positions 1-4, key 1 positions 5-6 + 8.
    void createMaster() {
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // goes on.
        ASSERT_EQ(tool("create " + dir.path() + " THMASTER --length 20 --key 1:4,5:2+8:1").status,
                  0);
    }
    // The extra options are appended straight after the file name, so they must start with a
    // blank, as in " --key 1". EXPECT is used because ASSERT cannot return from a function that
    // has a value to give.
    std::string dump(const std::string& extra = "") {
        const ToolRun run = tool("dump " + dir.path() + " THMASTER" + extra);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }

    TestDirectory dir;
};

TEST_F(VelmoData, LoadedRecordsDumpInTheOrderOfEitherKey) {
    createMaster();
    // The doubled backslashes put the escapes themselves into the file: \x5C and \xE9 are four
    // characters each there and one byte each in the record. AAAAb and those two bytes make 7, so
    // 13 blanks fill the record to 20.
    writeAll(path("in.txt"), "CCCCb1x\nAAAAb\\x5C\\xE9\nBBBBa1\n");
    const ToolRun load = tool("load " + dir.path() + " THMASTER " + path("in.txt"));
    ASSERT_EQ(load.status, 0) << load.err;
    const std::string blanks13(13, ' ');
    EXPECT_EQ(dump(), "AAAAb\\x5C\\xE9" + blanks13 + "\nBBBBa1" + std::string(14, ' ') +
                          "\nCCCCb1x" + blanks13 + "\n");
    // Key 1 is positions 5-6 and 8: "a1 " < "b1 " < "b\\ ".
    EXPECT_EQ(dump(" --key 1"), "BBBBa1" + std::string(14, ' ') + "\nCCCCb1x" + blanks13 +
                                    "\nAAAAb\\x5C\\xE9" + blanks13 + "\n");
    // The records are stored as the bytes the escapes spell, in the order of the lines.
    EXPECT_EQ(readAll(path("THMASTER.DAT")).substr(20, 7), "AAAAb\\\xE9");
    // A dump follows one key at a time; check compares the index with the data file.
    const ToolRun check = tool("check " + dir.path() + " THMASTER");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "THMASTER: sound, 3 records\n");
}

TEST_F(VelmoData, BadLoadsNameTheLineAndChangeNothing) {
    createMaster();
    // Both records have blanks in positions 5, 6 and 8 and so share key 1. The load succeeds all
    // the same: here only key 0 has to be unique.
    writeAll(path("first.txt"), "AAAA\nBBBB\n");
    ASSERT_EQ(tool("load " + dir.path() + " THMASTER " + path("first.txt")).status, 0);
    const std::string before = readAll(path("THMASTER.DAT"));
    struct Case {
        const char* lines;
        const char* message;
    };
    // In the first three cases the lines before the bad one could be loaded by themselves, so an
    // unchanged data file shows that nothing is written until the whole input has passed. The
    // third case has 21 digits for a record of 20 bytes.
    for (const Case& c : {Case{"CCCC\nDDDD\nCCCC\n", "line 3: duplicate key \"CCCC\""},
                          Case{"CCCC\nBBBB\n", "line 2: key \"BBBB\" is in THMASTER already"},
                          Case{"CCCC\n123456789012345678901\n", "line 2: 21 bytes"},
                          Case{"CC\\xZZ\n", "line 1: a malformed \\x escape"}}) {
        writeAll(path("bad.txt"), c.lines);
        const ToolRun run = tool("load " + dir.path() + " THMASTER " + path("bad.txt"));
        EXPECT_EQ(run.status, 1) << c.lines;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(readAll(path("THMASTER.DAT")), before) << c.lines;
    }
}

// With --equal-keys records may share the first key: every line is added, equal keys dump in
// the order of the lines, and a reindex without it refuses the equal keys and changes nothing.
TEST_F(VelmoData, AFirstKeyThatRecordsMayShareTakesEveryLine) {
    ASSERT_EQ(tool("create " + dir.path() + " THDAUDT --length 20 --key 1:4 --equal-keys").status,
              0);
    // The digit in position 5 lies outside the key, so AAAA2 before AAAA3 shows the order of the
    // lines among equal keys. The two BBBB1 lines are alike in every byte and both must be kept.
    writeAll(path("in.txt"), "BBBB1\nAAAA2\nBBBB1\nAAAA3\n");
    const ToolRun load = tool("load " + dir.path() + " THDAUDT " + path("in.txt"));
    ASSERT_EQ(load.status, 0) << load.err;
    const std::string pad(15, ' ');
    const std::string dumped =
        "AAAA2" + pad + "\nAAAA3" + pad + "\nBBBB1" + pad + "\nBBBB1" + pad + "\n";
    EXPECT_EQ(tool("dump " + dir.path() + " THDAUDT").out, dumped);
    const ToolRun refused = tool("reindex " + dir.path() + " THDAUDT --length 20 --key 1:4");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("the same key \"BBBB\""), std::string::npos) << refused.err;
    const ToolRun again =
        tool("reindex " + dir.path() + " THDAUDT --length 20 --key 1:4 --equal-keys");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(tool("dump " + dir.path() + " THDAUDT").out, dumped);
    EXPECT_EQ(tool("check " + dir.path() + " THDAUDT").out, "THDAUDT: sound, 4 records\n");
}

TEST_F(VelmoData, CreateTakesTheKeysFromTheIndexControlFile) {
    // VEIDX is itself a keyed file, with the name in positions 1-8 as its key. It has to be made
    // and loaded before the create below, which gives neither length nor keys.
    ASSERT_EQ(tool("create " + dir.path() + " VEIDX --length 379 --key 1:8").status, 0);
    // THMASTER: 64 bytes, flag Y, key 0 = positions 1-15, key 1 = 12-14 then 1-11.
    std::string entry = "THMASTER0064YTime history master";
    entry.resize(379, ' ');
    std::string stream;
    // Four-digit numbers: for each key the count of its pieces, then the start and length of each
    // piece. 1, 1, 15 is key 0; 2, 12, 3, 1, 11 is key 1.
    for (const char* number : {"0001", "0001", "0015", "0002", "0012", "0003", "0001", "0011"})
        stream += number;
    // The numbers take 320 bytes from offset 39. The eight above fill 32 of them and zeros the
    // other 288.
    entry.replace(39, 320, stream + std::string(320 - stream.size(), '0'));
    writeAll(path("veidx.txt"), entry + "\n");
    ASSERT_EQ(tool("load " + dir.path() + " VEIDX " + path("veidx.txt")).status, 0);

    const ToolRun create = tool("create " + dir.path() + " THMASTER");
    ASSERT_EQ(create.status, 0) << create.err;
    // Positions 12-14 hold ZZZ, AAA and MMM, chosen so that key 1 gives exactly the reverse of the
    // order of key 0. Each line has 15 bytes, hence 49 blanks up to the length of 64 that came
    // from VEIDX.
    writeAll(path("master.txt"), "00010001001ZZZB\n00020001001AAAB\n00010002001MMMB\n");
    ASSERT_EQ(tool("load " + dir.path() + " THMASTER " + path("master.txt")).status, 0);
    const std::string pad(49, ' ');
    EXPECT_EQ(dump(), "00010001001ZZZB" + pad + "\n00010002001MMMB" + pad + "\n00020001001AAAB" +
                          pad + "\n");
    EXPECT_EQ(dump(" --key 1"), "00020001001AAAB" + pad + "\n00010002001MMMB" + pad +
                                    "\n00010001001ZZZB" + pad + "\n");

    const ToolRun missing = tool("create " + dir.path() + " PBTRINT");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("PBTRINT has no entry"), std::string::npos) << missing.err;
    // The refusal must come before any data file is made.
    EXPECT_FALSE(std::ifstream(path("PBTRINT.DAT")).good());
}

// A failure names its cause with the system's number: a file too large for the process's limit
// is a full disk (61), an index that cannot be read is not a missing one (70), and a VEIDX entry
// of no record length is an index definition that cannot be built (244).
TEST_F(VelmoData, FailuresNameTheirCause) {
    ASSERT_EQ(tool("create " + dir.path() + " T --length 8 --key 1:8").status, 0);
    std::string lines;
    // The numbers run from 10000000 to 10005999, so each has eight digits and is a key of its own.
    // The records come to 48,000 bytes, less than the limit of 60 blocks of 1,024 (61,440), so it
    // is what the load writes beyond them that meets the limit.
    for (int n = 0; n < 6000; ++n) lines += std::to_string(10000000 + n) + "\n";
    writeAll(path("in.txt"), lines);
    // Writing past the limit raises SIGXFSZ, which would end the process. Ignoring it, which exec
    // passes on to velmo-data, makes the write fail with an error that the program can report.
    const std::string limited = "bash -c 'trap \"\" XFSZ; ulimit -f 60; exec " +
                                std::string(VELMO_BIN_DIR) + "/velmo-data load " + dir.path() +
                                " T " + path("in.txt") + "' 2>" + path("err.txt");
    std::system(limited.c_str());
    EXPECT_NE(readAll(path("err.txt")).find("error 61"), std::string::npos)
        << readAll(path("err.txt"));
    EXPECT_EQ(tool("check " + dir.path() + " T").out, "T: sound, 0 records\n");

    // An index that its reader may not open (as a user without the right, when run as root).
    std::system(("chmod 777 " + dir.path() + "; chmod 666 " + path("T.DAT") + "; chmod 000 " +
                 path("T.IDX"))
                    .c_str());
    // Root may read a file whatever its mode, so the mode of 000 would stop nothing without the
    // change of user. The folder was opened up above because mkdtemp makes it for its owner alone.
    const std::string reader =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    std::system(
        (reader + VELMO_BIN_DIR + "/velmo-data dump " + dir.path() + " T 2>" + path("err.txt"))
            .c_str());
    EXPECT_NE(readAll(path("err.txt")).find("error 70"), std::string::npos)
        << readAll(path("err.txt"));
    std::system(("chmod 644 " + path("T.IDX")).c_str());

    ASSERT_EQ(tool("create " + dir.path() + " VEIDX --length 379 --key 1:8").status, 0);
    std::string entry = "THMASTER0000YNo length";
    entry.resize(39, ' ');
    // One key of one piece, from position 1 for 8 bytes, so the entry does describe a key and
    // lacks only the record length. The line ends after 51 bytes and the load fills it up with
    // blanks.
    entry += "000100010008";
    writeAll(path("veidx.txt"), entry + "\n");
    ASSERT_EQ(tool("load " + dir.path() + " VEIDX " + path("veidx.txt")).status, 0);
    const ToolRun create = tool("create " + dir.path() + " THMASTER");
    EXPECT_NE(create.err.find("error 244"), std::string::npos) << create.err;
}

TEST_F(VelmoData, CheckListsDisagreementsAndReindexMendsThem) {
    createMaster();
    writeAll(path("in.txt"), "AAAA\nBBBB\nCCCC\n");
    ASSERT_EQ(tool("load " + dir.path() + " THMASTER " + path("in.txt")).status, 0);
    // Records lie one after another without a header, so record n starts at (n - 1) * 20: record 2
    // at 20, record 3 at 40. A slot of zero bytes counts as empty.
    std::string data = readAll(path("THMASTER.DAT"));
    data.replace(20, 4, "XXXX");                  // record 2 changed behind the index
    data.replace(40, 20, std::string(20, '\0'));  // record 3 wiped
    writeAll(path("THMASTER.DAT"), data);
    const ToolRun check = tool("check " + dir.path() + " THMASTER");
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("record 2: key 0 \"XXXX\" is not in the index"), std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("record 3: the index holds it, the slot is empty"), std::string::npos)
        << check.out;

    const ToolRun reindex =
        tool("reindex " + dir.path() + " THMASTER --length 20 --key 1:4,5:2+8:1");
    EXPECT_EQ(reindex.status, 0) << reindex.err;
    // The data file decides: record 2 is indexed under its new key XXXX, and the wiped record 3 is
    // left out, which leaves two.
    EXPECT_EQ(reindex.out, "THMASTER: index rebuilt, 2 records\n");
    EXPECT_EQ(tool("check " + dir.path() + " THMASTER").status, 0);
    // The wiped slot is free again and is taken by the next record.
    writeAll(path("more.txt"), "DDDD\n");
    ASSERT_EQ(tool("load " + dir.path() + " THMASTER " + path("more.txt")).status, 0);
    EXPECT_EQ(readAll(path("THMASTER.DAT")).substr(40, 4), "DDDD");
}

TEST_F(VelmoData, OldDataFileIsTakenOverByReindexing) {
    std::string old;
    // The empty string stands for an empty slot of 20 zero bytes; the others are padded with
    // blanks. There is no create in this test, so the reindex has no earlier index to start from.
    for (const char* record : {"ZZZZ", "MMMM", "", "AAAA"}) {
        std::string slot = *record ? std::string(record) : std::string(20, '\0');
        slot.resize(20, ' ');
        old += slot;
    }
    writeAll(path("THMASTER.DAT"), old);
    const ToolRun reindex = tool("reindex " + dir.path() + " THMASTER --length 20 --key 1:4");
    ASSERT_EQ(reindex.status, 0) << reindex.err;
    const std::string pad(16, ' ');
    EXPECT_EQ(dump(), "AAAA" + pad + "\nMMMM" + pad + "\nZZZZ" + pad + "\n");
    // Reindexing leaves the data file alone byte for byte: the records stay in their old order and
    // the empty slot is not squeezed out.
    EXPECT_EQ(readAll(path("THMASTER.DAT")), old);
}

TEST_F(VelmoData, ReindexRefusesDataThatDoesNotFit) {
    createMaster();
    // 30 bytes are one and a half records of 20, so the length given cannot be right for this
    // file.
    writeAll(path("THMASTER.DAT"), std::string(30, 'A'));
    const std::string index = readAll(path("THMASTER.IDX"));
    const ToolRun length = tool("reindex " + dir.path() + " THMASTER --length 20 --key 1:4");
    EXPECT_EQ(length.status, 1);
    EXPECT_NE(length.err.find("error 230"), std::string::npos) << length.err;
    EXPECT_EQ(readAll(path("THMASTER.IDX")), index);

    writeAll(path("THMASTER.DAT"), std::string(40, 'A'));  // one key twice
    const ToolRun duplicate = tool("reindex " + dir.path() + " THMASTER --length 20 --key 1:4");
    EXPECT_EQ(duplicate.status, 1);
    EXPECT_NE(duplicate.err.find("same key"), std::string::npos) << duplicate.err;
    EXPECT_EQ(readAll(path("THMASTER.IDX")), index);
    // Besides keeping the old index, a refused reindex must not leave its unfinished new one
    // behind.
    EXPECT_FALSE(std::ifstream(path("THMASTER.IDX-new")).good());
}

// The rebuilt index replaces the old one in one rename: a kill at any rename or sync of the
// reindex leaves a pair that opens with every record.
TEST_F(VelmoData, ReindexKilledAtEachRenameOrSyncLeavesAPairThatOpens) {
    createMaster();
    writeAll(path("in.txt"), "AAAA\nBBBB\nCCCC\n");
    ASSERT_EQ(tool("load " + dir.path() + " THMASTER " + path("in.txt")).status, 0);
    const std::string records = dump();
    const std::string data = readAll(path("THMASTER.DAT")), index = readAll(path("THMASTER.IDX"));
    // The assignments stand before the command, so the library is loaded into velmo-data and not
    // into the shell. AddressSanitizer otherwise stops a program when another library is loaded
    // ahead of its runtime; the option turns that check off.
    const std::string shim = std::string("LD_PRELOAD=") + VELMO_KILLAT_LIBRARY +
                             " ASAN_OPTIONS=verify_asan_link_order=0 ";
    const std::string reindex = "reindex " + dir.path() + " THMASTER --length 20 --key 1:4,5:2+8:1";
    const std::string command = std::string(VELMO_BIN_DIR) + "/velmo-data " + reindex;
    // This first run is not killed: it writes the number of calls to the file, and that number
    // sets how often the loop runs.
    ASSERT_EQ(std::system(
                  (shim + "KILLAT_COUNT=" + path("calls") + " " + command + " >/dev/null").c_str()),
              0);
    const int calls = std::stoi(readAll(path("calls")));
    ASSERT_GT(calls, 1);
    for (int call = 1; call <= calls; ++call) {
        // Each round starts from the same pair, since the round before may have replaced the
        // index. Other files that a killed run left stay in the folder for the next one.
        writeAll(path("THMASTER.DAT"), data);
        writeAll(path("THMASTER.IDX"), index);
        std::system(
            (shim + "KILLAT_CALL=" + std::to_string(call) + " " + command + " >/dev/null 2>&1")
                .c_str());
        // The helper also expects the dump to exit with 0, so a pair that no longer opens fails
        // here even before the records are compared.
        EXPECT_EQ(dump(), records) << "killed at call " << call;
    }
}

// A load is one batch: killed at any rename or sync it leaves the pair as it was or wholly
// loaded, and the same load can simply be run again.
TEST_F(VelmoData, LoadKilledAtEachRenameOrSyncIsAllOrNothingAndRunsAgain) {
    createMaster();
    writeAll(path("old.txt"), "AAAA\n");
    ASSERT_EQ(tool("load " + dir.path() + " THMASTER " + path("old.txt")).status, 0);
    const std::string before = dump();
    const std::string data = readAll(path("THMASTER.DAT")), index = readAll(path("THMASTER.IDX"));
    writeAll(path("in.txt"), "BBBB\nCCCC\nDDDD\n");
    const std::string shim = std::string("LD_PRELOAD=") + VELMO_KILLAT_LIBRARY +
                             " ASAN_OPTIONS=verify_asan_link_order=0 ";
    const std::string load = std::string(VELMO_BIN_DIR) + "/velmo-data load " + dir.path() +
                             " THMASTER " + path("in.txt");
    // The counting run carries the load through, so the dump after it is the wholly loaded state
    // that the rounds are compared with.
    ASSERT_EQ(std::system((shim + "KILLAT_COUNT=" + path("calls") + " " + load).c_str()), 0);
    const std::string loaded = dump();
    const int calls = std::stoi(readAll(path("calls")));
    for (int call = 1; call <= calls; ++call) {
        writeAll(path("THMASTER.DAT"), data);
        writeAll(path("THMASTER.IDX"), index);
        // A journal left by the round before belongs to files that have just been overwritten, so
        // it must not meet the pair put back here.
        std::remove(path("THMASTER.IDX-journal").c_str());
        std::system((shim + "KILLAT_CALL=" + std::to_string(call) + " " + load + " >/dev/null 2>&1")
                        .c_str());
        const std::string after = dump();
        EXPECT_TRUE(after == before || after == loaded) << "killed at call " << call << ":\n"
                                                        << after;
        // Only a load that left nothing is run again: after a complete one the same keys would be
        // refused as in the file already.
        if (after == before) {
            EXPECT_EQ(tool("load " + dir.path() + " THMASTER " + path("in.txt")).status, 0);
            EXPECT_EQ(dump(), loaded) << "killed at call " << call;
        }
        // The dumps follow key 0 only, so check is what shows that the index and the data file
        // agree as a whole.
        EXPECT_EQ(tool("check " + dir.path() + " THMASTER").status, 0) << "call " << call;
    }
}

// Record numbers are 16-bit: a load that would pass 32767 records is refused whole.
TEST_F(VelmoData, LoadPastTheMostRecordsIsRefusedAndAddsNothing) {
    ASSERT_EQ(tool("create " + dir.path() + " THMASTER --length 5 --key 1:5").status, 0);
    std::string lines;
    // 10001 to 42768: 32,768 different keys of five digits, one record more than the most allowed.
    // Nothing else is wrong with the input, and the dump must be empty, not cut off at 32,767
    // records.
    for (int n = 1; n <= 32768; ++n) lines += std::to_string(10000 + n) + "\n";
    writeAll(path("in.txt"), lines);
    const ToolRun load = tool("load " + dir.path() + " THMASTER " + path("in.txt"));
    EXPECT_EQ(load.status, 1);
    EXPECT_NE(load.err.find("error 247"), std::string::npos) << load.err;
    EXPECT_EQ(dump(), "");
    EXPECT_EQ(tool("check " + dir.path() + " THMASTER").out, "THMASTER: sound, 0 records\n");
}

TEST_F(VelmoData, UsageErrorsExitWithStatus2) {
    // Status 2 is for a command that is put wrongly, status 1 for a proper one that fails, as the
    // missing file below does. Create may leave out both length and keys, as it does with VEIDX,
    // but not just one of them. The key 1:30 reaches past a record of 20 bytes.
    for (const char* arguments :
         {"", "frobnicate a b", "dump onlyone", "create d N --length 20", "create d N --key 1:4",
          "create d N --length 20 --key 1:30", "create d N --length x --key 1:4",
          "create d N --length 20 --key 1-4", "dump d N --key x", "check d N --replace",
          "create d N --equal-keys", "load d N f --equal-keys"}) {
        const ToolRun run = tool(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err.find("usage: velmo-data"), std::string::npos) << arguments;
    }
    const ToolRun missing = tool("dump " + dir.path() + " NOSUCH");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("error 53"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace velmo
