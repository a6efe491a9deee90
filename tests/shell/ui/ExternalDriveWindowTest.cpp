// The File menu's external drive on the main window, with the real drives
// service: DriveMap.txt in the program folder maps "E" to a folder that
// stands for a memory stick.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "library/ui/frmSaveFile.h"
#include "platform/QtDrives.h"
#include "shell/ui/frmMain.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::sourcePath;

const std::string kExample = "data/zlgdata/EXAMPLES/3 Absorber Dyno - Steps and Sweep";

TEST(frmMain, OpenFromAndSaveToTheDriveThatDriveMapNames)
{
    test::TempFolder folder, stick;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path() + "/zephlog";
    ASSERT_TRUE(test::seedTestProgramFolder(s.programFolder));
    fs::create_directories(s.programFolder + "/zlgdata/My-Tests");
    test::writeFile(s.programFolder + "/DriveMap.txt", "; the stick\r\nE = " + stick.path() + "\r\n");
    for (const char* ext : {".cfg", ".dat", ".lap"})
        fs::copy_file(sourcePath(kExample + ext), stick.file(std::string("away") + ext));
    QtDrives drives(s.programFolder);
    Services services{fake.dialogs, fake.clock, fake.processes, fake.printer, nullptr, &drives};
    fake.dialogs.autoOk = true;   // the messages of the start are expected

    s.startup.StartMessageShown = 1;
    frmMain w(s, services);
    w.setEndProgram([] {});
    w.enableAfterSplash();
    w.runActivateMain();
    ASSERT_EQ(s.test.TestLoaded, 1);
    s.prefs.Pref[kPrefFloppyDrive] = 4;
    s.files.ExternalDriveRoot = "E:\\";
    emit w.menu("mnuFile")->aboutToShow();   // the File menu opened
    ASSERT_TRUE(w.menuItem("mnuOpenFloppy")->isEnabled());
    ASSERT_TRUE(w.menuItem("mnuSaveFloppy")->isEnabled());

    // Open: the standard dialog starts on the stick; the Save dialog takes
    // the test into My-Tests.
    fake.dialogs.shown.clear();
    fake.dialogs.answerText(stick.file("away.cfg"));
    // The Save dialog, once it shows (modal): My-Tests, under the name it offers.
    bool saveDialogSeen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<frmSaveFile*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        saveDialogSeen = true;
        EXPECT_EQ(dialog->nameBox()->text(), QString("away.cfg"));
        dialog->folderList()->setCurrentIndex(dialog->folderList()->findText("My-Tests"));
        dialog->clickOk();
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    w.menuItem("mnuOpenFloppy")->trigger();
    EXPECT_TRUE(saveDialogSeen);
    ASSERT_FALSE(fake.dialogs.shown.empty());
    EXPECT_EQ(fake.dialogs.shown[0].kind, "open");
    EXPECT_EQ(fake.dialogs.shown[0].text, stick.path());
    const std::string taken = s.path("\\zlgdata\\My-Tests\\away");
    for (const char* ext : {".dat", ".lap"})
        EXPECT_TRUE(readFile(taken + ext) == readFile(stick.file(std::string("away") + ext))) << ext;
    // The spec file came over whole (the main screen's redraw may have
    // stored the peaks it found since).
    EXPECT_NE(readFile(taken + ".cfg").find("357 cubic inch small-block V8"), std::string::npos);
    for (const auto& shown : fake.dialogs.shown)
        EXPECT_EQ(shown.kind, "open") << shown.text;
    EXPECT_EQ(s.test.CurrentTestPath, taken + ".cfg");
    EXPECT_TRUE(w.windowTitle().contains("away.cfg"));
    EXPECT_EQ(s.files.ExternalDriveMode, 0);

    // Save to the drive after a letter that names no drive: another letter
    // is asked for and the save is made there.
    s.prefs.Pref[kPrefFloppyDrive] = 0;
    s.files.ExternalDriveRoot = "A:\\";
    fs::remove_all(stick.path());
    fs::create_directories(stick.path());
    fake.dialogs.shown.clear();
    fake.dialogs.answer(MsgAnswer::Yes);
    fake.dialogs.answerText("E");
    w.menuItem("mnuSaveFloppy")->trigger();
    EXPECT_EQ(fake.dialogs.shown.at(0).title, "Try a Different Drive?");
    for (const char* ext : {".cfg", ".dat", ".lap"})
        EXPECT_TRUE(fs::exists(stick.file(std::string("away") + ext))) << ext;
    EXPECT_EQ(w.menuItem("mnuSaveFloppy")->text(), QString("Save to Floppy/CD Drive   (E:\\ Drive)"));
    EXPECT_EQ(s.test.CurrentTestPath, taken + ".cfg");
    EXPECT_EQ(fake.dialogs.pendingAnswers(), 0u);

    // Again on a stick too full for the data file: the stick keeps the
    // test it held, whole, and one message names the data file.
    fs::remove(stick.file("away.cfg"));
    fs::remove(stick.file("away.lap"));
    test::writeFile(stick.file("away.dat"), "an older recording");
    const auto onStick = test::FilesBelow(stick.path());
    fake.dialogs.shown.clear();
    fake.dialogs.answer(MsgAnswer::Yes);   // replace the test there
    fake.dialogs.autoOk = true;            // the failure is expected
    {
        test::FileSizeLimit full(20000);   // the data file is larger
        w.menuItem("mnuSaveFloppy")->trigger();
    }
    EXPECT_EQ(test::FilesBelow(stick.path()), onStick);
    const auto texts = fake.dialogs.texts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const std::string& t) {
                                return t.find("\r\r    " + stick.file("away.dat") + "\r\r") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(texts);
    EXPECT_EQ(s.test.CurrentTestPath, taken + ".cfg");
    EXPECT_EQ(fake.dialogs.pendingAnswers(), 0u);

    // Open from a letter that names no drive: the drive is not ready, as for
    // the save (no file dialog on another folder); another letter may be
    // named.
    s.prefs.Pref[kPrefFloppyDrive] = 0;
    s.files.ExternalDriveRoot = "A:\\";
    fake.dialogs.shown.clear();
    fake.dialogs.answer(MsgAnswer::No);
    w.menuItem("mnuOpenFloppy")->trigger();
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].title, "Try a Different Drive?");
    EXPECT_EQ(fake.dialogs.shown[0].text.substr(0, 18), "Drive A not ready,");
    EXPECT_EQ(s.test.CurrentTestPath, taken + ".cfg");
    fake.dialogs.shown.clear();
    fake.dialogs.answer(MsgAnswer::Yes);
    fake.dialogs.answerText("E");
    fake.dialogs.answerCancel();   // the file dialog, on the stick
    w.menuItem("mnuOpenFloppy")->trigger();
    ASSERT_EQ(fake.dialogs.shown.size(), 3u);
    EXPECT_EQ(fake.dialogs.shown[1].text, "Enter a Drive Letter for opening a test.");
    EXPECT_EQ(fake.dialogs.shown[2].kind, "open");
    EXPECT_EQ(fake.dialogs.shown[2].text, stick.path());
    EXPECT_EQ(w.menuItem("mnuOpenFloppy")->text(), QString("Open from Floppy/CD Drive   (E:\\ Drive)"));
    EXPECT_EQ(s.test.CurrentTestPath, taken + ".cfg");
    EXPECT_EQ(fake.dialogs.pendingAnswers(), 0u);
}

} // namespace
} // namespace zl
