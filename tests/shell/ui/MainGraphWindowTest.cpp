// The main window's Troubleshoot button opens the graph window on the
// current test; closing it gives the main window back its test.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTimer>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "MainWindowOn.h"
#include "graphs/ui/frmGraphx.h"
#include "graphs/GraphColorChoices.h"
#include "graphs/ui/frmGrCom.h"
#include "graphs/ui/frmGraphColors.h"
#include "shell/ui/frmPref.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "platform/OpenerLine.h"
#include "platform/WindowPlace.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::MainWindowOn;

TEST(MainGraphWindow, TroubleshootGraphsTheCurrentTestAgainstTime)
{
    test::GeneratedDynoTest t(2);
    ProgramState& s = t.s;
    s.prefs.Pref[kPrefAutoSave] = 1;
    const auto main = MainWindowOn(t);
    frmMain& w = *main;

    auto* button = w.findChild<QPushButton*>("Command8");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    s.test.TestChanged = 1;
    button->click();
    QApplication::processEvents();
    frmGraphx* g = w.graphWindow();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(s.output.TroubleshootMode, 1);
    EXPECT_EQ(s.graph.GraphXTitle, "   Time, sec");
    EXPECT_EQ(g->work().data.setCount(), 2);
    EXPECT_EQ(s.report.GraphTestPath, t.cfg);
    ZL_EXPECT_WINDOW_FITS(*g, "frmGraphx, troubleshoot graph");
    // Without a tip window (unattended runs) a scroll button waits for no
    // tip: the next activation builds the graph as usual.
    g->findChild<QPushButton*>("Command3D1_6")->click();
    EXPECT_EQ(s.graph.SkipActivateAfterNote, 0);

    g->menuItem("mnuBack")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.graphWindow(), nullptr);
    EXPECT_EQ(s.output.TroubleshootMode, 0);
    EXPECT_EQ(s.test.TestChanged, 1);   // as when the graph was opened
    EXPECT_EQ(s.test.CurrentTestPath, t.cfg);
}


// Current Readings, kept by the main window, opened from the graph window's
// menu: it opens clear of the graph window's menu bar and tool bar, the
// window it was opened from, as well as of the main window's.
TEST(MainGraphWindow, CurrentReadingsOpensClearOfTheGraphWindowsMenus)
{
    test::GeneratedDynoTest t(2);
    t.fake.dialogs.autoOk = true;
    t.fake.dialogs.allowUnusedAnswers("the readings' messages on a test with no logger at hand");
    const auto main = MainWindowOn(t);
    frmMain& w = *main;
    w.findChild<QPushButton*>("Command8")->click();
    QApplication::processEvents();
    frmGraphx* g = w.graphWindow();
    ASSERT_NE(g, nullptr);
    // The graph window a little smaller than the main window, as a user
    // may leave it: the readings do not take its place. The window system
    // has not told the graph window active (back from a message, a window
    // system without a window manager): the item's command says where the
    // readings were opened from.
    g->setGeometry(40, 60, 900, 640);
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();

    QAction* item = g->menuItem("mnuCurrentReadings");
    QMenu* view = nullptr;
    for (QObject* o : item->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o)) view = m;
    ASSERT_NE(view, nullptr);
    QMenuBar* bar = g->menuBar();
    // The click makes the graph window active first, as the window system
    // does for a click; the menu opens after that activation's work.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(item).center());
    QApplication::processEvents();
    QWidget* readings = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == "Current Readings") readings = top;
    ASSERT_NE(readings, nullptr);
    EXPECT_EQ(OpenerOf(*readings), g);
    EXPECT_EQ(test::OverOpenerFaults(*readings), std::vector<std::string>{});
    // Put over the graph window's menus, the window check sees it.
    readings->move(readings->x(), g->geometry().top());
    QApplication::processEvents();
    const auto faults = test::OverOpenerFaults(*readings);
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults.front().find("menu bar of frmGraphx, the window it was opened from"), std::string::npos)
        << faults.front();
    readings->close();
    QApplication::processEvents();
}

