// The main window opens the spec screens from its menus and summary labels.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "../MainScreenFixture.h"
#include "comms/ClassicDownload.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "library/ui/Rtrvfile.h"
#include "library/ui/frmSaveFile.h"
#include "shell/ui/RunTabStrip.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// The main window's state on an empty program folder: the screens report
// the missing choice lists and test folder, and those messages are expected.
struct EmptyFolder {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    EmptyFolder()
    {
        fake.dialogs.autoOk = true;
        s.programFolder = folder.path();
        s.layout = dynoEditionSpecLayout();
    }
};

TEST(frmMainSpecScreens, EngineMenuAndLabelsOpenTheEngineScreen)
{
    EmptyFolder f;
    auto& s = f.s;
    frmMain w(s, f.fake.services);
    ASSERT_TRUE(w.menuItem("mnuEngine")->isEnabled());
    w.menuItem("mnuEngine")->trigger();
    ASSERT_NE(w.specScreen(), nullptr);
    EXPECT_EQ(w.specScreen()->windowTitle(), QString("Engine Specs   [ Untitled ]"));
    EXPECT_EQ(s.ui.CurrentSpecScreen, 2);
    QPointer<SpecScreen> first = w.specScreen();
    first->unloadScreen();
    EXPECT_TRUE(first->unloaded());

    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w.summaryLabel(3), &click);
    ASSERT_NE(w.specScreen(), nullptr);
    EXPECT_EQ(w.specScreen()->section(), 2);
    EXPECT_FALSE(w.specScreen()->unloaded());

    ASSERT_TRUE(w.menuItem("mnuTestConds")->isEnabled());
    w.menuItem("mnuTestConds")->trigger();
    EXPECT_EQ(w.specScreen()->windowTitle(), QString("Test Conditions/Options"));
    QCoreApplication::sendEvent(w.summaryLabel(4), &click);
    EXPECT_EQ(w.specScreen()->section(), 3);
    ASSERT_TRUE(w.menuItem("mnuDyno")->isEnabled());
    w.menuItem("mnuDyno")->trigger();
    EXPECT_EQ(w.specScreen()->windowTitle(), QString("Dyno Specs"));
}

TEST(frmMainSpecScreens, ZephlogMenuOpensTheLoggerScreen)
{
    test::TempFolder folder;
    test::FakeServices fake;
    fake.dialogs.autoOk = true;   // the master comparison's message is expected
    ProgramState s;
    s.programFolder = folder.path();
    s.layout = dynoEditionSpecLayout();
    frmMain w(s, fake.services);
    ASSERT_TRUE(w.menuItem("mnuZephlog")->isEnabled());
    w.menuItem("mnuZephlog")->trigger();
    ASSERT_NE(w.specScreen(), nullptr);
    EXPECT_EQ(w.specScreen()->windowTitle(), QString("Zephlog Specs"));
    EXPECT_EQ(s.ui.CurrentSpecScreen, 1);
    EXPECT_EQ(s.logger.LoggerSpecsOpen, 1);
    ASSERT_NE(w.specScreen()->menuItem("mnuCompare"), nullptr);
    EXPECT_TRUE(w.specScreen()->menuItem("mnuCompare")->isEnabled()) << "the download window is there";
}

TEST(frmMainSpecScreens, VehicleDescriptionsAreRemembered)
{
    EmptyFolder f;
    auto& s = f.s;
    s.specs.SpecStrings[s.layout.slot(kSpecDyno, kDynoTypeItem)] = "3";
    test::writeFile(f.folder.file("VehDesc.kvo"), "Truck\r\n");
    frmMain w(s, f.fake.services);
    w.menuItem("mnuTestConds")->trigger();
    SpecScreen* screen = w.specScreen();
    ASSERT_NE(screen, nullptr);
    QComboBox* names = screen->cmbSpecData(14);
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->itemText(0), QString("Truck"));
    names->setEditText("Street car");
    screen->unloadScreen();
    EXPECT_EQ(test::readFile(f.folder.file("VehDesc.kvo")), "Street car\r\nTruck\r\n");
}

// The modal dialog of type T once it shows, handed to `act`.
template <class T>
void whenShown(std::function<void(T&)> act)
{
    QTimer::singleShot(0, [act] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(top); d && d->isVisible()) {
                act(*d);
                return;
            }
        ADD_FAILURE() << "the dialog did not show";
    });
}

