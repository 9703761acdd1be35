// The menu: the installation file, the hand-over area it fills, choosing and refusing programs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/kit/scenario.h"

namespace velmo {
namespace {

std::string installation(const Scenario& scenario, const std::string& extra = "") {
    return "DataPath = " + scenario.dataPath() +
           "\nStation = 7\nNetworkMode = 1\nCompany = Harbour Lane\nHeadingColours = 14, 2\n"
           "PrinterDevice = |lp -d office\nPageEjectText = \\x0C\n" +
           extra;
}

TEST(Menu, FillsTheHandOverAreaAndStartsTheChosenProgram) {
    Scenario scenario;
    const std::string conf = scenario.folder() + "/velmo.conf";
    writeFile(conf, installation(scenario));
    // The area a previous program left: one named member, one that the area keeps under Others,
    // and one byte of the parameter block. None of them has a line in the installation file, so
    // they show whether the menu loads the old area before it fills in its own values.
    HandOverArea previous;
    previous.ReportOptions = "kept";
    previous.Others.emplace_back("ForeignMember", "kept too");
    // The block is indexed from 0 and param() from 1, so this byte is read back below as
    // param(300).
    previous.ParamBlock[299] = 'Z';
    scenario.writeHandOver(previous);
    // The script first keeps the screen under the name MENU, then types 6, the item of HXUYREND.
    // The order matters: after the choice the menu is gone and there is no screen to keep.
    scenario.setKeys("snap MENU 6");
    const RunResult result = scenario.run("VELMENU", {conf});
    ASSERT_EQ(result.out, "next: HXUYREND\n") << result.err;

    const HandOverArea area = scenario.readHandOver();
    EXPECT_FALSE(area.StartCode.empty());
    EXPECT_EQ(area.DataPath, scenario.dataPath());
    EXPECT_EQ(area.MenuProgram, "VELMENU");
    EXPECT_EQ(area.MenuConfig, conf);
    EXPECT_EQ(area.PrinterDevice, "|lp -d office");
    // The file holds the four characters \x0C, written with a doubled backslash in the C++ text.
    // The menu turns them into the single form feed byte.
    EXPECT_EQ(area.PageEjectText, "\f");
    EXPECT_EQ(area.HistoryInstalled, 1);
    EXPECT_EQ(area.param(1), 1);
    // Texts in the parameter block have a fixed width and are filled with blanks: station "7"
    // takes three places, and the 12 characters of "Harbour Lane" below are followed by 18 blanks
    // to make 30.
    EXPECT_EQ(area.paramText(2, 3), "7  ");
    EXPECT_EQ(area.param(62), 14);
    EXPECT_EQ(area.param(63), 2);
    EXPECT_EQ(area.paramText(130, 30), "Harbour Lane" + std::string(18, ' '));
    // This is the character '1', code 49, unlike param(1) above, which holds the number 1.
    EXPECT_EQ(area.param(161), '1');
    // What the menu does not fill stays as the previous program left it.
    EXPECT_EQ(area.ReportOptions, "kept");
    EXPECT_EQ(area.param(300), 'Z');
    ASSERT_EQ(area.Others.size(), 1u);
    EXPECT_EQ(area.Others[0].second, "kept too");

    const std::string menu = scenario.snapshot("MENU");
    EXPECT_NE(menu.find("Zero year to date"), std::string::npos) << menu;
    EXPECT_NE(menu.find("Station 7"), std::string::npos) << menu;
}

TEST(Menu, ProgramNotInstalledIsShownAndCannotBeChosen) {
    Scenario scenario;
    const std::string conf = scenario.folder() + "/velmo.conf";
    writeFile(conf, installation(scenario, "Installed = HXUYREND\n"));
    // Item 3 is refused, so the menu is still there for the second snapshot and for Esc. Had it
    // been chosen, the output would name a next program instead of being empty.
    scenario.setKeys("snap MENU 3 snap AFTER Esc");
    const RunResult result = scenario.run("VELMENU", {conf});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const std::string menu = scenario.snapshot("MENU");
    const auto row = menu.find("Employee time history report");
    ASSERT_NE(row, std::string::npos);
    // The 60 characters from the label on stay within the item's own row, so a mark on another
    // item's row is not taken for this one's.
    EXPECT_NE(menu.substr(row, 60).find("(not installed)"), std::string::npos) << menu;
    const auto zeroing = menu.find("Zero year to date");
    EXPECT_EQ(menu.substr(zeroing, 60).find("(not installed)"), std::string::npos) << menu;
    // One bell in all: the refused 3 rang it, and drawing the menu did not.
    EXPECT_NE(scenario.snapshot("AFTER").find("bells 1"), std::string::npos);
}

TEST(Menu, InstallationFileLineThatCannotBeReadIsNamed) {
    const char* bad[] = {"Station = 0/1",           "NetworkMode = two",
                         "HeadingColours = 15",     "Colour = 1",
                         "no equals sign",          "Installed = HXUYREND HXZERO HXPSTAF",
                         "PrinterDevice = cups:-o", "PrinterDevice = cups:office sideways"};
    for (const char* line : bad) {
        // Each line gets a folder of its own, so no hand-over file or snapshot of one round
        // reaches the next.
        Scenario scenario;
        const std::string conf = scenario.folder() + "/velmo.conf";
        writeFile(conf, installation(scenario) + line + "\n");
        // If a bad line were accepted, the menu would start, and Esc would end it with status 0
        // rather than leave it waiting for a key. Status 2 therefore tells a refusal from a normal
        // end.
        scenario.setKeys("Esc");
        const RunResult result = scenario.run("VELMENU", {conf});
        EXPECT_EQ(result.status, 2) << line;
        EXPECT_NE(result.err.find(conf + ", line 8"), std::string::npos) << result.err;
    }
}

// The installation file is UTF-8; its texts reach the programs in code page 437. A value that
// is not UTF-8 is taken as code page 437 bytes as it stands, and \xHH is always one byte.
TEST(Menu, InstallationTextsAreReadAsUtf8IntoCodePage437) {
    // One company name in three forms: the bytes in the installation file, the code page 437 bytes
    // expected in the parameter block, and the UTF-8 text expected in the snapshot.
    struct Case {
        std::string written, company, shown;
    };
    // The first three rows write one name in three ways and must give the same bytes: ü as UTF-8
    // C3 BC, as the escape \x81 spelled out in the file, and as the bare byte 81, which is not
    // valid UTF-8. The last row takes characters from other parts of the code page: é becomes 82,
    // ═ becomes CD and α becomes E0.
    const Case cases[] = {
        {"M\xC3\xBCller & S\xC3\xB6hne", "M\x81ller & S\x94hne", "Müller & Söhne"},
        {"M\\x81ller & S\\x94hne", "M\x81ller & S\x94hne", "Müller & Söhne"},
        {"M\x81ller & S\x94hne", "M\x81ller & S\x94hne", "Müller & Söhne"},
        {"Caf\xC3\xA9 \xE2\x95\x90 \xCE\xB1", "Caf\x82 \xCD \xE0", "Café ═ α"},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        const std::string conf = scenario.folder() + "/velmo.conf";
        writeFile(conf, installation(scenario) + "Company = " + c.written + "\n");
        scenario.setKeys("snap MENU 6");
        const RunResult result = scenario.run("VELMENU", {conf});
        ASSERT_EQ(result.out, "next: HXUYREND\n") << result.err;
        std::string company = c.company;
        // The width of 30 counts code page 437 bytes, so the blanks are added to the converted
        // name: "Müller & Söhne" is 14 bytes there and gets 16 blanks, while its UTF-8 form has 16
        // bytes.
        company.resize(30, ' ');
        EXPECT_EQ(scenario.readHandOver().paramText(130, 30), company) << c.written;
        EXPECT_NE(scenario.snapshot("MENU").find(c.shown), std::string::npos) << c.written;
    }
}

// Folder and printer names are the file system's own: they are not converted.
TEST(Menu, InstallationPathsAreTakenAsWritten) {
    Scenario scenario;
    // The euro sign has no place in code page 437, and the next test shows a Company with it
    // refused. A start with this folder therefore proves that the path was not put through the
    // conversion.
    const std::string folder = scenario.folder() + "/B\xC3\xBCro \xE2\x82\xAC/";
    // The folder must exist before the run, since the menu refuses a data folder that is not
    // there.
    ASSERT_EQ(::mkdir(folder.c_str(), 0775), 0);
    const std::string conf = scenario.folder() + "/velmo.conf";
    writeFile(conf, "DataPath = " + folder + "\nPrinterDevice = " + folder + "printer\n");
    scenario.setKeys("6");
    const RunResult result = scenario.run("VELMENU", {conf});
    ASSERT_EQ(result.out, "next: HXUYREND\n") << result.err;
    EXPECT_EQ(scenario.readHandOver().DataPath, folder);
    EXPECT_EQ(scenario.readHandOver().PrinterDevice, folder + "printer");
}

TEST(Menu, InstallationCharacterOutsideCodePage437IsRefused) {
    Scenario scenario;
    const std::string conf = scenario.folder() + "/velmo.conf";
    // The message has to give the line, the name before the equals sign and the code point, so
    // that the character can be found in the file.
    writeFile(conf, installation(scenario) + "Company = Euro \xE2\x82\xAC Ltd\n");
    scenario.setKeys("Esc");
    const RunResult result = scenario.run("VELMENU", {conf});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(
        result.err.find(conf + ", line 8 (Company): the character U+20AC is not in code page 437"),
        std::string::npos)
        << result.err;
}

// Every program would fail with error 53 on a data folder that is not there.
TEST(Menu, DataFolderThatIsNotThereIsNamedAtStart) {
    Scenario scenario;
    writeFile(scenario.folder() + "/plain", "a file");
    // One path that does not exist and one that exists but is a plain file: being there is not
    // enough, it has to be a folder.
    const std::string folders[] = {scenario.folder() + "/gone/", scenario.folder() + "/plain"};
    for (const std::string& folder : folders) {
        const std::string conf = scenario.folder() + "/velmo.conf";
        writeFile(conf, "Station = 001\nDataPath = " + folder + "\n");
        scenario.setKeys("snap MENU Esc");
        const RunResult result = scenario.run("VELMENU", {conf});
        EXPECT_EQ(result.status, 2) << folder;
        EXPECT_NE(result.err.find(conf + ", line 2 (DataPath): the data folder " + folder),
                  std::string::npos)
            << result.err;
        // The script's first step is a snapshot. That none was kept shows the refusal came before
        // the menu took any step from the script.
        EXPECT_TRUE(scenario.snapshotNames().empty()) << "the menu did not start";
    }
}

// Stations on several hosts that mount one data folder over NFS or SMB do not share the locks of
// its index files safely: network mode on such a folder stops at start and names the supported
// set-up, unless the installation file accepts the risk.
TEST(Menu, NetworkModeOnANetworkMountStopsUnlessTheFileAcceptsIt) {
    struct Case {
        const char* magic;  // the file system type every statfs reports
        int networkMode;
        const char* acceptLine;
        const char* refusedAs;  // nullptr: the menu starts
    };
    // Modes 1 and 2 are both refused on a network file system, and mode 0 is not. An accept line
    // that says "no" counts the same as none at all.
    const Case cases[] = {
        {"0x6969", 1, "", "NFS"},
        {"0xFF534D42", 1, "", "CIFS"},
        {"0xFE534D42", 2, "", "SMB"},
        {"0x6969", 1, "AcceptNetworkFileSystem = no\n", "NFS"},
        {"0x6969", 1, "AcceptNetworkFileSystem = yes\n", nullptr},
        {"0x6969", 0, "", nullptr},  // one station: nothing is shared
        {"0xEF53", 1, "", nullptr},  // a disk of this host
    };
    for (const Case& c : cases) {
        Scenario scenario;
        const std::string conf = scenario.folder() + "/velmo.conf";
        writeFile(conf, "DataPath = " + scenario.dataPath() + "\nStation = 7\nNetworkMode = " +
                            std::to_string(c.networkMode) + "\n" + c.acceptLine);
        // The preloaded library answers statfs with the type in FSTYPE_MAGIC, so the test needs no
        // real network mount. It has to be set before the run, as the loader reads LD_PRELOAD when
        // the program starts.
        scenario.setEnvironment("LD_PRELOAD", VELMO_FSTYPE_LIBRARY);
        // In a build with AddressSanitizer the runtime insists on being loaded first and would
        // stop the program because of the preloaded library. This turns that check off.
        scenario.setEnvironment("ASAN_OPTIONS", "verify_asan_link_order=0");
        scenario.setEnvironment("FSTYPE_MAGIC", c.magic);
        scenario.setKeys("snap MENU 6");
        const RunResult result = scenario.run("VELMENU", {conf});
        const std::string what =
            std::string(c.magic) + " " + std::to_string(c.networkMode) + " " + c.acceptLine;
        if (!c.refusedAs) {
            EXPECT_EQ(result.out, "next: HXUYREND\n") << what << result.err;
            // The menu started and chained on, so there is no refusal text to look for.
            continue;
        }
        EXPECT_EQ(result.status, 2) << what;
        EXPECT_EQ(result.out, "") << what;
        const std::string expected = conf + ", line 3 (NetworkMode): the data folder " +
                                     scenario.dataPath() + " is on a network file system (" +
                                     c.refusedAs + ")";
        EXPECT_NE(result.err.find(expected), std::string::npos) << what << result.err;
        // The refusal must also tell the user the ways out: working in a session on the host that
        // has the folder, or accepting the risk by the line in the file.
        for (const char* named : {"terminal session (ssh) on that host",
                                  "AcceptNetworkFileSystem = yes", "Several hosts"})
            EXPECT_NE(result.err.find(named), std::string::npos) << what << result.err;
        EXPECT_TRUE(scenario.snapshotNames().empty()) << what << ": the menu did not start";
    }
}

// A program folder holding the menu and the zeroing only, as a partly built system has it.
class PartlyBuilt : public ::testing::Test {
  protected:
    void SetUp() override {
        bin = scenario.folder() + "/bin";
        std::filesystem::create_directory(bin);
        // The menu looks for the programs beside itself, so the tests run this copy and not the
        // one in VELMO_BIN_DIR, where the other programs may stand too.
        for (const char* program : {"VELMENU", "HXUYREND"})
            std::filesystem::copy_file(std::string(VELMO_BIN_DIR) + "/" + program,
                                       bin + "/" + program);
        conf = scenario.folder() + "/velmo.conf";
        // This gives the three states of an item: HXEHOUR and HXESETP are listed but have no
        // program here, HXPSTAF is not listed, and HXUYREND is listed and present.
        writeFile(conf, installation(scenario, "Installed = HXEHOUR HXESETP HXUYREND\n"));
    }
    Scenario scenario;
    std::string bin, conf;
};

TEST_F(PartlyBuilt, TheHighlightStartsOnTheFirstItemThatCanRun) {
    // Enter without any move takes the item under the highlight, so the program named in the
    // output is where the highlight started.
    scenario.setKeys("Enter");
    EXPECT_EQ(scenario.run(bin + "/VELMENU", {conf}).out, "next: HXUYREND\n");
}

TEST_F(PartlyBuilt, AnItemThatCannotRunSaysWhyOnTheMessageLine) {
    // Items 1 and 3 are refused for different reasons. The Down between them is an ordinary key,
    // which has to clear the first reason from the message line before the second is asked for.
    scenario.setKeys("1 snap NOTBUILT Down snap MOVED 3 snap NOTINSTALLED Esc");
    const RunResult result = scenario.run(bin + "/VELMENU", {conf});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string refused = scenario.snapshot("NOTBUILT");
    const auto itemLine = [&refused](const std::string& label) {
        return refused.substr(refused.find(label), 60);
    };
    EXPECT_NE(itemLine("Time history record maintenance").find("(not built)"), std::string::npos)
        << refused;
    EXPECT_NE(itemLine("Employee time history report").find("(not installed)"), std::string::npos)
        << refused;
    // The snapshot's rows are 80 columns and a line break, and the line that begins with "cursor"
    // follows row 25. Going back 81 characters from there reaches the start of row 25, and 80
    // characters take it without its line break.
    const std::string line25 = refused.substr(refused.find("cursor") - 81, 80);
    EXPECT_NE(line25.find("HXEHOUR is not built: there is no program HXEHOUR beside VELMENU."),
              std::string::npos)
        << refused;
    EXPECT_NE(refused.find("bells 1"), std::string::npos);
    // The next key puts the reminder back.
    EXPECT_NE(scenario.snapshot("MOVED").find("Press <Esc> to leave the menu."), std::string::npos);
    EXPECT_NE(scenario.snapshot("NOTINSTALLED")
                  .find("HXPSTAF is not installed: it is not on the Installed line of velmo.conf."),
              std::string::npos)
        << scenario.snapshot("NOTINSTALLED");
}

TEST(Menu, KeepsOneHandOverFilePerStationBesideTheInstallationFile) {
    Scenario scenario;
    const std::string conf = scenario.folder() + "/velmo.conf";
    writeFile(conf, installation(scenario));
    scenario.setKeys("6");
    // The environment is given here in full, with VELMO_HANDOVER empty, so the menu has to name
    // the hand-over file itself: HANDOVER, a dot and the Station value 7, in the folder of
    // velmo.conf.
    RunResult result = runExecutable(std::string(VELMO_BIN_DIR) + "/VELMENU", {conf},
                                     {{"VELMO_TERMINAL", "headless"},
                                      {"VELMO_KEYS", scenario.folder() + "/keys"},
                                      {"VELMO_CHAIN", "stop"},
                                      {"VELMO_HANDOVER", ""}});
    EXPECT_EQ(result.out, "next: HXUYREND\n") << result.err;
    EXPECT_EQ(loadHandOver(scenario.folder() + "/HANDOVER.7").MenuConfig, conf);
}

// A link that a user of the folder put at the hand-over file or beside it: the menu neither
// reads nor writes through it. At the file itself it is refused with its name; at a name the
// menu makes anew (the new hand-over file, the key script's position) it is only removed.
TEST(Menu, NeverReadsOrWritesThroughALinkAtItsHandOverFile) {
    // Where the link is put, the exact output, and the words that must follow the file's name in
    // the error text. An empty err means that the menu goes on to the chosen program.
    struct Case {
        const char* name;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"HANDOVER.7", "", "cannot be read: a link stands where the file belongs"},
        {"HANDOVER.7.new", "next: HXUYREND\n", ""},
        {"HANDOVER.7.keystate.new", "next: HXUYREND\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario scenario;
        const std::string conf = scenario.folder() + "/velmo.conf";
        writeFile(conf, installation(scenario));
        const std::string target = scenario.folder() + "/elsewhere";
        // The link's target has known contents, so both reading it as a hand-over area and writing
        // over it would be noticed.
        writeFile(target, "a file of another user\n");
        const std::string link = scenario.folder() + "/" + c.name;
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        scenario.setKeys("6");
        const RunResult result = runExecutable(std::string(VELMO_BIN_DIR) + "/VELMENU", {conf},
                                               {{"VELMO_TERMINAL", "headless"},
                                                {"VELMO_KEYS", scenario.folder() + "/keys"},
                                                {"VELMO_CHAIN", "stop"},
                                                {"VELMO_HANDOVER", ""}});
        EXPECT_EQ(result.out, c.out) << result.err;
        if (*c.err != '\0') {
            EXPECT_NE(result.err.find(scenario.folder() + "/HANDOVER.7 " + c.err),
                      std::string::npos)
                << result.err;
        }
        // Checked in every case, above all where the menu went on: it wrote its files then, and
        // the link's target must still hold the old text.
        EXPECT_EQ(readFile(target), "a file of another user\n");
    }
}

}  // namespace
}  // namespace velmo
