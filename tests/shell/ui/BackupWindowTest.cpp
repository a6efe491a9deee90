// Backup, restore and import from the main window's File menu, with the
// real drives service: DriveMap.txt maps "E" to a folder that stands for a
// memory stick. The frame "Backup Progress" is seen while the copy runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "platform/QtDrives.h"
#include "shell/ui/frmMain.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::sourcePath;

// A clock whose yields and timers (the copy lets window events through
// after every file) can be watched.
struct WatchedClock : test::FakeClock {
    std::function<void()> onYield;
    void yield() override
    {
        ++yields;
        if (onYield)
            onYield();
    }
    void after(double s, std::function<void()> then) override
    {
        if (onYield)
            onYield();
        FakeClock::after(s, std::move(then));
    }
};

int filesOn(const std::string& folder)
{
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        n += e.is_regular_file();
    return n;
}

struct MainWithStick {
    test::TempFolder folder, stick;
    test::FakeServices fake;
    WatchedClock clock;
    ProgramState s;
    std::unique_ptr<QtDrives> drives;
    std::unique_ptr<Services> services;
    std::unique_ptr<frmMain> w;

    MainWithStick()
    {
        s.programFolder = folder.path() + "/zephlog";
        EXPECT_TRUE(test::seedTestProgramFolder(s.programFolder));
        test::writeFile(s.programFolder + "/DriveMap.txt", "E = " + stick.path() + "\r\n");
        drives = std::make_unique<QtDrives>(s.programFolder);
        services = std::make_unique<Services>(
            Services{fake.dialogs, clock, fake.processes, fake.printer, nullptr, drives.get()});
        fake.dialogs.autoOk = true;   // the messages of the start are expected
        s.startup.StartMessageShown = 1;
        w = std::make_unique<frmMain>(s, *services);
        w->setEndProgram([] {});
        w->enableAfterSplash();
        w->resize(1024, 720);
        w->show();
        w->runActivateMain();
        s.prefs.Pref[kPrefFloppyDrive] = 4;
        s.files.ExternalDriveRoot = "E:\\";
        fake.dialogs.shown.clear();
    }
};

TEST(frmMain, BackupShowsItsProgressFrameAndStopsWhenAsked)
{
    MainWithStick m;
    for (const char* item : {"mnuBackup", "mnuRestoreAll", "mnuRestoreOne", "mnuImportAll", "mnuImportSomeZephlog",
                             "mnuImportVista", "mnuExport"})
        EXPECT_TRUE(m.w->menuItem(item)->isEnabled()) << item;
    QGroupBox* frame = m.w->backupProgressFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QString("Backup Progress"));
    EXPECT_FALSE(frame->isVisible());

    bool seen = false;
    m.clock.onYield = [&] {
        if (seen || !frame->isVisible())
            return;
        seen = true;
        QLabel* line = m.w->backupProgressLabel();
        EXPECT_TRUE(line->text().startsWith("File: 1 of ")) << line->text().toStdString();
        EXPECT_FALSE(m.w->menuBar()->isEnabled());   // only the stop button answers
        QPushButton* stop = m.w->stopBackupButton();
        EXPECT_EQ(stop->text(), QString("Stop Backup"));
        EXPECT_TRUE(stop->isEnabled() && stop->isVisible());
        EXPECT_LE(line->sizeHint().width(), line->width()) << line->text().toStdString();
        EXPECT_TRUE(m.w->rect().contains(frame->mapTo(m.w.get(), frame->rect().bottomRight())));
        EXPECT_TRUE(m.w->grab().save(QString::fromStdString(test::buildFolderFile("main-backup-progress.png"))));
        stop->click();
    };
    for (MsgAnswer a : {MsgAnswer::Yes, MsgAnswer::OK, MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::OK})
        m.fake.dialogs.answer(a);
    m.w->menuItem("mnuBackup")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(m.s.flags.StopRequest, 1);   // left as the stop question found it
    const auto texts = m.fake.dialogs.texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(m.fake.dialogs.shown[3].title, "Stop Backup?");
    EXPECT_EQ(texts[4].rfind("1 Files backed up to E:\\\r\rThis backup is NOT complete", 0), 0u) << texts[4];
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(m.w->menuBar()->isEnabled());

    // Again to the end, over the backup just begun.
    m.clock.onYield = nullptr;
    m.fake.dialogs.shown.clear();
    for (MsgAnswer a : {MsgAnswer::Yes, MsgAnswer::OK, MsgAnswer::No, MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::OK})
        m.fake.dialogs.answer(a);
    m.w->menuItem("mnuBackup")->trigger();
    EXPECT_EQ(m.fake.dialogs.shown[2].title, "Use Different Media");
    const int copied = filesOn(m.stick.path()) - 1;   // all but the marker
    EXPECT_EQ(m.fake.dialogs.texts().back(), std::to_string(copied) + " Files backed up to E:\\");
    EXPECT_TRUE(fs::is_regular_file(m.stick.file("ZLGBK1")));
    EXPECT_TRUE(fs::is_directory(m.stick.file("ZLG37-Backup/EXAMPLES")));
    EXPECT_EQ(m.s.config.RunsSinceBackup, 0);
    EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);
}

