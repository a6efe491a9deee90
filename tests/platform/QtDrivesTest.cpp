// The drives of the system: lsblk's JSON read with Qt, and DriveMap.txt of
// the program folder read at every look.
#include <gtest/gtest.h>

#include <QByteArray>

#include "core/Drives.h"
#include "platform/QtDrives.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

TEST(QtDrives, ReadsLsblkOutputOfOldAndNewVersions)
{
    // A stick whose partition inherits the disk's flags (newer versions:
    // JSON values), and a fixed disk as older versions write it (strings).
    const QByteArray json = R"({"blockdevices": [
        {"name":"sdb", "mountpoint":null, "label":null, "size":8004304896, "fstype":null, "rm":true,
         "hotplug":true, "children": [
            {"name":"sdb1", "mountpoint":"/media/op/LOGGER", "label":"LOGGER", "size":8003256320,
             "fstype":"vfat", "rm":false, "hotplug":false}]},
        {"name":"sda", "mountpoint":null, "label":null, "size":"500107862016", "fstype":null, "rm":"0",
         "hotplug":"0", "children": [
            {"name":"sda1", "mountpoint":"/", "label":"root", "size":"499", "fstype":"ext4", "rm":"0",
             "hotplug":"0"},
            {"name":"sda2", "mountpoints":[null, "/home"], "label":null, "size":"1", "fstype":"ext4",
             "rm":"0", "hotplug":"0"},
            {"name":"sda3", "mountpoint":"[SWAP]", "fstype":"swap", "rm":"0", "hotplug":"0"}]},
        {"name":"sdc1", "mountpoint":"/mnt/usbdisk", "size":3, "fstype":"exfat", "rm":false, "hotplug":true}
    ]})";
    const auto volumes = VolumesFromLsblkJson(json);
    ASSERT_EQ(volumes.size(), 4u);
    EXPECT_EQ(volumes[0].mountFolder, "/media/op/LOGGER");
    EXPECT_EQ(volumes[0].label, "LOGGER");
    EXPECT_EQ(volumes[0].fileSystem, "vfat");
    EXPECT_EQ(volumes[0].sizeBytes, 8003256320u);
    EXPECT_TRUE(volumes[0].removable);
    EXPECT_EQ(volumes[1].mountFolder, "/");
    EXPECT_EQ(volumes[1].sizeBytes, 499u);
    EXPECT_FALSE(volumes[1].removable);
    EXPECT_EQ(volumes[2].mountFolder, "/home");
    EXPECT_EQ(volumes[3].mountFolder, "/mnt/usbdisk");   // a hot-plugged disk counts as removable
    EXPECT_TRUE(volumes[3].removable);

    for (const char* bad : {"", "{", "[]", R"({"blockdevices": 7})", R"({"blockdevices": [1, "x", null]})"})
        EXPECT_TRUE(VolumesFromLsblkJson(QByteArray(bad)).empty()) << bad;
}

TEST(QtDrives, DriveMapOfTheProgramFolderIsReadAtEveryLook)
{
    test::TempFolder program, home, stick;
    QtDrives drives(program.path(), home.path());
    EXPECT_EQ(DriveFolder(drives.volumes(), 'C'), home.path());
    EXPECT_EQ(DriveFolder(drives.volumes(), 'Q'), "");

    test::writeFile(program.file("drivemap.TXT"), "q = " + stick.path() + "\r\n");
    const auto volumes = drives.volumes();
    EXPECT_EQ(DriveFolder(volumes, 'Q'), stick.path());
    EXPECT_EQ(DriveFolder(volumes, 'C'), home.path());
}

} // namespace
} // namespace zl
