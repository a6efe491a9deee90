// Backup of the test library to a stick in drive E: the set's layout, the
// questions on the way, an old backup on the media, a media that fills up,
// the stop button and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "library/BackupRig.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::BackupRig;
using test::filesBelow;
using test::putOldSet;
using test::ShownDialog;
using test::OK;
using test::Yes;
using test::No;
using test::Cancel;

const std::string kIncomplete =
    "\r\rThis backup is NOT complete: it ended before every file was copied.  Do not count on it to restore "
    "everything.";

// 700,000 bytes in five files of the library and the engine folder, and two
// of the settings files.
void fillLibrary(BackupRig& r)
{
    r.put("zlgdata/A/run1.cfg", std::string(100000, 'c'));
    r.put("zlgdata/A/run1.dat", std::string(300000, 'd'));
    r.put("zlgdata/A/run1.lap", std::string(100000, 'l'));
    r.put("zlgdata/B/x.cfg", std::string(100000, 'x'));
    r.put("ENGINE/e1.eng", std::string(100000, 'e'));
    r.put("Pref", "pref\r\n");
    r.put("ZGConFig.kvo", "config\r\n");
    // What a cut-short write left behind is not backed up.
    r.put("zlgdata/A/.run1.cfg.abc123.tmp", "half");
}

// The library lost, then all files restored from each media in turn, each
// on its own.
void restoreEachOnItsOwn(BackupRig& r, std::initializer_list<std::string> media)
{
    fs::remove_all(r.prog + "/zlgdata");
    r.d.onShow = nullptr;
    for (const std::string& stick : media) {
        r.useStick(stick);
        r.answers({Yes, Yes, OK, Yes, OK, No, OK});
        r.restore(0);
        EXPECT_EQ(r.d.pendingAnswers(), 0u);
    }
}

TEST(Backup, WritesTheSetWithItsMarkerAndResetsTheReminder)
{
    BackupRig r;
    fillLibrary(r);
    fs::create_symlink("/etc/hostname", r.prog + "/zlgdata/A/link.cfg");   // not followed
    r.s.config.RunsSinceBackup = 5;
    r.s.config.SavedTestCount = 3;
    r.answers({Yes, OK, Yes, OK});
    r.backup();

    const auto texts = r.d.texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Do you want backup copies of all Zephlog Test Files saved to the E:\\ Drive?\r\rChoose 'No' "
                        "to pick a different drive.  Choose 'Cancel' to not backup these files.");
    EXPECT_EQ(r.d.shown[0].title, "Save Backup Copies of Zephlog Test Files?");
    EXPECT_EQ(texts[1], "Prepare Drive E:\\ for copying, then click OK.");
    // 700,000 bytes and 300,000 for the settings: (1.3 x 1,000,000 + 1000) / 1000;
    // five files of the library and the two settings files there are.
    EXPECT_EQ(texts[2], "You will need about 1,301 K or more of free space on the media for these 7 files.  OK to "
                        "continue?");
    EXPECT_EQ(texts[3], "7 Files backed up to E:\\\r\r1 entry was not backed up: a backup holds only the files "
                        "directly inside its folders, not folders, links or other entries:\r    "
                            + r.prog + "/zlgdata/A/link.cfg");

    std::map<std::string, std::string> expected{
        {"ZLGBK1", "<part 1>"},
        {"ZLG37-Backup/A/run1.cfg", std::string(100000, 'c')},
        {"ZLG37-Backup/A/run1.dat", std::string(300000, 'd')},
        {"ZLG37-Backup/A/run1.lap", std::string(100000, 'l')},
        {"ZLG37-Backup/B/x.cfg", std::string(100000, 'x')},
        {"ENGINE/e1.eng", std::string(100000, 'e')},
        {"ZLG37-Backup/Pref", "pref\r\n"},
        {"ZLG37-Backup/ZGConFig.kvo", "config\r\n"},
    };
    EXPECT_EQ(test::withMarkersNamed(filesBelow(r.stick1)), expected);
    EXPECT_TRUE(fs::is_directory(r.stick1 + "/Vehicle"));
    EXPECT_TRUE(fs::is_directory(r.stick1 + "/GraphFormats"));

    ASSERT_GE(r.progress.size(), 6u);
    EXPECT_EQ(r.progress[0], "File: ");
    EXPECT_EQ(r.progress[1], "File: 1 of 7  A\\run1.cfg");
    EXPECT_EQ(r.progress[5], "File: 5 of 7  ENGINE\\e1.eng");
    EXPECT_EQ(r.frameShown, (std::vector<bool>{true, false}));
    EXPECT_EQ(r.s.config.RunsSinceBackup, 0);
    EXPECT_EQ(r.s.config.SavedTestCount, 10000);
}