TEST(frmMainSpecScreens, EngineFileSavedAsAndOpenedThroughTheDialogs)
{
    namespace fs = std::filesystem;
    test::GeneratedDynoTest t;
    auto& s = t.s;
    auto& fake = t.fake;
    auto& folder = t.folder;
    fake.dialogs.autoOk = false;   // every message is scripted
    for (const char* sub : {"TEXT", "COMBO", "COMBO-M"})
        fs::copy(test::sourcePath(std::string("data/") + sub), folder.file(sub), fs::copy_options::recursive);
    frmMain w(s, fake.services);
    w.menuItem("mnuEngine")->trigger();
    SpecScreen* engine = w.specScreen();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->menuItem("mnuSaveAs")->isEnabled());
    ASSERT_TRUE(engine->menuItem("mnuOpen")->isEnabled());
    engine->enterInput(1);
    engine->specData(1)->setText("4.125");
    engine->leaveTextInput(1);

    // Save As: the save dialog, modal over the screen, takes the name.
    whenShown<frmSaveFile>([](frmSaveFile& d) {
        d.nameBox()->setText("Big Block");
        d.clickOk();
    });
    engine->menuItem("mnuSaveAs")->trigger();
    ASSERT_EQ(w.specScreen(), engine) << "the screen stays open behind its dialog";
    EXPECT_FALSE(engine->unloaded());
    EXPECT_EQ(s.test.EngineFileName, "Big Block");
    const fs::path saved = fs::path(folder.path()) / "ENGINE" / "Big Block";
    ASSERT_TRUE(fs::exists(saved));
    const std::string bytes = test::readFile(saved.string());
    EXPECT_NE(bytes.find("-ENGINE"), std::string::npos);
    EXPECT_NE(bytes.find("4.125"), std::string::npos);

    // Another bore, then Open: the changed engine asks first (No), and the
    // screen shows the file's bore again.
    engine->enterInput(1);
    engine->specData(1)->setText("4.500");
    engine->leaveTextInput(1);
    ASSERT_EQ(s.test.EngineChanged, 1);
    fake.dialogs.answer(MsgAnswer::No);
    whenShown<Rtrvfile>([](Rtrvfile& d) {
        EXPECT_EQ(d.windowTitle(), QString("Open Engine File"));
        QListWidget* files = d.fileList();
        const auto found = files->findItems("Big Block", Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << files->count() << d.countBar()->text().toStdString();
        if (found.size() == 1) {
            d.clickFile(files->row(found[0]));
            d.openChosen();
        }
        if (d.isVisible())
            d.close();
    });
    engine->menuItem("mnuOpen")->trigger();
    EXPECT_FALSE(engine->unloaded());
    EXPECT_EQ(fake.dialogs.shown.back().title, "Update Current File before Opening New Engine");
    EXPECT_EQ(engine->specData(1)->text(), QString("4.125"));
    EXPECT_EQ(engine->windowTitle(), QString("Engine Specs   [ Big Block ]"));
    EXPECT_EQ(fake.dialogs.pendingAnswers(), 0u);
}

TEST(frmMainNewTest, NewOpensTheNewTestWindowAndCancelEndsIt)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    s.layout = dynoEditionSpecLayout();
    frmMain w(s, fake.services);
    ASSERT_TRUE(w.menuItem("mnuNew")->isEnabled());
    // A changed test: Cancel at the question leaves everything as it was.
    s.test.TestChanged = 1;
    s.test.CurrentTestPath = folder.file("zlgdata/Shop/run1.cfg");
    s.test.CurrentTestName = "run1.cfg";
    fake.dialogs.answer(MsgAnswer::Cancel);
    w.menuItem("mnuNew")->trigger();
    EXPECT_EQ(fake.dialogs.shown.at(0).title, "Save Changes ?");
    EXPECT_EQ(fake.dialogs.shown.at(0).text, "Do you want to save your changes to run1.cfg before starting a New Test ?");
    EXPECT_EQ(w.newTestWindow(), nullptr);
    EXPECT_EQ(s.ui.NewTestInProgress, 0);
    // No: the window opens; the spec screens bring it back.
    fake.dialogs.autoOk = true;   // the messages of files missing from the empty folder are expected
    fake.dialogs.answer(MsgAnswer::No);
    w.menuItem("mnuNew")->trigger();
    QPointer<QMainWindow> window = w.newTestWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QString("Starting a New Test"));
    EXPECT_EQ(s.ui.NewTestInProgress, 1);
    w.specWindows().showNewTestWindow();
    EXPECT_EQ(w.newTestWindow(), window.data());
    window->close();
    EXPECT_EQ(s.ui.NewTestInProgress, 0);
}

// "Start Dyno Run" on the run tab strip: the next run as a new test, the
// new-test window told that it is a dyno run and no noise edit or box
// command left over.
TEST(frmMainNewTest, StartDynoRunOpensTheNewTestWindowForTheNextRun)
{
    EmptyFolder e;
    frmMain w(e.s, e.fake.services);
    w.enableAfterSplash();
    e.s.comms.NoiseEditMode = 1;
    e.s.ui.BoxCommand = kBoxCheckMemory;
    e.s.comms.DownloadStarted = 1;
    QPushButton* start = w.runTabs()->startDynoRunButton();
    ASSERT_TRUE(start->isEnabled());
    start->click();
    ASSERT_NE(w.newTestWindow(), nullptr);
    EXPECT_EQ(e.s.ui.NewTestInProgress, 1);
    EXPECT_EQ(e.s.comms.NoiseEditMode, 0);
    EXPECT_EQ(e.s.ui.BoxCommand, kBoxDownload);
    EXPECT_EQ(e.s.comms.DownloadStarted, 0);
    // The new-test window took the request and opened Current Readings,
    // where the run is recorded.
    EXPECT_EQ(e.s.flags.NewDynoRunRequest, 0);
    QWidget* readings = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "frmRealTime" && top->isVisible()) readings = top;
    ASSERT_NE(readings, nullptr);
    readings->close();
    QApplication::processEvents();
    if (w.newTestWindow()) w.newTestWindow()->close();
}

} // namespace
} // namespace zl
