// No command runs inside another: the commands of the program's windows,
// marked by the application, run one at a time; a window that closes while
// a command waits is never touched again; a save waits for the command that
// runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "MainWindowOn.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/PrefIndex.h"
#include "core/Printer.h"
#include "core/StepGate.h"
#include "graphs/ui/frmGraphx.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "library/ui/frmHistory.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmPref.h"
#include "specs/ui/SpecScreen.h"
#include "support/qt/ActivationSettled.h"
#include "support/qt/ShownWindow.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// A clock whose waits turn the event loop as the program's clock does, so
// that a command that waits lets any event in; `onWait` comes with them.
struct TurningClock : test::FakeClock {
    std::function<void()> onWait;
    void yield() override
    {
        FakeClock::yield();
        if (onWait) onWait();
        QApplication::processEvents();
    }
    void Delay(double s, const std::function<bool()>& stop) override
    {
        FakeClock::Delay(s, stop);
        if (onWait) onWait();
        QApplication::processEvents();
    }
};

// The main window on a generated test, with the guard's reports kept.
struct Commands {
    test::GeneratedDynoTest t{2, "1 Inertia Dyno - 3 Pulls"};
    TurningClock clock;
    Services services{t.fake.dialogs, clock, t.fake.processes, t.fake.printer, nullptr, &t.fake.drives};
    std::vector<std::string> faults;
    std::unique_ptr<frmMain> main;