// A file of the library whose name holds a backslash (made by another
// program) would be no file of the set's folders: it is named and left out,
// and the rest is backed up.
// A program folder as the program seeds it (the shipped examples, some of
// the settings files) with a test in My-Tests: the backup's question counts
// the files it then backs up, and so does the restore's.
TEST(Backup, TheQuestionsCountTheFilesThatAreCopied)
{
    BackupRig r;
    ASSERT_TRUE(test::seedTestProgramFolder(r.prog));
    for (const char* ext : {".cfg", ".dat", ".lap"})
        r.put(std::string("zlgdata/My-Tests/Monday pull") + ext, std::string("my test ") + ext);
    r.put("Pref", "pref\r\n");
    const auto countIn = [](const std::string& text, const std::string& before) {
        const auto at = text.find(before);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + before.size());
    };

    r.answers({Yes, OK, Yes, OK});
    r.backup();
    ASSERT_EQ(r.d.shown.size(), 4u);
    const int asked = countIn(r.d.shown[2].text, "media for these ");
    int onMedia = 0;
    for (const auto& [name, bytes] : filesBelow(r.stick1))
        onMedia += name.rfind("ZLGBK", 0) != 0;
    EXPECT_EQ(asked, onMedia) << r.d.shown[2].text;
    EXPECT_EQ(r.lastText(), std::to_string(onMedia) + " Files backed up to E:\\");

    BackupRig back;
    back.useStick(r.stick1);
    back.answers({Yes, Yes, OK, Yes, OK, No, OK});
    back.restore(0);
    ASSERT_EQ(back.d.shown.size(), 7u);
    EXPECT_EQ(countIn(back.d.shown[3].text, "data for these "), onMedia) << back.d.shown[3].text;
    EXPECT_EQ(back.d.shown[4].text, std::to_string(onMedia) + " Files restored from E:");
}

TEST(Backup, ANameHoldingABackslashIsLeftOutByName)
{
    BackupRig r;
    r.put("zlgdata/A/sub\\x.cfg", "not a name of the set");
    r.put("zlgdata/A/y.cfg", "y");
    r.d.autoOk = true;
    r.answers({Yes, OK, Yes});
    r.backup();
    const auto texts = r.d.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        r.prog + "/zlgdata/A/sub\\x.cfg was not backed up: its name holds a '\\' or '/', which no file "
                                 "name of the program can hold"),
              texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_EQ(r.lastText(), "1 Files backed up to E:\\\r\r1 file was not backed up: its name holds a '\\' or '/'.");
    EXPECT_EQ(test::withMarkersNamed(filesBelow(r.stick1)),
              (std::map<std::string, std::string>{{"ZLGBK1", "<part 1>"}, {"ZLG37-Backup/A/y.cfg", "y"}}));
}

// A backup holds the files directly inside each folder of the library and
// of the root folders. What else the program folder holds there (a folder
// named like a test, a folder in a root folder, a file loose in the
// library, a link, a pipe) is named at the end; a name the set can not hold
// is named when it is met. The question counts what is then copied, and so
// does the end.
TEST(Backup, WhatItLeavesOutIsNamedAtTheEndAndTheCountsAgree)
{
    BackupRig r;
    r.put("zlgdata/My-Tests/Monday.cfg", "spec");
    r.put("zlgdata/My-Tests/Run1.cfg/Run1.dat", "in a folder named like a test");
    r.put("zlgdata/My-Tests/sub\\x.cfg", "a name the set can not hold");
    r.put("zlgdata/My-Tests/.Monday.cfg.abc123.tmp", "what a save cut short left");
    fs::create_symlink(r.prog + "/zlgdata/My-Tests/Monday.cfg", r.prog + "/zlgdata/My-Tests/link.cfg");
    ASSERT_EQ(::mkfifo((r.prog + "/zlgdata/My-Tests/pipe.dat").c_str(), 0600), 0);
    r.put("zlgdata/stray.txt", "loose in the library");
    r.put("ENGINE/e1.eng", "engine");
    r.put("ENGINE/Old/e0.eng", "in a folder of a root folder");
    r.put("Pref", "pref\r\n");
    r.put("pref2.mine", "pref2\r\n");
    fs::create_symlink(r.prog + "/pref2.mine", r.prog + "/Pref2");   // a settings file that is a link
    r.d.autoOk = true;
    r.answers({Yes, OK, Yes});
    r.backup();

    const auto onStick = test::withMarkersNamed(filesBelow(r.stick1));
    EXPECT_EQ(onStick, (std::map<std::string, std::string>{{"ZLGBK1", "<part 1>"},
                                                           {"ZLG37-Backup/My-Tests/Monday.cfg", "spec"},
                                                           {"ENGINE/e1.eng", "engine"},
                                                           {"ZLG37-Backup/Pref", "pref\r\n"}}));
    const std::string asked = r.textTitled("Continue?");
    EXPECT_NE(asked.find(" for these 3 files."), std::string::npos) << asked;
    EXPECT_EQ(r.lastText(), "3 Files backed up to E:\\\r\r1 file was not backed up: its name holds a '\\' or '/'.\r\r"
                            "6 entries were not backed up: a backup holds only the files directly inside its folders, "
                            "not folders, links or other entries:\r    "
                                + r.prog + "/zlgdata/stray.txt\r    " + r.prog + "/zlgdata/My-Tests/link.cfg\r    "
                                + r.prog + "/zlgdata/My-Tests/pipe.dat\r    " + r.prog + "/zlgdata/My-Tests/Run1.cfg\r    "
                                + r.prog + "/ENGINE/Old\r    " + r.prog + "/Pref2");
}

// A file that is no longer one when its turn comes (a link put in its
// place while the question was up) is passed over and named too.
TEST(Backup, AFileThatBecomesALinkBeforeItsTurnIsNamedAtTheEnd)
{
    BackupRig r;
    r.put("zlgdata/A/a.cfg", "a");
    r.put("zlgdata/A/b.cfg", "b");
    r.d.autoOk = true;
    r.d.onShow = [&](const ShownDialog& shown) {
        if (shown.buttons == MsgButtons::OK)
            return;
        if (shown.title == "Continue?") {
            fs::remove(r.prog + "/zlgdata/A/b.cfg");
            fs::create_symlink(r.prog + "/zlgdata/A/a.cfg", r.prog + "/zlgdata/A/b.cfg");
        }
        r.d.answer(Yes);
    };
    r.backup();
    EXPECT_EQ(r.lastText(), "1 Files backed up to E:\\\r\r1 entry was not backed up: a backup holds only the files "
                            "directly inside its folders, not folders, links or other entries:\r    "
                                + r.prog + "/zlgdata/A/b.cfg");
}

