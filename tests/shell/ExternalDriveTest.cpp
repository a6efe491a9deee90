// The external drive: a letter mapped to a folder by DriveMap.txt, a test
// opened from it into the library, a test saved to it, and a letter that
// names no drive.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Drives.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "shell/ExternalDrive.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::sourcePath;
using test::TempFolder;

const std::string kExample = "data/zlgdata/EXAMPLES/3 Absorber Dyno - Steps and Sweep";

class ExternalDriveTest : public ::testing::Test {
protected:
    TempFolder home, stick;
    ProgramState s;
    test::FakeServices fake;
    test::FakeDialogs& d = fake.dialogs;
    LibraryWindows w;

    void SetUp() override
    {
        s.programFolder = home.path();
        s.layout = dynoEditionSpecLayout();
        fs::create_directories(home.file("zlgdata/Cust"));
        fs::create_directories(home.file("zlgdata/EXAMPLES"));
        fake.drives.drives = AssignDriveLetters(home.path(), {}, ParseDriveMap("E = " + stick.path()));
        s.files.ExternalDriveRoot = "E:\\";
        s.prefs.Pref[kPrefFloppyDrive] = 4;

        copyTest(home.file("zlgdata/Cust/run1"));
        s.files.WorkFilePath = home.file("zlgdata/Cust/run1.cfg");
        s.files.FileOpFailed = 0;
        OpenFile(s, d, 3, w);
        ASSERT_EQ(s.files.FileOpFailed, 0);
        s.test.CurrentTestPath = home.file("zlgdata/Cust/run1.cfg");
        SplitCurrentTestPath(s);
        s.test.TestLoaded = 1;
        d.shown.clear();

        // The Save dialog as it takes the external test in under the name
        // the user gives.
        w.showSaveDialog = [this](bool modal) {
            EXPECT_TRUE(modal);
            s.files.WorkFilePath = home.file("zlgdata/Cust/away.cfg");
            s.files.SaveMode = 3;
            SaveFile(s, d, w);
            s.test.CurrentTestPath = s.files.WorkFilePath;
            SplitCurrentTestPath(s);
        };
    }

    void copyTest(const std::string& base)
    {
        for (const char* ext : {".cfg", ".dat", ".lap"})
            fs::copy_file(sourcePath(kExample + ext), base + ext, fs::copy_options::overwrite_existing);
    }
};

TEST_F(ExternalDriveTest, ATestOpenedFromTheDriveEntersTheLibraryWithItsFiles)
{
    copyTest(stick.file("away"));
    d.answerText(stick.file("away.cfg"));
    ASSERT_TRUE(OpenFromExternalDrive(s, fake.services, w));
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].kind, "open");
    EXPECT_EQ(d.shown[0].text, stick.path());   // the dialog starts on the drive
    for (const char* ext : {".cfg", ".dat", ".lap"})
        EXPECT_EQ(readFile(home.file(std::string("zlgdata/Cust/away") + ext)), readFile(stick.file(std::string("away") + ext)))
            << ext;
    EXPECT_EQ(s.test.CurrentTestPath, home.file("zlgdata/Cust/away.cfg"));
    EXPECT_EQ(s.test.TestLoaded, 1);
    EXPECT_EQ(s.files.ExternalDriveMode, 0);
    EXPECT_GE(fake.drives.looks, 1);
}

// The dialog starts on the drive with nothing chosen, whatever name an
// earlier request left; a file that is no test spec file is refused with one
// message, and nothing of it reaches the library.
TEST_F(ExternalDriveTest, OnlyATestSpecFileIsTakenInFromTheDrive)
{
    s.files.WorkFilePath = home.file("zlgdata/Cust/run1.lap");
    test::writeFile(stick.file("StickTest.lap"), "3\r\n1,2,3\r\n4,5,6\r\n7,8,9\r\nThis is a lap file.\r\n\r\n12345");
    const auto before = test::folderHashes(home.path());
    const std::string current = s.test.CurrentTestPath;
    d.answerText(stick.file("StickTest.lap"));
    d.answer(MsgAnswer::OK);   // the refusal
    d.answerCancel();           // the dialog again
    EXPECT_FALSE(OpenFromExternalDrive(s, fake.services, w));
    ASSERT_EQ(d.shown.size(), 3u);
    EXPECT_EQ(d.shown[0].kind, "open");
    EXPECT_EQ(d.shown[0].text, stick.path());
    EXPECT_EQ(d.shown[0].name, "");
    EXPECT_EQ(d.shown[1].text, "This is not a Zephlog Data Analyzer file, and can not be used by the program\r\r    " +
                                   ShownPath(stick.file("StickTest.lap")));
    EXPECT_EQ(d.shown[2].kind, "open");
    EXPECT_EQ(test::folderHashes(home.path()), before);
    EXPECT_EQ(s.test.CurrentTestPath, current);
    EXPECT_EQ(s.files.ExternalDriveMode, 0);
}

