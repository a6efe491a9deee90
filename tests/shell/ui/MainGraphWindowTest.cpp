// The main window's Troubleshoot button opens the graph window on the
// current test; closing it gives the main window back its test.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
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
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view->menuAction()).center());
    ASSERT_TRUE(view->isVisible());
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

} // namespace
} // namespace zl