TEST(Backup, AnotherDriveIsPickedByItsLetter)
{
    BackupRig r;
    fillLibrary(r);
    r.s.files.ExternalDriveRoot = "A:\\";
    r.d.answer(No);
    r.d.answerText("EE");
    r.d.answer(OK);
    r.d.answerText(" e ");
    r.answers({OK, Cancel});
    r.backup();

    const auto& shown = r.d.shown;
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[1].kind, "input");
    EXPECT_EQ(shown[1].title, "Pick Backup Drive");
    EXPECT_EQ(shown[1].text,
              "Pick which drive (letter) to back up to:\r\r   C, E\r\rClick Cancel to stop this backup process.");
    EXPECT_EQ(shown[2].text, "Enter one of these letters only.  Then click on OK.  Try again.");
    EXPECT_EQ(shown[4].text, "Prepare Drive E: for copying, then click OK.");
    EXPECT_EQ(shown[5].title, "Continue?");
    EXPECT_EQ(r.s.files.ExternalDriveRoot, "E:\\");
    EXPECT_TRUE(fs::is_empty(r.stick1));   // refused before anything was written
}

TEST(Backup, AnOldBackupIsReplacedOnlyAfterTwoQuestionsAndLeavesNothingBehind)
{
    BackupRig r;
    fillLibrary(r);
    BackupRig::putIn(r.stick1, "ZLGBK1", "ZLG Backup Count\r\n");
    BackupRig::putIn(r.stick1, "ZLGBK2", "ZLG Backup Count\r\n");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/Gone/old.cfg", "old");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/A/deleted.cfg", "deleted since");
    BackupRig::putIn(r.stick1, "ENGINE/old.eng", "old engine");
    // What a backup that never ended left behind.
    BackupRig::putIn(r.stick1, "ZLG37-Backup.new/ZLG37-Backup/A/run1.cfg", "half a backup");
    BackupRig::putIn(r.stick1, "ZLG37-Backup.old/ZLG37-Backup/A/run1.cfg", "older still");
    // Yes: another media (the same one is put back), then No and Yes.
    r.answers({Yes, OK, Yes, OK, No, Yes, Yes, OK});
    r.backup();

    EXPECT_EQ(r.countTitled("Use Different Media"), 2);
    EXPECT_EQ(r.countTitled("Overwrite Existing Backup?"), 1);
    const auto texts = r.d.texts();
    // Every one of them by its own name, in one question.
    EXPECT_EQ(texts[2].rfind("Media in Drive E:\\ already contains a backup copy 'ZLG37-Backup', 'ZLG37-Backup.new', "
                             "'ZLG37-Backup.old', 'ZLGBK1' or 'ZLGBK2'.  Do you",
                             0),
              0u)
        << texts[2];
    EXPECT_EQ(r.lastText(), "7 Files backed up to E:\\");
    const auto onStick = filesBelow(r.stick1);
    for (const char* gone : {"ZLG37-Backup/Gone/old.cfg", "ZLG37-Backup/A/deleted.cfg", "ENGINE/old.eng", "ZLGBK2"})
        EXPECT_EQ(onStick.count(gone), 0u) << gone;
    EXPECT_FALSE(fs::exists(r.stick1 + "/ZLG37-Backup/Gone"));
    EXPECT_EQ(onStick.size(), 8u) << ::testing::PrintToString(onStick);
}

TEST(Backup, RootFoldersWithoutAMarkerAreAnOldBackupToo)
{
    struct Case { std::vector<MsgAnswer> answers; };
    // Cancel at the first question; No, then No to the overwrite.
    for (const auto& c : {Case{{Yes, OK, Cancel}}, Case{{Yes, OK, No, No}}}) {
        BackupRig r;
        fillLibrary(r);
        BackupRig::putIn(r.stick1, "Vehicle/mine.txt", "the user's own");
        for (MsgAnswer a : c.answers)
            r.d.answer(a);
        r.backup();
        EXPECT_EQ(r.d.texts()[2].rfind("Media in Drive E:\\ already contains a backup copy 'Vehicle'.  Do you", 0),
                  0u);
        EXPECT_EQ(filesBelow(r.stick1), (std::map<std::string, std::string>{{"Vehicle/mine.txt", "the user's own"}}));
        EXPECT_EQ(r.d.pendingAnswers(), 0u);
    }
}

