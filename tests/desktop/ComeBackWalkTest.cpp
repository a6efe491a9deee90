// Coming back to a window, over every window of the program that acts on
// its activation: the user reaches it from the menus, types into it (or
// picks in its list or table), goes to another program and comes back (and,
// under a window manager, minimises the main window and restores it): what
// was typed, the caret, the picks and the control with the keyboard are as
// the user left them, the window has the keyboard again, nothing is asked
// and nothing in the program's folder was written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "calcmenu/ui/frmCalcData.h"
#include "desktop/ProgramDesktop.h"
#include "desktop/XDesktop.h"
#include "graphs/ui/frmDispGrid.h"
#include "graphs/ui/frmGraphx.h"
#include "library/ui/Rtrvfile.h"
#include "library/ui/frmHistory.h"
#include "output/ui/PrntOptns.h"
#include "output/ui/frmEmailing.h"
#include "specs/ui/frmDispCmnts.h"

namespace zl {
namespace {

using test::FolderDigest;
using test::kWait;
using test::Settle;
using test::XClick;
using test::XKey;
using test::Where;

struct ComeBack : test::ProgramDesktop {
    test::OtherProgram other;

    // The menu item `item` of `menu` in `window`'s menu bar, clicked.
    void Menu(QWidget& window, const char* menu, const char* item)
    {
        auto* bar = window.findChild<QMenuBar*>();
        ASSERT_TRUE(bar) << menu;
        if (!*item) {
            for (QAction* a : bar->actions())
                if (a->text() == menu) XClick(*bar, bar->actionGeometry(a).center());
            return;
        }
        ClickMenu(bar, menu, item);
    }
    // A button of `window` by its caption, clicked.
    static void Button(QWidget& window, const char* caption)
    {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == caption) {
                XClick(*b, b->rect().center());
                return;
            }
        ADD_FAILURE() << "no button " << caption;
    }
    // Waits for the window `find` gives, shown and with the keyboard.
    QWidget* Reached(const std::function<QWidget*(ComeBack&)>& find)
    {
        QPointer<QWidget> w;
        if (!QTest::qWaitFor([&] { return (w = find(*this)) && w->isVisible(); }, kWait)) return nullptr;
        // With no window manager to give it the keyboard, a window that
        // shows itself without taking it is given it as the other program
        // gives it back.
        QWidget* window = w->window();
        if (!QTest::qWaitFor([&] { return HasKeyboard(window); }, wm.running() ? kWait : 1000))
            test::XDo("windowfocus --sync " + std::to_string(window->winId()));
        if (!KeepsKeyboard(window)) {
            ADD_FAILURE() << "no keyboard: " << Where();
            return nullptr;
        }
        return w;
    }
};

// The user's edit of a window.
using Edit = std::function<void(ComeBack&, QWidget&)>;

// A 7 typed into the first input the user can type in, the caret put back
// one place.
void TypeIntoAField(ComeBack&, QWidget& w)
{
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) {
            XClick(*e, e->rect().center());
            XKey("End 7 Left");
            ASSERT_TRUE(QTest::qWaitFor([&] { return e->text().endsWith('7') && e->hasFocus(); }, kWait)) << Where();
            return;
        }
    for (QPlainTextEdit* e : w.findChildren<QPlainTextEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) {
            XClick(*e->viewport(), QPoint(10, 10));
            XKey("ctrl+End 7 Left");
            ASSERT_TRUE(QTest::qWaitFor([&] { return e->toPlainText().endsWith('7') && e->hasFocus(); }, kWait))
                << Where();
            return;
        }
    ADD_FAILURE() << "nothing to type into";
}

// The second row of the first list clicked.
void PickInAList(ComeBack&, QWidget& w)
{
    for (QListWidget* l : w.findChildren<QListWidget*>())
        if (l->isVisible() && l->count() > 1) {
            XClick(*l->viewport(), l->visualItemRect(l->item(1)).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return l->currentRow() == 1 && l->hasFocus(); }, kWait)) << Where();
            return;
        }
    ADD_FAILURE() << "no list";
}