TEST(frmMain, ImportExportAndRestoreItemsRunTheirCommands)
{
    MainWithStick m;
    m.w->menuItem("mnuImportSomeZephlog")->trigger();
    m.w->menuItem("mnuExport")->trigger();
    ASSERT_EQ(m.fake.processes.calls.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(m.fake.processes.calls[0].target).endsWith("Import Help.txt"));
    EXPECT_TRUE(QString::fromStdString(m.fake.processes.calls[1].target).endsWith("Export Help.txt"));

    m.fake.dialogs.shown.clear();
    m.fake.dialogs.answer(MsgAnswer::Cancel);
    m.w->menuItem("mnuRestoreOne")->trigger();
    ASSERT_EQ(m.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(m.fake.dialogs.shown[0].title, "Continue with Restore Process?");

    // An older installation beside the program folder, imported with its
    // progress in the frame.
    const std::string older = m.folder.file("ZLG20");
    fs::create_directories(older + "/ZLGDATA/Jones");
    test::writeFile(older + "/ZLGDATA/Jones/pull.cfg", "older spec");
    m.fake.dialogs.shown.clear();
    std::vector<std::string> lines;
    m.clock.onYield = [&] {
        if (m.w->backupProgressFrame()->isVisible())
            lines.push_back(m.w->backupProgressLabel()->text().toStdString());
    };
    for (MsgAnswer a : {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::OK})
        m.fake.dialogs.answer(a);
    m.w->menuItem("mnuImportAll")->trigger();
    EXPECT_EQ(m.fake.dialogs.shown[0].title, "Copy Files from Zephlog Analyzer?");
    EXPECT_EQ(m.fake.dialogs.texts().back(), "Earlier Version files copied to this program.");
    EXPECT_EQ(test::readFile(m.s.path("\\zlgdata\\Jones\\pull.cfg")), "older spec");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Copying  \\ZLGDATA\\Jones   Files"), lines.end());
    EXPECT_FALSE(m.w->backupProgressFrame()->isVisible());
    EXPECT_TRUE(m.w->menuBar()->isEnabled());
    EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);
}