TEST(Backup, AMediaTooSmallForTheFirstFolderEndsTheBackup)
{
    // Full during the first file: there is no folder to go back to.
    {
        BackupRig r;
        fillLibrary(r);
        r.s.config.RunsSinceBackup = 7;
        r.copier.spaceLeft = test::kMarkerBytes;   // the marker only
        r.answers({Yes, OK, Yes, OK, OK});
        r.backup();
        const auto texts = r.d.texts();
        ASSERT_EQ(texts.size(), 5u);
        EXPECT_EQ(texts[3], "This media is too small for the size of the folders you are trying to backup.  Go to a "
                            "larger type of media, a CD or memory stick.");
        EXPECT_EQ(texts[4], "0 Files backed up to E:\\" + kIncomplete);
        EXPECT_EQ(r.s.config.RunsSinceBackup, 7);
        EXPECT_EQ(r.frameShown, (std::vector<bool>{true, false}));
    }
    // Full during the second file: the copy goes on at that file on a new
    // media, which can not take it either; the media is too small for the
    // folder, what was written on the first stays, and the second, which
    // took nothing, is left as it was.
    {
        BackupRig r;
        fillLibrary(r);
        r.s.config.RunsSinceBackup = 7;
        r.copier.spaceLeft = test::kMarkerBytes + 100000;   // the marker and the first file
        r.d.onShow = [&](const ShownDialog& shown) {
            if (shown.text.rfind("Click OK when you have inserted a new media.", 0) == 0) {
                r.useStick(r.stick2);
                r.copier.spaceLeft = test::kMarkerBytes + 100000;
            }
        };
        r.answers({Yes, OK, Yes, Yes, OK, OK, OK});
        r.backup();
        const auto texts = r.d.texts();
        ASSERT_EQ(texts.size(), 7u) << ::testing::PrintToString(texts);
        EXPECT_EQ(r.d.shown[3].title, "Continue Backing Up to a New Media?");
        EXPECT_EQ(texts[5], "This media is too small for the size of the folders you are trying to backup.  Go to a "
                            "larger type of media, a CD or memory stick.");
        EXPECT_EQ(texts[6], "1 Files backed up to E:\\" + kIncomplete);
        EXPECT_EQ(r.s.config.RunsSinceBackup, 7);
        EXPECT_EQ(filesBelow(r.stick1).count("ZLG37-Backup/A/run1.cfg"), 1u);
        EXPECT_TRUE(fs::is_empty(r.stick2));
    }
}

// A full media at a folder's second file: the next media goes on at the
// file that did not fit; the file before it is whole on the first media
// and on no other.
TEST(Backup, AFillGoesOnAtTheFileThatDidNotFit)
{
    BackupRig r;
    r.put("zlgdata/A/a1.dat", std::string(60000, 'a'));
    r.put("zlgdata/A/a2.dat", std::string(30000, 'a'));
    r.put("zlgdata/B/b1.cfg", std::string(5000, 'b'));
    r.put("zlgdata/B/b2.dat", std::string(30000, 'b'));
    r.copier.spaceLeft = test::kMarkerBytes + 100000;
    r.d.onShow = [&](const ShownDialog& shown) {
        if (shown.text.rfind("Click OK when you have inserted a new media.", 0) == 0) {
            r.useStick(r.stick2);
            r.copier.spaceLeft = test::kMarkerBytes + 100000;
        }
    };
    r.answers({Yes, OK, Yes, Yes, OK, OK});
    r.backup();
    EXPECT_EQ(r.d.pendingAnswers(), 0u);
    EXPECT_EQ(r.lastText(), "4 Files backed up to E:\\\r\rBackup # 1 holds 3 of them, and Backup # 2 holds 1.");
    const auto second = filesBelow(r.stick2);
    EXPECT_EQ(second.count("ZLG37-Backup/A/a1.dat"), 0u);
    EXPECT_EQ(second.count("ZLG37-Backup/B/b1.cfg"), 0u);
    EXPECT_EQ(second.count("ZLG37-Backup/B/b2.dat"), 1u);
    EXPECT_EQ(filesBelow(r.stick1).count("ZLG37-Backup/B/b1.cfg"), 1u);
}

const std::string kOldSetKept =
    "\r\rThe backup that the media in the drive held before is left on it as it was.";

