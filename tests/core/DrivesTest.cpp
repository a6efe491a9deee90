// Drive letters: the home folder, removable volumes by mount folder, and
// DriveMap.txt over both.
#include <gtest/gtest.h>

#include "core/Drives.h"

namespace zl {
namespace {

// Every volume gets the same size of 1 GiB and no letter, as giving letters is the job of
// AssignDriveLetters.
Volume mounted(std::string folder, bool removable, std::string label = {}, std::string fs = "vfat")
{
    Volume v;
    v.mountFolder = std::move(folder);
    v.removable = removable;
    v.label = std::move(label);
    v.fileSystem = std::move(fs);
    v.sizeBytes = 1u << 30;
    return v;
}

TEST(DriveMap, ReadsLetterLinesAndPassesOverTheRest)
{
    const auto map = ParseDriveMap("; the dyno room\r\n"
                                   "e = /media/dyno/STICK  ; memory stick\r\n"
                                   "F: = /mnt/card\n"
                                   "G = relative/folder\n"        // not absolute
                                   "HH = /x\n"                    // no letter
                                   "7 = /x\n"
                                   "= /x\n"
                                   "I =\n"
                                   "no equals sign\n"
                                   "E = /media/other");           // a later line replaces
    ASSERT_EQ(map.size(), 2u);
    // F comes before E although e was read first: the later E line drops the earlier entry and
    // takes its place at the end.
    EXPECT_EQ(map[0].letter, 'F');
    EXPECT_EQ(map[0].folder, "/mnt/card");
    EXPECT_EQ(map[1].letter, 'E');
    EXPECT_EQ(map[1].folder, "/media/other");
    EXPECT_TRUE(ParseDriveMap("").empty());
    // The length 8 carries the text past its NUL; without it the string would end at "E = /a", a
    // good line, and the test would prove nothing.
    EXPECT_TRUE(ParseDriveMap(std::string("E = /a\0b", 8)).empty());
}

TEST(DriveLetters, HomeIsCRemovablesTakeDOnwardAndTheMapOverrides)
{
    // ZZZ is listed before AAA on purpose: letters go by the order of the mount folders, not of
    // the list.
    const std::vector<Volume> volumes{mounted("/media/u/ZZZ", true, "Z"), mounted("/", false, "", "ext4"),
                                      mounted("/media/u/AAA", true, "LOGGER"), mounted("/boot", false)};
    auto drives = AssignDriveLetters("/home/u", volumes, {});
    // The home folder and the four volumes; those without a letter stay in the list, after the
    // lettered ones.
    ASSERT_EQ(drives.size(), 5u);
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[0].mountFolder, "/home/u");
    EXPECT_EQ(drives[1].letter, 'D');
    EXPECT_EQ(drives[1].mountFolder, "/media/u/AAA");
    EXPECT_EQ(drives[1].label, "LOGGER");
    EXPECT_TRUE(drives[1].removable);
    EXPECT_EQ(drives[2].letter, 'E');
    EXPECT_EQ(drives[2].mountFolder, "/media/u/ZZZ");
    EXPECT_EQ(drives[3].letter, 0);   // fixed volumes get no letter
    EXPECT_EQ(drives[4].letter, 0);
    EXPECT_EQ(DriveFolder(drives, 'e'), "/media/u/ZZZ");
    EXPECT_EQ(DriveFolder(drives, 'F'), "");
    EXPECT_EQ(DriveFolder(drives, 'A'), "");
    // Letter 0 marks a volume without a letter, so looking it up must not find /media/u/AAA's
    // fixed neighbours.
    EXPECT_EQ(DriveFolder(drives, 0), "");

    // The map takes D for a folder of its own, names the stick E again
    // (keeping what is known of it) and moves the home folder.
    drives = AssignDriveLetters("/home/u", volumes,
                                ParseDriveMap("D = /srv/tests/\nE = /media/u/ZZZ\nC = /srv/home"));
    EXPECT_EQ(DriveFolder(drives, 'C'), "/srv/home");
    // The slash at the end of the map's folder is dropped.
    EXPECT_EQ(DriveFolder(drives, 'D'), "/srv/tests");
    EXPECT_EQ(DriveFolder(drives, 'E'), "/media/u/ZZZ");
    // AAA had D before; with D and E both taken by the map it moves on to the next free letter, F.
    EXPECT_EQ(DriveFolder(drives, 'F'), "/media/u/AAA");
    for (const Volume& v : drives)
        if (v.letter == 'E') {
            EXPECT_EQ(v.label, "Z");
            EXPECT_EQ(v.fileSystem, "vfat");
            EXPECT_TRUE(v.removable);
        }
}

TEST(DriveLetters, LettersRunOutAtZ)
{
    std::vector<Volume> volumes;
    // Numbers from 100 to 129 all have three digits, so sorting the folders as text keeps them in
    // number order.
    for (int i = 0; i < 30; ++i)
        volumes.push_back(mounted("/media/s" + std::to_string(100 + i), true));
    const auto drives = AssignDriveLetters("/home/u", volumes, {});
    ASSERT_EQ(drives.size(), 31u);
    // Index 0 is the home folder and index 1 is D with s100, so the 23 letters D to Z end at index
    // 23 with s122; s123 gets none.
    EXPECT_EQ(drives[23].letter, 'Z');
    EXPECT_EQ(drives[23].mountFolder, "/media/s122");
    EXPECT_EQ(drives[24].letter, 0);
}

} // namespace
} // namespace zl