TEST_F(ExternalDriveTest, CancelChangesNothing)
{
    const std::string before = s.test.CurrentTestPath;
    const std::string folder = s.test.CurrentTestFolder;
    s.browse.SelectedTestFolder = "Other";
    d.answerCancel();
    EXPECT_FALSE(OpenFromExternalDrive(s, fake.services, w));
    EXPECT_EQ(s.test.CurrentTestPath, before);
    EXPECT_EQ(s.test.CurrentTestFolder, folder);
    EXPECT_EQ(s.files.ExternalDriveMode, 0);
    EXPECT_FALSE(fs::exists(home.file("zlgdata/Cust/away.cfg")));

    // With changes, Cancel in the question opens nothing.
    s.test.TestChanged = 1;
    d.answer(MsgAnswer::Cancel);
    EXPECT_FALSE(OpenFromExternalDrive(s, fake.services, w));
    EXPECT_EQ(d.shown.back().title, "Update Current File before Opening New ");
    EXPECT_EQ(d.shown.back().text, "Save your changes to run1.cfg ?\r\rChanges you have made to run1.cfg since you "
                                    "Opened it will be lost unless you save them now by clicking on Yes.");
    EXPECT_EQ(s.test.TestChanged, 1);
    EXPECT_EQ(s.test.CurrentTestPath, before);
    EXPECT_EQ(d.pendingAnswers(), 0u);
}

TEST_F(ExternalDriveTest, SavingToAnUnmappedLetterAsksForAnotherAndSavesThere)
{
    s.prefs.Pref[kPrefFloppyDrive] = 0;
    s.files.ExternalDriveRoot = "A:\\";
    d.answer(MsgAnswer::Yes);   // try a different drive
    d.answerText("e");
    SaveToExternalDrive(s, fake.services, w);
    ASSERT_EQ(d.shown.size(), 2u);
    EXPECT_EQ(d.shown[0].title, "Try a Different Drive?");
    EXPECT_EQ(d.shown[1].title, "Enter a Drive Letter");
    EXPECT_EQ(s.files.ExternalDriveRoot, "E:\\");
    EXPECT_EQ(readFile(stick.file("run1.dat")), readFile(home.file("zlgdata/Cust/run1.dat")));
    EXPECT_EQ(readFile(stick.file("run1.lap")), readFile(home.file("zlgdata/Cust/run1.lap")));
    EXPECT_EQ(readFile(stick.file("run1.cfg")).substr(0, 13), "`ZLG-KVO*2.00");
    EXPECT_EQ(s.test.CurrentTestPath, home.file("zlgdata/Cust/run1.cfg"));
    EXPECT_EQ(s.files.ExternalDriveMode, 0);

    // A drive after B: the CD note first; the file is there, so the user
    // is asked before it is replaced.
    d.shown.clear();
    d.answer(MsgAnswer::OK);
    d.answer(MsgAnswer::No);
    SaveToExternalDrive(s, fake.services, w);
    ASSERT_EQ(d.shown.size(), 2u);
    EXPECT_EQ(d.shown[0].text, "Saving to a CD drive is not possible unless you have a Writable CD drive and have "
                               "formatted the CD correctly using the Writable CD drive's software.");
    EXPECT_EQ(d.shown[1].title, "File Already Exists");

    // Cancelling the letter leaves the drive as it was.
    s.prefs.Pref[kPrefFloppyDrive] = 0;
    s.files.ExternalDriveRoot = "A:\\";
    d.shown.clear();
    d.answer(MsgAnswer::Yes);
    d.answerCancel();
    SaveToExternalDrive(s, fake.services, w);
    EXPECT_EQ(s.files.ExternalDriveRoot, "A:\\");
    EXPECT_EQ(d.shown.size(), 2u);
}

} // namespace
} // namespace zl
