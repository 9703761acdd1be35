// Files the posting creates in a shared data folder get the modes of every other data file there:
// read and write for the folder's group, nothing for others.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/scenario/postingdata.h"

namespace velmo {
namespace {

struct Mode {
    unsigned permissions;
    gid_t group;
};

Mode modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {static_cast<unsigned>(info.st_mode & 07777), info.st_gid};
}

// The posting's data folder, files created with the usual mask, and the menu's hand-over area of
// a station in the given network mode.
class PostingFolder {
  public:
    explicit PostingFolder(int networkMode) : previousMask_(::umask(022)) {
        loadPostingData(scenario);
        HandOverArea area = scenario.menuArea();
        area.ParamBlock[0] = static_cast<char>(networkMode);
        scenario.writeHandOver(area);
    }
    ~PostingFolder() { ::umask(previousMask_); }

    void expectMode(const std::string& name, unsigned permissions) const {
        const Mode mode = modeOf(scenario.dataPath() + name);
        EXPECT_EQ(mode.permissions, permissions) << name << std::oct << " is " << mode.permissions;
        EXPECT_EQ(mode.group, modeOf(scenario.dataPath()).group) << name;
    }

    Scenario scenario;

  private:
    mode_t previousMask_;
};

TEST(SharedFolder, ThePostingsNewMasterAndNewInterfaceFilesAreTheGroups) {
    const PostingFolder folder(1);
    // First start, the copy, the posting, "completed", the ledger stand-in.
    folder.scenario.setKeys("Enter Esc x");
    folder.scenario.run("HXFXFER", {}, true);
    ASSERT_EQ(dump(folder.scenario, "PBTRINT"), "") << "the posting completed";
    for (const char* name : {"THMASTER.DAT", "THMASTER.IDX", "PBTRINT.DAT", "PBTRINT.IDX"})
        folder.expectMode(name, 0660);
}

// An interface file delivered without its index gets one built from its records.
TEST(SharedFolder, AnIndexRebuiltFromTheDataFileIsTheGroupsInNetworkMode) {
    struct Case {
        int networkMode;
        unsigned permissions;
    };
    for (const Case c : {Case{1, 0660}, Case{0, 0644}}) {
        const PostingFolder folder(c.networkMode);
        ASSERT_EQ(::unlink((folder.scenario.dataPath() + "PBTRINT.IDX").c_str()), 0);
        folder.scenario.setKeys("Enter");
        ASSERT_EQ(folder.scenario.run("HXFXFER").out, "next: KVXCOPY2\n");
        folder.expectMode("PBTRINT.IDX", c.permissions);
    }
}

}  // namespace
}  // namespace velmo