// A new backup over an old one that ends part way, by a full media not
// carried on, by a stop, or by a file of the library that can not be read:
// the new set is given up whole, and the old one is left byte for byte, so
// that a spec file never comes back from the media with another test's
// data.
TEST(Backup, AnOldBackupStaysWholeWhenTheNewOneEndsPartWay)
{
    struct Case {
        const char* what;
        std::vector<MsgAnswer> answers;
        std::string end;   // the start of the last message
    };
    const Case cases[] = {
        {"the media fills", {Yes, OK, No, Yes, Yes, No, OK}, "0 Files backed up to E:\\" + kIncomplete + kOldSetKept},
        {"a stop", {Yes, OK, No, Yes, Yes, Yes, OK}, "0 Files backed up to E:\\" + kIncomplete + kOldSetKept},
        {"a file that can not be read", {Yes, OK, No, Yes, Yes, OK}, "Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupRig r;
        fillLibrary(r);
        r.s.config.RunsSinceBackup = 6;
        const auto old = putOldSet(r.stick1);
        if (c.what == cases[0].what)
            r.copier.spaceLeft = test::kMarkerBytes + 100000 + 50000;   // A's spec file, and half its data file
        if (c.what == cases[1].what)
            r.frame.setText = [&](const std::string& text) {
                if (text.rfind("File: 2 of", 0) == 0)
                    r.s.flags.StopRequest = 1;
            };
        if (c.what == cases[2].what)
            r.d.onShow = [&](const ShownDialog& shown) {
                if (shown.title == "Continue?")
                    fs::remove(r.prog + "/zlgdata/B/x.cfg");   // gone once the estimate was made
            };
        for (MsgAnswer a : c.answers)
            r.d.answer(a);
        r.backup();
        EXPECT_EQ(r.d.pendingAnswers(), 0u);
        EXPECT_EQ(r.lastText().rfind(c.end, 0), 0u) << r.lastText();
        EXPECT_NE(r.lastText().find(kOldSetKept), std::string::npos) << r.lastText();
        EXPECT_EQ(filesBelow(r.stick1), old);
        for (const char* left : {"ZLG37-Backup.new", "ZLG37-Backup.old"})
            EXPECT_FALSE(fs::exists(r.stick1 + "/" + left)) << left;
        EXPECT_EQ(r.s.config.RunsSinceBackup, 6);
    }

    // The library is lost; the media restores the old set as it was.
    BackupRig r;
    const auto old = putOldSet(r.stick1);
    r.answers({Yes, Yes, OK, Yes, OK, No, OK});
    r.restore(0);
    EXPECT_EQ(test::readFile(r.prog + "/zlgdata/Gone/old.cfg"), "old test");
    EXPECT_EQ(test::readFile(r.prog + "/zlgdata/A/run1.cfg"), "old spec");
    EXPECT_EQ(test::readFile(r.prog + "/zlgdata/A/run1.dat"), "old data");
}

// The full media put back when a new one is asked for: not even the marker
// fits on it, so the backup ends there with a message rather than asking for
// yet another media again and again.
// The media just filled put back for the next part: the run knows its own
// part by its marker and never writes over it, however often it comes back;
// the end message counts what the media holds.
TEST(Backup, ItsOwnPartPutBackIsNeverWrittenOver)
{
    BackupRig r;
    fillLibrary(r);
    putOldSet(r.stick1);
    r.copier.spaceLeft = test::kMarkerBytes + 100000 + 300000 + 100000;   // the marker and all of folder A
    // The old set overwritten; full at B: a new media, the same one left in,
    // twice; then the backup stops there.
    r.answers({Yes, OK, No, Yes, Yes, Yes, OK, Yes, OK, No, OK});
    r.backup();
    EXPECT_EQ(r.d.pendingAnswers(), 0u);
    EXPECT_EQ(r.countTitled("Use Different Media"), 3);
    EXPECT_EQ(r.countTitled("Overwrite Existing Backup?"), 1) << "its own part is not offered for overwriting";
    const auto texts = r.d.texts();
    ASSERT_EQ(texts.size(), 11u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[7], "The media in Drive E:\\ holds Backup # 1 of this backup, written a moment ago.  It is not "
                        "written over.\r\rInsert another media for Backup # 2 and click 'Yes', or click 'No' to stop "
                        "backing up here.");
    EXPECT_EQ(texts[10], "3 Files backed up to E:\\" + kIncomplete);
    const auto onStick = filesBelow(r.stick1);
    EXPECT_EQ(onStick.size(), 4u) << ::testing::PrintToString(onStick);
    EXPECT_EQ(onStick.at("ZLG37-Backup/A/run1.dat"), std::string(300000, 'd'));
    EXPECT_EQ(onStick.count("ZLGBK1"), 1u);
    EXPECT_EQ(onStick.count("ZLGBK2"), 0u);
}

TEST(Backup, ASecondMediaGoesOnAtTheFileThatDidNotFitAndBothMediaRestoreTheWholeLibrary)
{
    BackupRig r;
    for (const char* f : {"A/a1.cfg", "A/a2.dat", "A/a3.lap", "B/b1.cfg", "B/b2.dat", "B/b3.lap"})
        r.put(std::string("zlgdata/") + f, std::string(1000, f[3]));
    r.put("ENGINE/e1.eng", "engine");
    r.put("Pref", "pref");
    const auto library = filesBelow(r.prog + "/zlgdata");

    // The first stick takes the marker and five files; b3 does not fit.
    r.copier.spaceLeft = test::kMarkerBytes + 5000;
    r.d.onShow = [&](const ShownDialog& shown) {
        if (shown.text.rfind("Click OK when you have inserted a new media.", 0) == 0) {
            r.useStick(r.stick2);
            r.copier.spaceLeft = -1;
        }
    };
    r.answers({Yes, OK, Yes, Yes, OK, OK});
    r.backup();
    const auto texts = r.d.texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(r.d.shown[3].title, "Continue Backing Up to a New Media?");
    EXPECT_EQ(texts[4], "Click OK when you have inserted a new media.\r\rWrite Backup # 2 on this media.");
    EXPECT_EQ(texts[5], "8 Files backed up to E:\\\r\rBackup # 1 holds 5 of them, and Backup # 2 holds 3.");
    EXPECT_EQ(r.s.config.RunsSinceBackup, 0);

    const auto first = filesBelow(r.stick1);
    const auto second = filesBelow(r.stick2);
    EXPECT_EQ(first.size(), 6u);
    EXPECT_EQ(first.count("ZLG37-Backup/B/b2.dat"), 1u);
    EXPECT_TRUE(test::isMarkerOfPart(second.at("ZLGBK2"), 2)) << second.at("ZLGBK2");
    EXPECT_TRUE(test::isMarkerOfPart(first.at("ZLGBK1"), 1)) << first.at("ZLGBK1");
    // The run is named the same in both.
    EXPECT_EQ(first.at("ZLGBK1").substr(0, 38), second.at("ZLGBK2").substr(0, 38));
    EXPECT_EQ(second.count("ZLGBK1"), 0u);
    EXPECT_EQ(second.count("ZLG37-Backup/B/b1.cfg"), 0u);
    EXPECT_EQ(second.count("ZLG37-Backup/B/b2.dat"), 0u);   // whole on the first
    EXPECT_EQ(second.size(), 4u);
    EXPECT_EQ(second.count("ZLG37-Backup/B/b3.lap"), 1u);
    EXPECT_EQ(second.count("ENGINE/e1.eng"), 1u);
    EXPECT_EQ(second.count("ZLG37-Backup/Pref"), 1u);

    restoreEachOnItsOwn(r, {r.stick1, r.stick2});
    EXPECT_EQ(filesBelow(r.prog + "/zlgdata"), library);
}

// What an earlier backup left ("ZLG37-Backup.old"), and a backup that spans
// two sticks: the question names it by its name; the first stick ends with
// its part in place, the leftover gone only because the user chose to
// overwrite; the end message counts what each stick holds.
TEST(Backup, ALeftoverOnTheFirstOfTwoMediaIsReplacedByAWholePart)
{
    BackupRig r;
    for (const char* f : {"A/a1.cfg", "A/a2.dat", "A/a3.lap", "B/b1.cfg", "B/b2.dat", "B/b3.lap"})
        r.put(std::string("zlgdata/") + f, std::string(1000, f[3]));
    r.put("Pref", "pref");
    BackupRig::putIn(r.stick1, "ZLG37-Backup.old/ZLG37-Backup/A/keep.cfg", "the only copy");
    r.copier.spaceLeft = test::kMarkerBytes + 5000;
    r.d.onShow = [&](const ShownDialog& shown) {
        if (shown.text.rfind("Click OK when you have inserted a new media.", 0) == 0) {
            r.useStick(r.stick2);
            r.copier.spaceLeft = -1;
        }
    };
    r.answers({Yes, OK, No, Yes, Yes, Yes, OK, OK});
    r.backup();
    EXPECT_EQ(r.d.pendingAnswers(), 0u);
    const auto texts = r.d.texts();
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[2].rfind("Media in Drive E:\\ already contains a backup copy 'ZLG37-Backup.old'.  Do you", 0), 0u)
        << texts[2];
    EXPECT_EQ(texts[7], "7 Files backed up to E:\\\r\rBackup # 1 holds 5 of them, and Backup # 2 holds 2.");
    const auto first = test::withMarkersNamed(filesBelow(r.stick1));
    EXPECT_EQ(first, (std::map<std::string, std::string>{{"ZLGBK1", "<part 1>"},
                                                         {"ZLG37-Backup/A/a1.cfg", std::string(1000, '1')},
                                                         {"ZLG37-Backup/A/a2.dat", std::string(1000, '2')},
                                                         {"ZLG37-Backup/A/a3.lap", std::string(1000, '3')},
                                                         {"ZLG37-Backup/B/b1.cfg", std::string(1000, '1')},
                                                         {"ZLG37-Backup/B/b2.dat", std::string(1000, '2')}}));
    EXPECT_FALSE(fs::exists(r.stick1 + "/ZLG37-Backup.old"));
    EXPECT_FALSE(fs::exists(r.stick1 + "/ZLG37-Backup.new"));
    EXPECT_EQ(test::withMarkersNamed(filesBelow(r.stick2)),
              (std::map<std::string, std::string>{{"ZLGBK2", "<part 2>"},
                                                  {"ZLG37-Backup/B/b3.lap", std::string(1000, '3')},
                                                  {"ZLG37-Backup/Pref", "pref"}}));
}