    Commands()
    {
        t.s.steps.setFaultReport([this](const std::string& f) { faults.push_back(f); });
        // The shipped files beside the test: the calculation menu's layouts.
        fs::copy(test::sourcePath("data/CALC"), t.s.programFolder + "/CALC", fs::copy_options::recursive);
        // The spec screens' choice lists.
        fs::copy(test::sourcePath("data/COMBO"), t.s.programFolder + "/COMBO", fs::copy_options::recursive);
        t.s.prefs.Pref[kPrefAutoSave] = 1;
        t.s.history.HistFile[0] = t.cfg;
        EXPECT_TRUE(SaveLoadConfig(t.s, t.fake.dialogs, 1));
        main = test::StartedMainWindow(t.s, services);
        t.fake.dialogs.shown.clear();
    }
    template <typename W> W* window() const { return test::ShownWindow<W>(); }
    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST(Commands, HistoryLogClosedWithEscapeIsNeverTouchedAfterItsClose)
{
    Commands c;
    c.main->menuItem("mnuOpenHistory")->trigger();
    QPointer<frmHistory> history = c.window<frmHistory>();
    ASSERT_TRUE(history);
    QTest::keyClick(history, Qt::Key_Escape);
    Commands::settle();
    EXPECT_FALSE(history);
    EXPECT_EQ(c.clock.yields, 0);
    EXPECT_EQ(c.faults, std::vector<std::string>{});
    EXPECT_EQ(c.t.s.ui.HistoryView, 0);
}

TEST(Commands, GraphSelectionClosedWhileItsPrintWaitsPrintsNothing)
{
    Commands c;
    c.main->menuItem("mnuGraph")->trigger();
    Commands::settle();
    QPointer<frmCalcData> selection = c.window<frmCalcData>();
    ASSERT_TRUE(selection);
    c.t.fake.dialogs.shown.clear();
    c.clock.holdLater = true;
    // Escape at once: while the print waits, if it waits in the event loop.
    c.clock.onWait = [&] {
        c.clock.onWait = nullptr;
        if (selection) QTest::keyClick(selection, Qt::Key_Escape);
    };
    c.t.fake.dialogs.answerText("Pulls on the new cam");
    QTest::mouseClick(selection->Command4(), Qt::LeftButton);
    EXPECT_EQ(c.clock.yields, 0);
    ASSERT_TRUE(selection);
    EXPECT_TRUE(selection->Label2()->isVisible());   // the banner while it waits
    if (c.clock.onWait) {
        c.clock.onWait = nullptr;
        QTest::keyClick(selection, Qt::Key_Escape);
    }
    Commands::settle();
    EXPECT_FALSE(selection);
    c.clock.runLater();
    Commands::settle();
    EXPECT_TRUE(c.t.fake.printer.jobs.empty());
    EXPECT_EQ(c.faults, std::vector<std::string>{});
}

// The graph window builds its graph again when it gets the focus back, and
// that may ask something: it runs as a command of its own, not inside the
// window system's focus change, so a close that comes while it asks is
// carried out once it has returned.
TEST(Commands, GraphWindowClosedWhileItsActivationAsksIsDeletedAfterIt)
{
    Commands c;
    c.main->troubleshootButton()->click();
    Commands::settle();
    QPointer<frmGraphx> graph = c.main->graphWindow();
    ASSERT_TRUE(graph);
    c.main->activateWindow();
    Commands::settle();
    // The test's data is gone: the new build names it (the main screen may
    // have named it first; the graph's build is asked to name it again).
    fs::rename(c.t.cfg.substr(0, c.t.cfg.size() - 4) + ".DAT", c.t.cfg + ".gone");
    c.t.fake.dialogs.autoOk = true;
    int asked = 0;
    c.t.fake.dialogs.onShow = [&](const test::ShownDialog& d) {
        if (d.text.find("Not Found") == std::string::npos || !graph) return;
        if (!c.t.s.steps.commandRuns(graph.data())) {
            c.t.s.dat.FaultsReported.clear();
            return;
        }
        if (asked++) return;
        EXPECT_TRUE(c.t.s.steps.commandRuns(graph.data())) << "the activation is no command of the graph window";
        graph->close();
        Commands::settle();
        EXPECT_TRUE(graph) << "the graph window was deleted while its activation asked";
    };
    graph->activateWindow();
    // The activation, then the deletion, each from the event loop.
    for (int turn = 0; turn < 5 && graph; ++turn)
        Commands::settle();
    EXPECT_GT(asked, 0);
    EXPECT_FALSE(graph);
    EXPECT_EQ(c.faults, std::vector<std::string>{});
}

// A window's reaction to the window system (the close of a window the user
// left, the History Log's print asked for by the print options) may save,
// ask or close: it runs as a command of its window once the command that
// runs has returned, never inside it, and not at all when the window has
// gone meanwhile.
TEST(Commands, AWindowsReactionToLeavingItWaitsForTheCommandThatRuns)
{
    struct Case {
        const char* name;
        const char* item;   // the main window's menu item that opens it
        std::function<QWidget*(Commands&)> window;
        // What brings the reaction (the main window made active, by default).
        std::function<void(Commands&, QWidget*)> provoke;
        // The reaction has come (by default: the window has closed).
        std::function<bool(Commands&, QWidget*)> reacted;
    };
    const auto leaving = [](Commands& c, QWidget*) { c.main->activateWindow(); };
    const auto closed = [](Commands&, QWidget* w) { return !w || !w->isVisible(); };
    const Case cases[] = {
        {"an engine screen", "mnuEngine", [](Commands& c) -> QWidget* { return c.main->specScreen(); }, leaving,
         closed},
        {"the Graph Selection", "mnuGraph", [](Commands& c) -> QWidget* { return c.window<frmCalcData>(); },
         [](Commands& c, QWidget*) {
             c.t.s.ui.KeepCalcOpen = 0;   // the window is not kept open once
             c.main->activateWindow();
         },
         closed},
        {"the Preferences", "mnuPreferences", [](Commands& c) -> QWidget* { return c.window<frmPref>(); }, leaving,
         closed},
        {"the History Log's print", "mnuOpenHistory", [](Commands& c) -> QWidget* { return c.window<frmHistory>(); },
         [](Commands& c, QWidget* w) {
             c.t.s.browse.PrintHistoryRequested = 1;
             c.t.s.browse.StopPrinting = 1;   // asked by the print options already
             c.t.s.config.PrinterOrientation = kLandscape;
             c.t.s.ui.HistoryView = 0;
             c.t.fake.dialogs.answerText(" ");
             static_cast<frmHistory*>(w)->fillGrid();
         },
         [](Commands& c, QWidget*) { return !c.t.fake.printer.jobs.empty(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const bool windowGoes : {false, true}) {
            SCOPED_TRACE(windowGoes ? "the window goes meanwhile" : "the window stays");
            Commands c;
            c.main->menuItem(k.item)->trigger();
            Commands::settle();
            QPointer<QWidget> w = k.window(c);
            ASSERT_TRUE(w);
            w->activateWindow();
            Commands::settle();
            ASSERT_TRUE(w && w->isVisible());
            {
                // A command of the main window runs and turns the event loop
                // (a question it asks).
                StepGate::Command other(c.t.s.steps, "zl::frmMain: a command that asks", c.main.get());
                k.provoke(c, w);
                for (int turn = 0; turn < 4; ++turn)
                    QApplication::processEvents();
                EXPECT_FALSE(k.reacted(c, w)) << "it reacted inside another window's command";
                if (windowGoes) delete w.data();
            }
            for (int turn = 0; turn < 4; ++turn)
                Commands::settle();
            if (!windowGoes) {
                EXPECT_TRUE(k.reacted(c, w)) << "no reaction once the command had returned";
            }
            c.t.fake.dialogs.dropUnusedAnswers();
            EXPECT_EQ(c.faults, std::vector<std::string>{});
        }
    }
}

TEST(Commands, AChangedTestIsSavedUnderItsOwnPathAfterASaveToADriveThatIsNotReady)
{
    Commands c;
    ProgramState& s = c.t.s;
    // No line for A in DriveMap.txt: drive A is not ready.
    s.prefs.Pref[kPrefFloppyDrive] = 0;
    s.files.ExternalDriveRoot = "A:\\";
    c.main->commentBox()->setPlainText("Timing +2 degrees");
    ASSERT_EQ(s.test.TestChanged, 1);
    const std::string atRoot = "/" + s.test.CurrentTestName;
    ASSERT_FALSE(fs::exists(atRoot));
    // The question takes the focus from the main window; its event loop
    // delivers what the window queued then.
    c.t.fake.dialogs.onShow = [&](const test::ShownDialog& d) {
        if (d.title != "Try a Different Drive?") return;
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(c.main.get(), &deactivate);
        QApplication::processEvents();
        EXPECT_EQ(s.test.TestChanged, 1) << "saved inside the command";
    };
    c.t.fake.dialogs.answer(MsgAnswer::No);
    QApplication::processEvents();
    {
        // File > Save to Floppy/CD Drive, clicked.
        StepGate::Command click(s.steps, "zl::frmMain: mnuSaveFloppy", c.main.get());
        c.main->menuItem("mnuSaveFloppy")->trigger();
        EXPECT_EQ(s.test.TestChanged, 1);
    }
    EXPECT_FALSE(fs::exists(atRoot));
    EXPECT_EQ(s.test.CurrentTestPath, c.t.cfg);
    EXPECT_EQ(s.test.TestChanged, 0);
    EXPECT_NE(test::readFile(c.t.cfg).find("Timing +2 degrees"), std::string::npos);
    std::vector<std::string> titles;
    for (const auto& d : c.t.fake.dialogs.shown) titles.push_back(d.title);
    EXPECT_EQ(titles, std::vector<std::string>{"Try a Different Drive?"});
    EXPECT_EQ(c.faults, std::vector<std::string>{});

    // A test whose own path names that drive is saved nowhere else.
    c.t.fake.dialogs.shown.clear();
    c.t.fake.dialogs.onShow = nullptr;
    c.t.fake.dialogs.answer(MsgAnswer::OK);
    s.test.CurrentTestPath = "A:\\" + s.test.CurrentTestName;
    SplitCurrentTestPath(s);
    s.test.TestChanged = 1;
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 2;
    s.files.FileOpFailed = 0;
    SaveFile(s, c.t.fake.dialogs, {});
    EXPECT_EQ(s.files.FileOpFailed, 1);
    ASSERT_EQ(c.t.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(c.t.fake.dialogs.shown[0].text, "Drive A: is not ready.\r\r    A:\\1 Inertia Dyno - 3 Pulls.cfg"
                                              "\r\rNothing has been written.");
    EXPECT_FALSE(fs::exists(atRoot));
    EXPECT_FALSE(fs::exists(s.programFolder + "/zlgdata/" + s.test.CurrentTestName));
}

// The automatic save of changed peaks, asked for by a redraw inside the
// save to a ready external drive (while it asks whether to replace the
// test there, with the current test's path set to the drive's), waits
// until that command has returned and writes the test under its own path.
TEST(Commands, TheAutomaticSaveInsideASaveToTheDriveWaitsAndWritesTheTestsOwnPath)
{
    Commands c;
    ProgramState& s = c.t.s;
    test::TempFolder floppy;
    c.t.fake.drives.drives = {Volume{'A', floppy.path(), "FLOPPY", "vfat", 0, true}};
    s.prefs.Pref[kPrefFloppyDrive] = 0;
    s.files.ExternalDriveRoot = "A:\\";
    s.prefs.Pref[kPrefAutoSave] = 0;   // saved without asking
    const std::string own = s.test.CurrentTestPath;
    const std::string name = s.test.CurrentTestName;
    // The test is on the drive already (its three files, whatever their case).
    for (const auto& e : fs::directory_iterator(fs::path(own).parent_path()))
        fs::copy_file(e.path(), floppy.file(e.path().filename().string()));
    c.main->commentBox()->setPlainText("Kept by the automatic save");
    s.config.AutoSaveWatchSpecs[2] = "1";   // the peaks were last seen otherwise
    bool asked = false;
    c.t.fake.dialogs.onShow = [&](const test::ShownDialog& d) {
        if (d.title != "File Already Exists") return;
        asked = true;
        EXPECT_EQ(s.test.CurrentTestPath, "A:\\" + name);
        c.main->updateMainScreen();
        EXPECT_EQ(test::readFile(own).find("Kept by the automatic save"), std::string::npos) << "saved inside";
    };
    c.t.fake.dialogs.answer(MsgAnswer::Yes);
    c.t.fake.dialogs.autoOk = true;
    {
        StepGate::Command click(s.steps, "zl::frmMain: mnuSaveFloppy", c.main.get());
        c.main->menuItem("mnuSaveFloppy")->trigger();
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(s.test.CurrentTestPath, own);
    EXPECT_NE(test::readFile(own).find("Kept by the automatic save"), std::string::npos);
    EXPECT_NE(test::readFile(floppy.file(name)).find("Kept by the automatic save"), std::string::npos);
    EXPECT_FALSE(fs::exists("/" + name));
    EXPECT_EQ(s.config.AutoSaveWatchSpecs[2], s.specs.SpecStrings[s.layout.slot(3, 47)]);
    EXPECT_EQ(c.faults, std::vector<std::string>{});
}

// Quitting with changes to a test whose spec file may not be written: the
// quit question names the file once and the program stays, although the
// message takes the focus from the main window (whose save of a changed
// test comes once the exit has returned); quitting again leaves without
// the changes and without another message. No byte of the test changes.
TEST(Commands, QuittingWithChangesToATestThatMayNotBeWrittenNamesItOnce)
{
    Commands c;
    ProgramState& s = c.t.s;
    bool ended = false;
    c.main->setEndProgram([&] { ended = true; });
    c.main->commentBox()->setPlainText("Typed on a read-only test");
    ASSERT_EQ(s.test.TestChanged, 1);
    fs::permissions(c.t.cfg, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string bytes = test::readFile(c.t.cfg);
    c.t.fake.dialogs.onShow = [&](const test::ShownDialog&) {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(c.main.get(), &deactivate);
        QApplication::processEvents();
    };
    c.t.fake.dialogs.autoOk = true;   // what is in the way is told
    for (int quit = 1; quit <= 2; ++quit) {
        c.t.fake.dialogs.answer(MsgAnswer::Yes);   // "Quit Zephlog Data Analyzer ?"
        {
            StepGate::Command click(s.steps, "zl::frmMain: mnuFilExit", c.main.get());
            c.main->menuItem("mnuFilExit")->trigger();
        }
        for (int turn = 0; turn < 4; ++turn)
            Commands::settle();
        EXPECT_EQ(ended, quit == 2) << quit;
    }
    fs::permissions(c.t.cfg, fs::perms::owner_write, fs::perm_options::add);
    std::vector<std::string> texts = c.t.fake.dialogs.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Quit Zephlog Data Analyzer ?");
    EXPECT_NE(texts[1].find(c.t.cfg), std::string::npos) << texts[1];
    EXPECT_EQ(texts[2], "Quit Zephlog Data Analyzer ?");
    EXPECT_EQ(test::readFile(c.t.cfg), bytes);
    EXPECT_EQ(c.faults, std::vector<std::string>{});
}

// A close from the frame that comes while another command's exchange
// waits is no exit inside it: the exit, its question and its save of the
// changed test come once that command has returned.
TEST(Commands, AnExitAskedInsideAnotherCommandWaitsForIt)
{
    Commands c;
    ProgramState& s = c.t.s;
    bool ended = false;
    c.main->setEndProgram([&] { ended = true; });
    c.main->commentBox()->setPlainText("Kept by the exit");
    c.t.fake.dialogs.answer(MsgAnswer::Yes);   // "Quit Zephlog Data Analyzer ?"
    {
        StepGate::Command other(s.steps, "zl::frmMain: mnuComPort", c.main.get());
        const StepGate::Hold exchange(s.steps, c.main.get());
        StepGate::Command close(s.steps, "zl::frmMain: close from its frame", c.main.get());
        EXPECT_FALSE(c.main->close());
        EXPECT_TRUE(c.t.fake.dialogs.shown.empty());
        EXPECT_FALSE(ended);
    }
    EXPECT_TRUE(ended);
    ASSERT_EQ(c.t.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(c.t.fake.dialogs.shown[0].text, "Quit Zephlog Data Analyzer ?");
    EXPECT_NE(test::readFile(c.t.cfg).find("Kept by the exit"), std::string::npos);
    EXPECT_EQ(c.faults, std::vector<std::string>{});
}

} // namespace
} // namespace zl

namespace zl {
namespace {

// The windows on the screen besides the main window: their kinds and
// captions.
std::vector<std::string> otherWindows(const Commands& c)
{
    std::vector<std::string> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != c.main.get() && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            out.push_back(std::string(w->metaObject()->className()) + ": " + w->windowTitle().toStdString());
    std::sort(out.begin(), out.end());
    return out;
}

// Each window the main window's menu bar opens, walked by the keys alone
// (the letter of its item, pressed again for an item whose letter another
// shares, then Enter; F10 and the arrows for an item without one), opens as
// the same walk by the mouse does, and nothing runs on the way.
TEST(Commands, TheMenuBarsWindowsOpenByKeysAloneAsByTheMouse)
{
    struct Case {
        const char* item;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        const char* menu = nullptr;   // the bar's menu that holds the item
    };
    const auto alt = Qt::AltModifier;
    const auto none = Qt::NoModifier;
    const Case cases[] = {
        {"mnuGraph", {{Qt::Key_G, alt}, {Qt::Key_Return, none}}},
        {"mnuEngine", {{Qt::Key_G, alt}, {Qt::Key_G, none}, {Qt::Key_Return, none}}},
        {"mnuReports", {{Qt::Key_R, alt}}},
        {"mnuTestConds", {{Qt::Key_T, alt}}},
        {"mnuZephlog", {{Qt::Key_Z, alt}}},
        {"mnuDyno", {{Qt::Key_Y, alt}}},
        {"mnuPreferences", {{Qt::Key_F10, none}}},   // then the arrows to it
        // Items of a menu: its letter opens it, the arrows go to the item.
        {"mnuFilLoad", {{Qt::Key_F, alt}}, "mnuFile"},
        {"mnuOpenHistory", {{Qt::Key_F, alt}}, "mnuFile"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.item);
        std::vector<std::string> byMouse, byKeys;
        for (const bool keys : {false, true}) {
            Commands c;
            c.t.fake.dialogs.autoOk = true;
            // The logger screen asks whether to check the box: not now.
            c.t.fake.dialogs.onShow = [&c](const test::ShownDialog& d) {
                if (d.title == "Check Zephlog II Box Configuration?") c.t.fake.dialogs.answer(MsgAnswer::No);
            };
            c.main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(c.main.get()));
            ASSERT_TRUE(test::activationSettled());
            QMenuBar* bar = c.main->menuBar();
            QAction* item = c.main->menuItem(k.item);
            ASSERT_TRUE(item && item->isEnabled());
            QWindow* h = c.main->windowHandle();
            QAction* onBar = k.menu ? c.main->menu(k.menu)->menuAction() : item;
            if (!keys) {
                QTest::mouseClick(h, Qt::LeftButton, {}, bar->mapTo(c.main.get(), bar->actionGeometry(onBar).center()));
                if (k.menu) {
                    QMenu* menu = c.main->menu(k.menu);
                    ASSERT_TRUE(menu->isVisible());
                    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(item).center());
                }
            } else {
                for (const auto& [key, mods] : k.keys) {
                    EXPECT_TRUE(otherWindows(c).empty()) << "opened before its last key";
                    QTest::keyClick(h, key, mods);
                }
                if (k.menu) {
                    QMenu* menu = c.main->menu(k.menu);
                    ASSERT_TRUE(menu->isVisible());
                    for (int i = 0; i < menu->actions().size() && menu->activeAction() != item; ++i)
                        QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
                    ASSERT_EQ(menu->activeAction(), item);
                    QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
                }
                if (k.keys.back().first == Qt::Key_F10) {
                    for (int i = 0; i < bar->actions().size() && bar->activeAction() != item; ++i)
                        QTest::keyClick(h, Qt::Key_Right);
                    ASSERT_EQ(bar->activeAction(), item);
                    QTest::keyClick(h, Qt::Key_Return);
                }
            }
            for (int turn = 0; turn < 3; ++turn)
                Commands::settle();
            (keys ? byKeys : byMouse) = otherWindows(c);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != c.main.get() && w->isVisible()) w->close();
            Commands::settle();
            c.t.fake.dialogs.dropUnusedAnswers();
            EXPECT_EQ(c.faults, std::vector<std::string>{});
        }
        EXPECT_FALSE(byMouse.empty());
        EXPECT_EQ(byKeys, byMouse);
    }
}

} // namespace
} // namespace zl