TEST(MainGraphWindow, TheCurrentTestsCommentEditedOnTheGraphIsKept)
{
    test::GeneratedDynoTest t(2);
    ProgramState& s = t.s;
    s.config.InfoTipFlags.fill(1);
    const auto main = MainWindowOn(t);
    frmMain& w = *main;
    s.test.TestChanged = 0;
    w.findChild<QPushButton*>("Command8")->click();
    QApplication::processEvents();
    frmGraphx* g = w.graphWindow();
    ASSERT_NE(g, nullptr);

    g->menuItem("mnuPrintComments")->trigger();
    auto* comments = g->findChild<frmGrCom*>();
    ASSERT_NE(comments, nullptr);
    comments->testComment()->setPlainText("Timing +2 degrees\nnew plugs");
    EXPECT_EQ(w.commentBox()->toPlainText(), "Timing +2 degrees\nnew plugs");
    // A rebuild of the graph reads the test's own notes into the spec store.
    g->activate();
    comments->close();
    g->menuItem("mnuBack")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(s.specs.notes.TestNotes, "Timing +2 degrees\r\nnew plugs");
    EXPECT_EQ(w.commentBox()->toPlainText(), "Timing +2 degrees\nnew plugs");
    EXPECT_EQ(s.test.TestChanged, 1);
}


TEST(MainGraphWindow, PreferencesOpenTheGraphColours)
{
    test::GeneratedDynoTest t(2);
    ProgramState& s = t.s;
    const auto main = MainWindowOn(t);
    frmMain& w = *main;
    w.findChild<QAction*>("mnuPreferences")->trigger();
    auto* prefs = w.findChild<frmPref*>();
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(prefs->button(4)->isEnabled());
    prefs->button(4)->click();
    QPointer<frmGraphColors> colours = prefs->findChild<frmGraphColors*>();
    ASSERT_NE(colours, nullptr);
    // Both stay open once the window system has moved the focus.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
    ASSERT_TRUE(colours);
    EXPECT_TRUE(colours->isVisible());
    EXPECT_TRUE(prefs->isVisible());
    ZL_EXPECT_WINDOW_FITS(*prefs, "frmPref");
    ZL_EXPECT_WINDOW_FITS(*colours, "frmGraphColors, over the preferences");
    colours->button(3)->click();   // the defaults, stored by OK
    colours->button(0)->click();
    EXPECT_EQ(s.prefs.LineColor[7][ColorColumnOfChoice(BackChoiceOf(s.config.GraphBackColor))],
              DefaultLineColorIndex(s.config.GraphBackColor, 7));
    prefs->close();
}