// A backup set and an older installation holding names that climb out of
// the program folder, through the real menus: each such name is named and
// passed over, the good files arrive, and nothing is written beside the
// program folder.
TEST(frmMain, RestoreAllAndImportAllPassOverNamesThatLeadOutOfTheProgramFolder)
{
    MainWithStick m;
    const std::string outside = m.folder.file("outside");
    const auto put = [](const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        test::writeFile(path, bytes);
    };
    put(m.stick.file("ZLGBK1"), "ZLG Backup Count\r\n");
    put(m.stick.file("ZLG37-Backup/My-Tests/..\\..\\..\\outside\\r1.cfg"), "hostile");
    put(m.stick.file("ZLG37-Backup/..\\..\\outside/r2.cfg"), "hostile");
    put(m.stick.file("ZLG37-Backup/C:\\tmp/r3.cfg"), "hostile");
    put(m.stick.file("ZLG37-Backup/My-Tests/kept.cfg"), "good");
    put(m.stick.file("ZLG37-Backup/Zeta/z.cfg"), "after the refusals");
    // The refusals need no answer; the questions are answered by title.
    const std::map<std::string, MsgAnswer> byTitle = {
        {"Continue with Restore Process?", MsgAnswer::Yes}, {"Restore Backup Copies of Zephlog Analyzer Files?", MsgAnswer::Yes},
        {"Continue?", MsgAnswer::Yes}, {"Restore All Program Settings?", MsgAnswer::No},
        {"Copy Files from Zephlog Analyzer?", MsgAnswer::Yes}, {"Copy Additional Files?", MsgAnswer::No}};
    m.fake.dialogs.onShow = [&](const test::ShownDialog& x) {
        if (const auto it = byTitle.find(x.title); it != byTitle.end())
            m.fake.dialogs.answer(it->second);
    };
    m.w->menuItem("mnuRestoreAll")->trigger();
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(test::readFile(m.s.path("\\zlgdata\\My-Tests\\kept.cfg")), "good");
    EXPECT_EQ(test::readFile(m.s.path("\\zlgdata\\Zeta\\z.cfg")), "after the refusals");
    auto texts = m.fake.dialogs.texts();
    for (const std::string refused : {"E:\\ZLG37-Backup\\My-Tests\\..\\..\\..\\outside\\r1.cfg",
                                       "E:\\ZLG37-Backup\\..\\..\\outside", "E:\\ZLG37-Backup\\C:\\tmp"})
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            refused + " was not restored: its name points outside the program folder"),
                  texts.end())
            << refused << "\n" << ::testing::PrintToString(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "2 Files restored from E:\r\r3 files or folders were not restored: their names point outside "
                        "the program folder."),
              texts.end());
    EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);

    const std::string older = m.folder.file("ZLG20");
    put(older + "/ZLGDATA/OldTests/..\\..\\..\\outside\\i1.cfg", "hostile");
    put(older + "/ZLGDATA/..\\..\\outside/i2.cfg", "hostile");
    put(older + "/VEHICLE/..\\..\\outside\\i3.veh", "hostile");
    put(older + "/ZLGDATA/OldTests/old.cfg", "older spec");
    m.fake.dialogs.shown.clear();
    m.w->menuItem("mnuImportAll")->trigger();
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(test::readFile(m.s.path("\\zlgdata\\OldTests\\old.cfg")), "older spec");
    texts = m.fake.dialogs.texts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) {
                                return t.find(" was not copied: its name points outside the program folder") !=
                                       std::string::npos;
                            }),
              3)
        << ::testing::PrintToString(texts);
    EXPECT_EQ(texts.back(), "Earlier Version files copied to this program.\r\r3 files or folders were not copied: "
                            "their names point outside the program folder.");
    EXPECT_FALSE(m.w->backupProgressFrame()->isVisible());
    EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);
}

// Every file below `folder` (links as where they lead), with its bytes: a
// fingerprint of a folder the program must not touch.
std::map<std::string, std::string> folderBytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string p = fs::relative(e.path(), folder).string();
        if (e.is_symlink())
            files[p] = "link to " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            files[p + "/"] = "folder";
        else
            files[p] = test::readFile(e.path().string());
    }
    return files;
}

void putFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    test::writeFile(path, bytes);
}

