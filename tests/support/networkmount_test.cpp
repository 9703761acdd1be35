// Network mounts told by the type the kernel gives a file system.
#include "support/files/networkmount.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/testdir.h"

namespace velmo {
namespace {

TEST(NetworkMount, NfsAndSmbAreNamedEveryOtherFileSystemIsNot) {
    struct Case {
        long type;
        const char* name;
    };
    const Case cases[] = {
        {0x6969, "NFS"},
        {0x517B, "SMB"},
        {0xFE534D42, "SMB"},  // the SMB 2 and 3 client
        {0xFF534D42, "CIFS"},
        // The same magic number as a 32-bit kernel's signed long carries it.
        {static_cast<int32_t>(0xFF534D42u), "CIFS"},
        {0xEF53, ""},      // ext2, ext3, ext4
        {0x01021994, ""},  // tmpfs
        {0x9123683E, ""},  // btrfs
        {0x58465342, ""},  // xfs
        {0x794C7630, ""},  // overlayfs, as in containers
        {0x65735546, ""},  // FUSE
        {0x6969 + 1, ""},
        {0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(networkFileSystemName(c.type), c.name) << std::hex << c.type;
}

TEST(NetworkMount, TheTypeOfAFolderIsAskedAndAMissingOneHasNone) {
    TestDirectory dir;
    EXPECT_TRUE(fileSystemType(dir.path()).has_value());
    EXPECT_FALSE(fileSystemType(dir.path() + "/missing").has_value());
}

}  // namespace
}  // namespace velmo