// A cell of the first table clicked, and Down pressed there.
void PickInATable(ComeBack&, QWidget& w)
{
    for (QTableView* t : w.findChildren<QTableView*>())
        if (t->isVisible() && t->model() && t->model()->rowCount() > 3 && t->model()->columnCount() > 1) {
            XClick(*t->viewport(), t->visualRect(t->model()->index(1, 1)).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return t->hasFocus(); }, kWait)) << Where();
            const QModelIndex was = t->currentIndex();
            XKey("Down");
            ASSERT_TRUE(QTest::qWaitFor([&] { return t->currentIndex().isValid() && t->currentIndex() != was; }, kWait))
                << Where();
            return;
        }
    ADD_FAILURE() << "no table";
}

// A window shown in one of the program's windows (a screen over the main
// window).
template <class W> QWidget* Found(ComeBack&)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* w : top->findChildren<QWidget*>())
            if (dynamic_cast<W*>(w) && w->isVisible()) return w;
    return nullptr;
}

// The main window's Graph Selection, then its Graph button: the graph
// window.
void OpenGraph(ComeBack& t)
{
    // A graph of the first run against time.
    t.t.s.config.GraphRunChoice = 1;
    t.t.s.config.GraphXType = 0;
    t.t.s.history.HistLaps[0] = "1";
    test::BarItem("mnuGraph")(t);
    QWidget* selection = t.Reached(test::Shown<frmCalcData>);
    ASSERT_TRUE(selection);
    // The first data type picked (a click on a picked one drops it).
    auto* list = qobject_cast<frmCalcData*>(selection)->List1();
    ASSERT_TRUE(list && list->count() > 1);
    for (int i = 0; i < 2 && !list->item(0)->isSelected(); ++i) {
        XClick(*list->viewport(), list->visualItemRect(list->item(0)).center());
        QTest::qWaitFor([&] { return list->item(0)->isSelected(); }, 1000);
    }
    ASSERT_TRUE(list->item(0)->isSelected());
    ComeBack::Button(*selection, qobject_cast<frmCalcData*>(selection)->Command3()->text().toUtf8().constData());
    ASSERT_TRUE(t.Reached(test::Shown<frmGraphx>));
}

// The main window's Report Selection, then its button: the report screen.
void OpenReport(ComeBack& t)
{
    test::PickTorqueAndPowerReport(t.t.s);
    test::BarItem("mnuReports")(t);
    QWidget* selection = t.Reached(test::Shown<frmCalcData>);
    ASSERT_TRUE(selection);
    ComeBack::Button(*selection, qobject_cast<frmCalcData*>(selection)->Command3()->text().toUtf8().constData());
    ASSERT_TRUE(t.Reached(Found<frmDispGrid>));
}

// A window with an activation rule: how the user reaches it, and what the
// user does in it; whether a minimise of the main window closes it (the
// Open window and the print options close with it and a restore does not
// bring them back).
struct Row {
    const char* name;
    std::function<void(ComeBack&)> open;
    std::function<QWidget*(ComeBack&)> find;
    Edit edit;
    bool closesOnMinimise = false;
};

