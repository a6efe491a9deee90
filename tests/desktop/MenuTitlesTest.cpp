// The main window's menu bar by the mouse on a real X server, with and
// without a window manager, the window as it opens and maximized: a click
// on each title opens that title's menu or that title's window and no
// other; a click on an item of a menu runs that item.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include "calcmenu/ui/frmCalcData.h"
#include "desktop/ProgramDesktop.h"
#include "desktop/XDesktop.h"
#include "library/ui/frmHistory.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmPref.h"
#include "specs/ui/SpecScreen.h"

namespace zl {
namespace {

using test::kWait;
using test::ProgramDesktop;
using test::Where;
using test::XClick;
using test::XKey;

// The window of the program a title or an item opens, told by its kind.
using WindowTest = std::function<bool(QWidget&)>;

template <class W> WindowTest Is()
{
    return [](QWidget& w) { return qobject_cast<W*>(&w) != nullptr; };
}

WindowTest SpecScreenOf(int section)
{
    return [section](QWidget& w) {
        auto* screen = qobject_cast<SpecScreen*>(&w);
        return screen && screen->section() == section;
    };
}

// What each title of the bar without a menu opens.
const std::map<std::string, WindowTest> kTitleWindows = {
    {"mnuGraph", Is<frmCalcData>()},     {"mnuReports", Is<frmCalcData>()}, {"mnuTestConds", SpecScreenOf(3)},
    {"mnuEngine", SpecScreenOf(2)},      {"mnuZephlog", SpecScreenOf(1)},   {"mnuDyno", SpecScreenOf(6)},
    {"mnuPreferences", Is<frmPref>()},
};

struct MenuTitles : ProgramDesktop {
    std::set<QWidget*> before;

    void noteWindows()
    {
        before.clear();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) before.insert(w);
    }
    // The window shown since noteWindows (not a menu).
    QWidget* newWindow() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.count(w) && !qobject_cast<QMenu*>(w)) return w;
        return nullptr;
    }
    // Leaves `w` as the user does: Escape, its frame's close where Escape
    // does not.
    void leave(QPointer<QWidget> w)
    {
        XKey("Escape");
        if (!QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait) && w) w->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait));
        ASSERT_TRUE(KeepsKeyboard(main.get())) << Where();
    }
    // A click on each title of the bar: its menu, or its window.
    void clickEachTitle()
    {
        QMenuBar* bar = main->menuBar();
        for (QAction* title : bar->actions()) {
            if (!title->isVisible() || !title->isEnabled()) continue;
            const std::string name = title->objectName().toStdString();
            SCOPED_TRACE(name);
            noteWindows();
            XClick(*bar, bar->actionGeometry(title).center());
            if (QMenu* menu = title->menu()) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, kWait));
                EXPECT_EQ(QApplication::activePopupWidget(), menu)
                    << "opened: " << QApplication::activePopupWidget()->objectName().toStdString();
                XKey("Escape");
                ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, kWait));
                if (bar->hasFocus()) XKey("Escape");
                ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->hasFocus(); }, kWait));
                EXPECT_EQ(newWindow(), nullptr);
                continue;
            }
            const auto expected = kTitleWindows.find(name);
            ASSERT_NE(expected, kTitleWindows.end()) << "a title this test does not know";
            QPointer<QWidget> w;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (w = newWindow()) != nullptr; }, kWait)) << Where();
            EXPECT_TRUE(expected->second(*w)) << "opened " << w->metaObject()->className() << " \""
                                              << w->windowTitle().toStdString() << "\"";
            ASSERT_TRUE(KeepsKeyboard(w)) << Where();
            Settle();
            leave(w);
        }
    }
    // A click on `item` of the menu of `title` opens the window `opens`.
    void clickItem(const char* title, const char* item, const WindowTest& opens)
    {
        SCOPED_TRACE(item);
        noteWindows();
        ClickMenu(main->menuBar(), title, item);
        QPointer<QWidget> w;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (w = newWindow()) != nullptr; }, kWait)) << Where();
        EXPECT_TRUE(opens(*w)) << "opened " << w->metaObject()->className();
        ASSERT_TRUE(KeepsKeyboard(w)) << Where();
        leave(w);
    }
};

TEST_P(MenuTitles, AClickOnATitleOpensItsMenuOrItsWindowAndAnItemRunsItself)
{
    OpenMain(true);
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximized" : "as it opens");
        if (maximized) {
            main->showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return main->isMaximized(); }, kWait));
            Settle();
            ASSERT_TRUE(KeepsKeyboard(main.get())) << Where();
        }
        clickEachTitle();
        clickItem("&File", "Open from History Log", Is<frmHistory>());
        clickItem("Help", "About Zephlog Analyzer", Is<frmAbout>());
    }
    // The same on the smaller screen.
    if (test::DesktopScreen() != QSize(1024, 768)) EXPECT_EQ(test::RunOnScreenOf({1024, 768}), "");
}

INSTANTIATE_TEST_SUITE_P(X, MenuTitles, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace zl