// The questions of a restore or an import answered by their titles (Yes,
// unless `answers` says otherwise); the messages need no answer.
void answerByTitle(MainWithStick& m, std::map<std::string, MsgAnswer> answers = {})
{
    m.fake.dialogs.autoOk = true;
    m.fake.dialogs.onShow = [&m, answers](const test::ShownDialog& x) {
        if (x.buttons == MsgButtons::OK)
            return;
        const auto it = answers.find(x.title);
        m.fake.dialogs.answer(it == answers.end() ? MsgAnswer::Yes : it->second);
    };
}

bool anyStartsWith(const std::vector<std::string>& texts, const std::string& start)
{
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
}

// A backup set whose working copy names a file of another program as its
// test (and that program's files as its engine and vehicle): the settings
// are restored, the path is dropped with a message that names it, the first
// example is the current test, and neither Ctrl+S nor the exit writes
// anything outside the program folder.
TEST(frmMain, ARestoredWorkingCopyCanNotSteerASaveOutsideTheProgramFolder)
{
    MainWithStick m;
    const std::string other = m.folder.file("other-program");
    putFile(other + "/app.cfg", "[window]\r\nwidth=800\r\n");
    putFile(other + "/Street.veh", "another program's vehicle");
    putFile(other + "/Big Block.eng", "another program's engine");
    const auto otherBefore = folderBytes(other);

    // The working copy: a copy of an example whose path lines were edited.
    const std::string example = sourcePath("data/zlgdata/EXAMPLES/3 Absorber Dyno - Steps and Sweep.cfg");
    std::string copy = test::readFile(example);
    const std::string own = "\\zlgdata\\EXAMPLES\\3 Absorber Dyno - Steps and Sweep.cfg\r\n";
    const size_t at = copy.find(own);
    ASSERT_NE(at, std::string::npos);
    const size_t end = copy.find("\r\n", copy.find("\r\n", at + own.size()) + 2) + 2;
    copy.replace(at, end - at, other + "/app.cfg\r\n" + other + "/Street.veh\r\n" + other + "/Big Block.eng\r\n");
    putFile(m.stick.file("ZLGBK1"), "ZLG Backup Count\r\n");
    putFile(m.stick.file("ZLG37-Backup/ZGCurDat.kvo"), copy);
    putFile(m.stick.file("ZLG37-Backup/Cust1/pull.cfg"), test::readFile(example));

    answerByTitle(m);
    m.w->menuItem("mnuRestoreAll")->trigger();
    EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);
    const auto texts = m.fake.dialogs.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "The restored current test lies outside the program folder:\r\r    " + other
                            + "/app.cfg\r\rIt was dropped: nothing is read from it or written to it.  The example "
                              "test 1 Inertia Dyno - 3 Pulls.cfg is opened in its place."),
              texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_TRUE(anyStartsWith(texts, "All settings restored."));
    EXPECT_EQ(test::readFile(m.s.path("\\zlgdata\\Cust1\\pull.cfg")), test::readFile(example));
    EXPECT_EQ(fs::path(m.s.test.CurrentTestPath).filename(), "1 Inertia Dyno - 3 Pulls.cfg");
    const QString caption = m.w->windowTitle();
    EXPECT_FALSE(caption.contains("app.cfg")) << caption.toStdString();
    EXPECT_TRUE(caption.contains("1 Inertia Dyno - 3 Pulls")) << caption.toStdString();
    // The engine and vehicle files are the program's own, by their names.
    for (const std::string& linked : {m.s.test.EngineFilePath, m.s.test.VehicleFilePath})
        EXPECT_EQ(linked.rfind(m.s.programFolder + "/", 0), 0u) << linked;

    // Ctrl+S, then File > Exit with Quit answered Yes: the test is saved,
    // in the program folder.
    m.fake.dialogs.onShow = nullptr;
    m.fake.dialogs.shown.clear();
    m.w->menuItem("mnuFilSave")->trigger();
    m.w->commentBox()->setPlainText("Pulled after the restore");
    m.fake.dialogs.answer(MsgAnswer::Yes);
    m.w->menuItem("mnuFilExit")->trigger();
    EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);
    EXPECT_TRUE(anyStartsWith(m.fake.dialogs.texts(), "Quit Zephlog Data Analyzer ?"));
    EXPECT_EQ(folderBytes(other), otherBefore);
    const std::string saved = m.s.path("\\zlgdata\\My-Tests\\1 Inertia Dyno - 3 Pulls.cfg");
    EXPECT_NE(test::readFile(saved).find("Pulled after the restore"), std::string::npos);
}