// Two tests whose names differ only in case are two tests: both go to the
// media, each with its own files.
TEST(Backup, TestsWhoseNamesDifferOnlyInCaseAreBothBackedUp)
{
    BackupRig r;
    r.put("zlgdata/A/Twin Name.cfg", "Twin Name's specs");
    r.put("zlgdata/A/TWIN NAME.cfg", "TWIN NAME's specs");
    r.put("zlgdata/A/Twin Name.dat", "Twin Name's data");
    r.put("zlgdata/A/TWIN NAME.dat", "TWIN NAME's data");
    r.answers({Yes, OK, Yes, OK});
    r.backup();
    EXPECT_EQ(r.lastText(), "4 Files backed up to E:\\");
    const auto onStick = filesBelow(r.stick1);
    EXPECT_EQ(onStick.at("ZLG37-Backup/A/Twin Name.cfg"), "Twin Name's specs");
    EXPECT_EQ(onStick.at("ZLG37-Backup/A/TWIN NAME.cfg"), "TWIN NAME's specs");
    EXPECT_EQ(onStick.at("ZLG37-Backup/A/Twin Name.dat"), "Twin Name's data");
    EXPECT_EQ(onStick.at("ZLG37-Backup/A/TWIN NAME.dat"), "TWIN NAME's data");
}

// A media that does not tell names apart by case (FAT) finds the first twin
// under the second one's name: the second is refused by name, the first
// stays as it was copied, and the end message says one file was left out.
TEST(Backup, ASecondTwinOnAMediaThatFoldsCaseIsRefusedByName)
{
    BackupRig r;
    r.put("zlgdata/A/Twin Name.cfg", "Twin Name's specs");
    r.put("zlgdata/A/TWIN NAME.cfg", "TWIN NAME's specs");
    r.d.autoOk = true;
    const std::string staged = r.stick1 + "/ZLG37-Backup/A/";   // a blank media: the set is written in place
    std::string first;
    r.frame.setText = [&](const std::string& text) {
        // Once the first twin is on the media, its name in the other case
        // finds it, as on a media that folds case.
        for (const char* name : {"Twin Name.cfg", "TWIN NAME.cfg"})
            if (first.empty() && text.size() > 13 && text.compare(text.size() - 13, 13, name) == 0) {
                first = name;
                fs::create_symlink(name, staged + (first == "Twin Name.cfg" ? "TWIN NAME.cfg" : "Twin Name.cfg"));
            }
    };
    r.answers({Yes, OK, Yes});
    r.backup();
    ASSERT_FALSE(first.empty());
    const std::string second = first == "Twin Name.cfg" ? "TWIN NAME.cfg" : "Twin Name.cfg";
    const auto texts = r.d.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        r.prog + "/zlgdata/A/" + second + " was not backed up: " + r.stick1 + "/ZLG37-Backup/A/" + second
                            + " was already backed up from another file "
                            "of the same name (names are matched without regard to case)"),
              texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_EQ(r.lastText(), "1 Files backed up to E:\\\r\r1 file was not backed up: another file of the same name was "
                            "backed up before it.");
    EXPECT_EQ(test::readFile(r.stick1 + "/ZLG37-Backup/A/" + first), first.substr(0, 9) + "'s specs");
}

