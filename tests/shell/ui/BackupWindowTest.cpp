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

// A clock whose yields (the copy lets window events through after every
// file) can be watched.
struct WatchedClock : test::FakeClock {
    std::function<void()> onYield;
    void yield() override
    {
        ++yields;
        if (onYield)
            onYield();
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
        EXPECT_TRUE(seedProgramFolder(s.programFolder, sourcePath("data")));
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

} // namespace
} // namespace zl