// The library holds the user's only copy of Cust1\Run1.cfg; the set holds
// two files whose names differ from it only in case. Restore All and Import
// All each take the first, keep the user's file once, refuse the second by
// name and say so at the end.
TEST(frmMain, NamesThatDifferOnlyInCaseLoseNothingOfTheUsers)
{
    MainWithStick m;
    const std::string mine = "USER NEWEST";
    putFile(m.s.programFolder + "/zlgdata/Cust1/Run1.cfg", mine);
    putFile(m.stick.file("ZLGBK1"), "ZLG Backup Count\r\n");
    putFile(m.stick.file("ZLG37-Backup/Cust1/RUN1.CFG"), "set, capitals");
    putFile(m.stick.file("ZLG37-Backup/Cust1/run1.cfg"), "set, small letters");
    answerByTitle(m, {{"Restore All Program Settings?", MsgAnswer::No}});
    m.w->menuItem("mnuRestoreAll")->trigger();
    EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);
    auto texts = m.fake.dialogs.texts();
    const std::string kept = m.s.programFolder + "/Replaced Files/2026-12-14 12-00-00";
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "E:\\ZLG37-Backup\\Cust1\\run1.cfg was not restored: \\zlgdata\\Cust1\\Run1.cfg was already "
                        "restored from another file of the same name (names are matched without regard to case)"),
              texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "1 Files restored from E:\r\r1 file was not restored: another file of the same name was restored "
                        "before it.\r\rThe files that were replaced are kept in the folder:\r\r   " + kept),
              texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_EQ(test::readFile(kept + "/zlgdata/Cust1/Run1.cfg"), mine);
    EXPECT_EQ(test::readFile(m.s.programFolder + "/zlgdata/Cust1/Run1.cfg"), "set, capitals");

    // The same from an older installation: the second name is not asked
    // about, and the file kept is again the user's.
    putFile(m.s.programFolder + "/zlgdata/Cust1/Run1.cfg", mine);
    const std::string older = m.folder.file("ZLG20");
    putFile(older + "/ZLGDATA/Cust1/RUN1.CFG", "older, capitals");
    putFile(older + "/ZLGDATA/Cust1/run1.cfg", "older, small letters");
    m.clock.date.second = 30;
    m.fake.dialogs.shown.clear();
    answerByTitle(m, {{"Copy Additional Files?", MsgAnswer::No}});
    m.w->menuItem("mnuImportAll")->trigger();
    EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);
    int overwriteQuestions = 0;
    for (const auto& x : m.fake.dialogs.shown)
        overwriteQuestions += x.title == "Are You Sure You Want to Overwrite this File?";
    EXPECT_EQ(overwriteQuestions, 1);
    texts = m.fake.dialogs.texts();
    const std::string keptAgain = m.s.programFolder + "/Replaced Files/2026-12-14 12-00-30";
    EXPECT_EQ(texts.back(), "Earlier Version files copied to this program.\r\r1 file was not copied: another file of the "
                            "same name was copied before it.\r\rThe files that were replaced are kept in the "
                            "folder:\r\r   " + keptAgain);
    EXPECT_EQ(test::readFile(keptAgain + "/zlgdata/Cust1/Run1.cfg"), mine);
    EXPECT_EQ(test::readFile(m.s.programFolder + "/zlgdata/Cust1/Run1.cfg"), "older, capitals");
}