// The full media taken out while "Continue Backing Up to a New Media?" is
// up, and the next one put in the drive (at the same mount point) before the
// answer: the part is already whole and in place on the media taken out,
// which restores on its own. A backup the media held before and that the user
// chose to overwrite is left aside on it, and the end says so; with "No" it
// can not be put back on a media that is no longer in the drive.
TEST(Backup, AMediaSwappedWhileTheQuestionIsUpKeepsAWholePart)
{
    struct Case {
        const char* what;
        bool oldSet;
        MsgAnswer goOn;
    };
    const Case cases[] = {
        {"a blank media, Yes", false, Yes},
        {"over an old backup, Yes", true, Yes},
        {"over an old backup, No", true, No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupRig r;
        for (const char* f : {"A/a1.cfg", "A/a2.dat", "B/b1.cfg", "B/b2.dat"})
            r.put(std::string("zlgdata/") + f, std::string(1000, f[3]));
        const auto library = filesBelow(r.prog + "/zlgdata");
        std::map<std::string, std::string> old;
        if (c.oldSet)
            old = putOldSet(r.stick1);
        const std::string takenOut = r.top.file("first taken out");
        r.copier.spaceLeft = test::kMarkerBytes + 2500;   // two files
        r.d.onShow = [&](const ShownDialog& shown) {
            if (shown.title == "Continue Backing Up to a New Media?") {
                fs::rename(r.stick1, takenOut);
                fs::rename(r.stick2, r.stick1);
                r.copier.spaceLeft = -1;
            }
        };
        if (c.oldSet)
            r.answers({Yes, OK, No, Yes, Yes});
        else
            r.answers({Yes, OK, Yes});
        r.d.answer(c.goOn);
        if (c.goOn == Yes)
            r.d.answer(OK);   // "Click OK when you have inserted a new media."
        r.d.answer(OK);
        r.backup();
        const std::string end = r.lastText();

        // The media taken out: the part, whole, at its root.
        auto first = test::withMarkersNamed(filesBelow(takenOut));
        std::map<std::string, std::string> aside;
        for (auto it = first.begin(); it != first.end();)
            if (it->first.rfind("ZLG37-Backup.old/", 0) == 0) {
                aside[it->first.substr(17)] = it->second;
                it = first.erase(it);
            } else {
                ++it;
            }
        EXPECT_EQ(first, (std::map<std::string, std::string>{{"ZLGBK1", "<part 1>"},
                                                             {"ZLG37-Backup/A/a1.cfg", std::string(1000, '1')},
                                                             {"ZLG37-Backup/A/a2.dat", std::string(1000, '2')}}));
        EXPECT_FALSE(fs::exists(takenOut + "/ZLG37-Backup.new"));
        EXPECT_EQ(aside, old);
        if (c.oldSet)
            EXPECT_NE(end.find("The media of Backup # 1 was taken out before the backup it held before could be "
                               "removed from it: that backup is left on it in ZLG37-Backup.old."),
                      std::string::npos)
                << end;

        if (c.goOn == No) {
            EXPECT_EQ(end.rfind("2 Files backed up to E:\\" + kIncomplete, 0), 0u) << end;
            EXPECT_TRUE(fs::is_empty(r.stick1));
            continue;
        }
        EXPECT_EQ(end.rfind("4 Files backed up to E:\\\r\rBackup # 1 holds 2 of them, and Backup # 2 holds 2.", 0),
                  0u)
            << end;
        EXPECT_EQ(r.s.config.RunsSinceBackup, 0);
        restoreEachOnItsOwn(r, {takenOut, r.stick1});
        EXPECT_EQ(filesBelow(r.prog + "/zlgdata"), library);
    }
}

// The media taken out while "Stop Backup?" is up, or between two files, and
// another one put in the drive at the same mount point (or none): the media
// taken out keeps the files copied to it as a part that restores on its own,
// the end says so, and the media in the drive is left as it was, even where
// it holds a folder of the name a part is written into beside an old backup.
TEST(Backup, AMediaTakenOutPartWayKeepsAPartAndTheNextOneIsLeftAsItWas)
{
    struct Case {
        const char* what;
        bool atStop;        // while "Stop Backup?" is up; else between two files
        MsgAnswer stop;     // the answer to "Stop Backup?"
        bool another;       // another media put in
    };
    const Case cases[] = {
        {"at the stop, Yes", true, Yes, true},
        {"at the stop, No", true, No, true},
        {"at the stop, Cancel, the drive left empty", true, Cancel, false},
        {"between two files", false, Yes, true},
        {"between two files, the drive left empty", false, Yes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupRig r;
        for (const char* f : {"A/a1.cfg", "A/a2.dat", "B/b1.cfg"})
            r.put(std::string("zlgdata/") + f, std::string(1000, f[3]));
        r.s.config.RunsSinceBackup = 4;
        BackupRig::putIn(r.stick2, "ZLG37-Backup.new/ZLG37-Backup/A/half.cfg", "half a backup");
        BackupRig::putIn(r.stick2, "ZLG37-Backup.new/ZLGBK1", "ZLG Backup Count\r\n");
        BackupRig::putIn(r.stick2, "ZLG37-Backup/A/a1.cfg", "another backup");
        const auto second = filesBelow(r.stick2);
        const std::string takenOut = r.top.file("first taken out");
        const auto takeOut = [&] {
            fs::rename(r.stick1, takenOut);
            if (c.another)
                fs::rename(r.stick2, r.stick1);
        };
        r.frame.setText = [&](const std::string& text) {
            if (text.rfind("File: 1 of", 0) != 0)
                return;
            if (c.atStop)
                r.s.flags.StopRequest = 1;
            else
                takeOut();
        };
        r.d.onShow = [&](const ShownDialog& shown) {
            if (shown.title == "Stop Backup?")
                takeOut();
        };
        r.answers({Yes, OK, Yes});
        if (c.atStop)
            r.d.answer(c.stop);
        r.d.answer(OK);
        r.backup();
        EXPECT_EQ(r.d.pendingAnswers(), 0u);
        const std::string end = r.lastText();
        EXPECT_EQ(end, "1 Files backed up to E:\\" + kIncomplete
                           + "\r\rThe media of Backup # 1 was taken out of Drive E:\\ before the backup was finished: "
                             "the 1 files copied to it are in place on it, as a part that Restore can use.");
        EXPECT_EQ(test::withMarkersNamed(filesBelow(takenOut)),
                  (std::map<std::string, std::string>{{"ZLGBK1", "<part 1>"},
                                                      {"ZLG37-Backup/A/a1.cfg", std::string(1000, '1')}}));
        EXPECT_EQ(filesBelow(c.another ? r.stick1 : r.stick2), second);
        EXPECT_EQ(r.s.config.RunsSinceBackup, 4);

        BackupRig back;
        back.d.autoOk = true;
        back.useStick(takenOut);
        back.d.onShow = [&](const ShownDialog& d) {
            if (d.buttons != MsgButtons::OK)
                back.d.answer(d.title == "Restore All Program Settings?" ? No : Yes);
        };
        back.restore(0);
        EXPECT_EQ(filesBelow(back.prog + "/zlgdata"),
                  (std::map<std::string, std::string>{{"A/a1.cfg", std::string(1000, '1')}}));
    }
}

// Over an old backup the files are copied beside it: the media taken out
// while "Stop Backup?" is up keeps that backup as it was, and the end says
// that the folder beside it is no backup.
TEST(Backup, AMediaTakenOutPartWayOverAnOldBackupKeepsTheOldOne)
{
    BackupRig r;
    for (const char* f : {"A/a1.cfg", "A/a2.dat", "B/b1.cfg"})
        r.put(std::string("zlgdata/") + f, std::string(1000, f[3]));
    const auto old = putOldSet(r.stick1);
    const auto second = filesBelow(r.stick2);
    const std::string takenOut = r.top.file("first taken out");
    r.frame.setText = [&](const std::string& text) {
        if (text.rfind("File: 1 of", 0) == 0)
            r.s.flags.StopRequest = 1;
    };
    r.d.onShow = [&](const ShownDialog& shown) {
        if (shown.title == "Stop Backup?") {
            fs::rename(r.stick1, takenOut);
            fs::rename(r.stick2, r.stick1);
        }
    };
    r.answers({Yes, OK, No, Yes, Yes, No, OK});
    r.backup();
    EXPECT_EQ(r.d.pendingAnswers(), 0u);
    const std::string end = r.lastText();
    EXPECT_EQ(end.rfind("0 Files backed up to E:\\" + kIncomplete, 0), 0u) << end;
    EXPECT_NE(end.find("The media of Backup # 1 was taken out of Drive E:\\ before the files copied to it could take "
                       "the place of the backup it held before: that backup is left on it as it was, and "
                       "ZLG37-Backup.new on it is no backup"),
              std::string::npos)
        << end;
    auto first = filesBelow(takenOut);
    for (auto it = first.begin(); it != first.end();)
        it = it->first.rfind("ZLG37-Backup.new/", 0) == 0 ? first.erase(it) : std::next(it);
    EXPECT_EQ(first, old);
    EXPECT_EQ(filesBelow(r.stick1), second);
}

TEST(Backup, AStopAnsweredNoGoesOnAndYesEndsIncomplete)
{
    BackupRig r;
    fillLibrary(r);
    r.s.config.RunsSinceBackup = 4;
    r.frame.setText = [&](const std::string& text) {
        if (text.rfind("File: 1 of", 0) == 0 || text.rfind("File: 3 of", 0) == 0)
            r.s.flags.StopRequest = 1;
    };
    r.answers({Yes, OK, Yes, No, Yes, OK});
    r.backup();
    EXPECT_EQ(r.countTitled("Stop Backup?"), 2);
    EXPECT_EQ(r.d.shown[3].text, "Stop Backup Process?\r\rClick on 'No' to continue.");
    EXPECT_EQ(r.lastText(), "3 Files backed up to E:\\" + kIncomplete);
    EXPECT_EQ(r.s.config.RunsSinceBackup, 4);
}

TEST(Backup, AFailureSaysTheBackupCanNotBeTrusted)
{
    {
        BackupRig r;
        fillLibrary(r);
        r.useStick("");   // nothing in the drive
        r.answers({Yes, OK, OK});
        r.backup();
        EXPECT_EQ(r.lastText(), "Error: Drive E:\\ is not ready   Err: 71\r\rBackup can not continue.  Do not trust "
                                "this backup.");
    }
    {
        BackupRig r;
        fillLibrary(r);
        BackupRig::putIn(r.stick1, "ZLG37-Backup", "a file where the folder goes");
        r.answers({Yes, OK, Yes, OK});
        r.backup();
        const std::string text = r.lastText();
        EXPECT_EQ(text.rfind("Error: ", 0), 0u) << text;
        EXPECT_NE(text.find("\r\rBackup can not continue.  Do not trust this backup."), std::string::npos);
        EXPECT_EQ(r.frameShown, (std::vector<bool>{true, false}));
    }
}

} // namespace
} // namespace zl