const Row kRows[] = {
    {"Graph Selection", test::BarItem("mnuGraph"), test::Shown<frmCalcData>, PickInAList},
    {"Report Selection", test::BarItem("mnuReports"), test::Shown<frmCalcData>, PickInAList},
    {"Open a Test File", [](ComeBack& t) { t.ClickMenu(t.main->menuBar(), "&File", "&Open (from all saved tests)"); },
     test::Shown<Rtrvfile>, PickInAList, true},
    {"History Log", [](ComeBack& t) { t.ClickMenu(t.main->menuBar(), "&File", "Open from History Log"); },
     test::Shown<frmHistory>, PickInATable},
    {"Email These Results", [](ComeBack& t) { t.ClickMenu(t.main->menuBar(), "&File", "Email These Results"); },
     test::Shown<frmEmailing>, TypeIntoAField},
    {"the report screen", OpenReport, Found<frmDispGrid>, PickInATable},
    {"the report's comments",
     [](ComeBack& t) {
         OpenReport(t);
         QWidget* report = Found<frmDispGrid>(t);
         ASSERT_TRUE(report);
         ComeBack::Button(*report, "Comments");
     },
     test::Shown<frmDispCmnts>, TypeIntoAField},
    {"the report's print options",
     [](ComeBack& t) {
         OpenReport(t);
         QWidget* report = Found<frmDispGrid>(t);
         ASSERT_TRUE(report);
         t.Menu(*report, "&Print", "Print Results");
     },
     test::Shown<PrntOptns>, nullptr, true},
    {"the graph window", OpenGraph, test::Shown<frmGraphx>, nullptr},
};

// Each row: its window reached from the main window as the user does, edited,
// left for another program and come back to (by its title bar, or with no
// window manager by the focus the other program gives back), and under
// openbox the main window minimised and restored.
TEST_P(ComeBack, EveryWindowIsAsTheUserLeftIt)
{
    ASSERT_EQ(other.start(QPoint(940, 880)), "");
    OpenMain(true);
    struct Way {
        const char* name;
        std::function<void(QWidget& window)> goAndComeBack;
        bool minimise = false;
    };
    std::vector<Way> ways = {
        {"another program",
         [&](QWidget& window) {
             other.visit();
             ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, kWait)) << Where();
             Settle(200);
             if (wm.running()) XClick(test::XTitleBar(window));
             else test::XDo("windowfocus --sync " + std::to_string(window.winId()));
         }},
    };
    if (wm.running())
        ways.push_back({"a minimise and restore of the main window", [&](QWidget&) {
                            const std::string id = std::to_string(main->winId());
                            test::XDo("windowminimize --sync " + id);
                            ASSERT_TRUE(QTest::qWaitFor([&] { return main->isMinimized(); }, kWait)) << Where();
                            Settle(200);
                            test::XDo("windowactivate --sync " + id);
                        },
                        true});

    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        row.open(*this);
        QPointer<QWidget> w = Reached(row.find);
        ASSERT_TRUE(w) << Where();
        if (row.edit) row.edit(*this, *w);
        // What the edit itself brought up is answered; coming back asks
        // nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, kWait));
        ASSERT_TRUE(w);
        asked.clear();
        const QPointer<QWidget> window = w->window();
        const std::string files = FolderDigest(t.folder.path());
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            ASSERT_TRUE(w && window);
            const std::string before = test::SeenOf(*w);
            way.goAndComeBack(*window);
            if (way.minimise && row.closesOnMinimise) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait));
                EXPECT_EQ(asked, std::vector<std::string>{});
                EXPECT_EQ(FolderDigest(t.folder.path()), files);
                break;
            }
            EXPECT_TRUE(KeepsKeyboard(window)) << Where();
            ASSERT_TRUE(w) << "the window closed";
            EXPECT_TRUE(w->isVisible()) << "the window closed";
            EXPECT_EQ(test::SeenOf(*w), before);
            EXPECT_EQ(asked, std::vector<std::string>{});
            EXPECT_EQ(FolderDigest(t.folder.path()), files);
        }
        // Back to a main window alone, for the next row.
        std::vector<QPointer<QWidget>> open;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.get() && top->isVisible() && !qobject_cast<QMenu*>(top)) open.emplace_back(top);
        for (const QPointer<QWidget>& top : open)
            if (top) top->close();
        if (auto* report = dynamic_cast<frmDispGrid*>(Found<frmDispGrid>(*this))) report->menuItem("Back")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, kWait));
        TakeKeyboard(main.get(), QPoint(5, main->height() - 5));
    }
}

INSTANTIATE_TEST_SUITE_P(X, ComeBack, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace zl