// A set file named with a backslash ("sub\inner.cfg" in a customer folder,
// and a customer folder "Cust\sub") names no place of the set's folders: it
// is refused by name, and every other file is restored.
TEST(frmMain, RestoreAllRefusesANameWithABackslashAndGoesOn)
{
    MainWithStick m;
    putFile(m.stick.file("ZLGBK1"), "ZLG Backup Count\r\n");
    putFile(m.stick.file("ZLG37-Backup/Cust1/sub\\inner.cfg"), "inner");
    putFile(m.stick.file("ZLG37-Backup/Cust\\sub/deep.cfg"), "deep");
    putFile(m.stick.file("ZLG37-Backup/Cust1/zz.cfg"), "after it");
    putFile(m.stick.file("ZLG37-Backup/Zeta/z.cfg"), "later folder");
    answerByTitle(m, {{"Restore All Program Settings?", MsgAnswer::No}});
    m.w->menuItem("mnuRestoreAll")->trigger();
    EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);
    const auto texts = m.fake.dialogs.texts();
    for (const std::string refused : {"E:\\ZLG37-Backup\\Cust1\\sub\\inner.cfg", "E:\\ZLG37-Backup\\Cust\\sub"})
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            refused + " was not restored: its name holds a '\\' or '/', which no file name of the "
                                      "program can hold"),
                  texts.end())
            << refused << "\n" << ::testing::PrintToString(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "2 Files restored from E:\r\r2 files were not restored: their names hold a '\\' or '/'."),
              texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_FALSE(anyStartsWith(texts, "Error:"));
    EXPECT_EQ(test::readFile(m.s.path("\\zlgdata\\Cust1\\zz.cfg")), "after it");
    EXPECT_EQ(test::readFile(m.s.path("\\zlgdata\\Zeta\\z.cfg")), "later folder");
    EXPECT_FALSE(fs::exists(m.s.programFolder + "/zlgdata/Cust1/sub"));
    EXPECT_FALSE(fs::exists(m.s.programFolder + "/zlgdata/Cust/sub"));
}

// A backup over an old one on the stick that fails part way (a file of the
// library is gone by the time it is copied): the stick is left byte for
// byte as it was, and the message says the old backup is there as it was.
TEST(frmMain, ABackupThatFailsOverAnOldOneLeavesTheOldOneWhole)
{
    MainWithStick m;
    putFile(m.stick.file("ZLGBK1"), "ZLG Backup Count\r\n");
    putFile(m.stick.file("ZLG37-Backup/EXAMPLES/1 Inertia Dyno - 3 Pulls.cfg"), "an older spec");
    putFile(m.stick.file("ZLG37-Backup/EXAMPLES/1 Inertia Dyno - 3 Pulls.dat"), "its own data");
    putFile(m.stick.file("ZLG37-Backup/Gone/old.cfg"), "a test the library lost");
    putFile(m.stick.file("Vehicle/old.veh"), "old vehicle");
    const auto stickBefore = folderBytes(m.stick.path());
    putFile(m.s.programFolder + "/zlgdata/Zeta/last.cfg", "the last folder's test");
    answerByTitle(m, {{"Save Backup Copies of Zephlog Test Files?", MsgAnswer::Yes},
                      {"Use Different Media", MsgAnswer::No}});
    const auto onShow = m.fake.dialogs.onShow;
    m.fake.dialogs.onShow = [&](const test::ShownDialog& x) {
        if (x.title == "Continue?")
            fs::remove(m.s.programFolder + "/zlgdata/Zeta/last.cfg");
        onShow(x);
    };
    m.w->menuItem("mnuBackup")->trigger();
    EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);
    const std::string end = m.fake.dialogs.texts().back();
    EXPECT_EQ(end.rfind("Error: ", 0), 0u) << end;
    EXPECT_NE(end.find("Backup can not continue.  Do not trust this backup.\r\rThe backup that the media in the "
                       "drive held before is left on it as it was."),
              std::string::npos)
        << end;
    EXPECT_EQ(folderBytes(m.stick.path()), stickBefore);
    EXPECT_FALSE(m.w->backupProgressFrame()->isVisible());
}

} // namespace
} // namespace zl