// A window opened from another one and closed (its close box, Escape, its
// OK, hidden by the program) gives the activation back to the window it was
// opened from, as a window manager does, and with none: the graph comes
// back to the front at the close, its cursor turned off then, not one click
// later, and its reaction to coming back runs once.
TEST(MainGraphWindow, AClosedWindowGivesTheActivationBackToItsOpener)
{
    test::GeneratedDynoTest t(2);
    ProgramState& s = t.s;
    s.config.InfoTipFlags.fill(1);
    t.fake.dialogs.autoOk = true;
    t.fake.dialogs.allowUnusedAnswers("the readings' messages on a test with no logger at hand");
    const auto main = MainWindowOn(t);
    frmMain& w = *main;
    w.findChild<QPushButton*>("Command8")->click();
    QApplication::processEvents();
    QPointer<frmGraphx> g = w.graphWindow();
    ASSERT_TRUE(g);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == g; }, 10000));

    // Runs `open`, which shows a window (modal or not), and once that
    // window is active, `close` closes it; true when it was closed.
    auto openAndClose = [](const std::function<void()>& open, const std::function<void(QWidget*)>& close) {
        QSet<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) before.insert(top);
        QPointer<QWidget> tool;
        bool closed = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!tool && top->isVisible() && !before.contains(top) && top->windowType() != Qt::Popup &&
                    top->windowType() != Qt::ToolTip)
                    tool = top;
            if (tool && QApplication::activeWindow() == tool) {
                poll.stop();
                close(tool);
                closed = !tool || !tool->isVisible();
            }
        });
        poll.start();
        open();
        (void)QTest::qWaitFor([&] { return !poll.isActive(); }, 10000);
        return closed;
    };
    auto escape = [](QWidget* tool) {
        QWidget* to = tool->focusWidget() ? tool->focusWidget() : tool;
        QTest::keyClick(to, Qt::Key_Escape);
    };
    auto closeBox = [](QWidget* tool) { tool->close(); };
    struct Row {
        const char* name;
        std::function<void()> open;
        std::function<void(QWidget*)> close;
    } rows[] = {
        {"Scales, Escape", [&] { g->menuItem("mnuSpecifyAxes")->trigger(); }, escape},
        {"Scales, close box", [&] { g->menuItem("mnuSpecifyAxes")->trigger(); }, closeBox},
        {"Help, close box", [&] { g->menuItem("mnuHelp")->trigger(); }, closeBox},
        {"Help, Escape", [&] { g->menuItem("mnuHelp")->trigger(); }, escape},
        {"titles, Escape", [&] { g->menuItem("mnuFormatEditTitles")->trigger(); }, escape},
        {"comments, close box", [&] { g->menuItem("mnuPrintComments")->trigger(); }, closeBox},
        {"comments, hidden", [&] { g->menuItem("mnuPrintComments")->trigger(); }, [](QWidget* tool) { tool->hide(); }},
        {"Current Readings, close box", [&] { g->menuItem("mnuCurrentReadings")->trigger(); }, closeBox},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g->clickPoint(1, 40);
        ASSERT_EQ(s.graph.CursorOn, 1);
        const int builds = g->work().BuildCount;
        ASSERT_TRUE(openAndClose(row.open, row.close));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == g; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return g->work().BuildCount > builds; }, 2000));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(g->work().BuildCount, builds + 1) << "rebuilt once on coming back";
        EXPECT_EQ(s.graph.CursorOn, 0);
        EXPECT_EQ(g->menuItem("mnuCursor")->text(), "Turn Cursor On");
    }

    // Back from the graph the main window, its opener, is active; the
    // graph colours opened over the preferences and a window opened from a
    // spec screen give the activation back the same way.
    g->menuItem("mnuBack")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 2000));
    w.findChild<QAction*>("mnuPreferences")->trigger();
    QPointer<frmPref> prefs = w.findChild<frmPref*>();
    ASSERT_TRUE(prefs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == prefs; }, 10000));
    ASSERT_TRUE(openAndClose([&] { prefs->button(4)->click(); }, closeBox));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == prefs; }, 2000));
    prefs->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 2000));
    w.menuItem("mnuEngine")->trigger();
    QPointer<SpecScreen> screen = w.specScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == screen; }, 10000));
    ASSERT_TRUE(openAndClose([&] { screen->menuItem("mnuHelp")->trigger(); }, escape));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == screen; }, 2000));
    screen->unloadScreen();
    QApplication::processEvents();
}

// The main screen's "Start Dyno Run" strip and the graph window's row of
// buttons serve their windows as tool bars: windows they open keep clear of
// them (the window check of every first showing holds them to it).
TEST(MainGraphWindow, TheStartDynoRunStripAndTheGraphsButtonsAreToolBars)
{
    test::GeneratedDynoTest t(2);
    const auto main = MainWindowOn(t);
    frmMain& w = *main;
    auto named = [](const QWidget& window, const char* name) {
        for (const QWidget* bar : ToolBarsOf(window))
            if (bar->objectName() == name) return true;
        return false;
    };
    auto* start = w.findChild<QPushButton*>("Command6_0");
    ASSERT_TRUE(start && start->isVisible());
    EXPECT_EQ(start->text(), "Start Dyno Run");
    EXPECT_TRUE(named(w, "Picture3"));
    w.findChild<QPushButton*>("Command8")->click();
    QApplication::processEvents();
    frmGraphx* g = w.graphWindow();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(named(*g, "Picture1"));
    g->menuItem("mnuBack")->trigger();
    QApplication::processEvents();
}

} // namespace
} // namespace zl
