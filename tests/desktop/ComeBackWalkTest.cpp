// Coming back to a window, over every window of the program that acts on
// its activation: the user reaches it from the menus, types into it (or
// picks in its list or table), goes to another program and comes back (and,
// under a window manager, minimises the main window and restores it): what
// was typed, the caret, the picks and the control with the keyboard are as
// the user left them, the window has the keyboard again, nothing is asked
// and nothing in the program's folder was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "calcmenu/ui/frmCalcData.h"
#include "desktop/ProgramDesktop.h"
#include "desktop/XDesktop.h"
#include "graphs/ui/frmDispGrid.h"
#include "graphs/ui/frmEdtGraph.h"
#include "graphs/ui/frmGrCom.h"
#include "graphs/ui/frmGraphColors.h"
#include "graphs/ui/frmGraphx.h"
#include "library/ui/Rtrvfile.h"
#include "library/ui/frmHistory.h"
#include "library/ui/frmNewTest.h"
#include "output/ui/PrntOptns.h"
#include "output/ui/frmEmailing.h"
#include "shell/ui/frmPref.h"
#include "specs/ui/SpecScreen.h"
#include "specs/ui/frmDispCmnts.h"

namespace zl {
namespace {

using test::FolderDigest;
using test::kWait;
using test::Settle;
using test::XClick;
using test::XKey;
using test::Where;

// The lines of the folder's digest `after` that differ from `before`: the
// files written, made or removed.
std::string Written(const std::string& before, const std::string& after)
{
    const auto lines = [](const std::string& text) {
        std::set<std::string> set;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) set.insert(line);
        return set;
    };
    const std::set<std::string> was = lines(before), is = lines(after);
    std::string written;
    for (const std::string& l : was)
        if (!is.count(l)) written += "- " + l + "\n";
    for (const std::string& l : is)
        if (!was.count(l)) written += "+ " + l + "\n";
    return written;
}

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
    // A button of `window` by its caption, clicked (its tab chosen first
    // where it is on one).
    static void Button(QWidget& window, const char* caption)
    {
        for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                for (QPushButton* b : tabs->widget(i)->findChildren<QPushButton*>())
                    if (b->text() == caption && tabs->currentIndex() != i) {
                        XClick(*tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
                        EXPECT_TRUE(QTest::qWaitFor([&] { return b->isVisible(); }, kWait)) << caption;
                    }
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == caption) {
                XClick(*b, b->rect().center());
                return;
            }
        ADD_FAILURE() << "no button " << caption;
    }
    // The ways the user leaves the program and comes back: another program
    // visited, and the main window minimised and restored.
    struct Way {
        const char* name;
        std::function<void(QWidget& window)> goAndComeBack;
        bool minimise = false;
    };
    std::vector<Way> Ways()
    {
        std::vector<Way> ways = {
            {"another program",
             [this](QWidget& window) {
                 other.visit();
                 ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, kWait)) << Where();
                 Settle(200);
                 if (wm.running()) XClick(test::XTitleBar(window));
                 else test::XDo("windowfocus --sync " + std::to_string(window.winId()));
             }},
        };
        // Under openbox by a click on the main window's minimise button (the
        // press makes the main window active, the release minimises it);
        // with no window manager the window system takes the main window off
        // the screen and puts it back, as a minimise does there.
        ways.push_back({"a minimise and restore of the main window", [this](QWidget& window) {
                            const std::string id = std::to_string(main->winId());
                            // A window over the main window's title bar (the
                            // graph window) leaves only the window manager's
                            // own minimise.
                            const QPoint box = wm.running() ? test::XMinimiseBox(*main) : QPoint();
                            const QWidget* over = QApplication::widgetAt(box);
                            if (wm.running() && over && over->window() != main.get()) {
                                test::XDo("windowminimize --sync " + id);
                                ASSERT_TRUE(QTest::qWaitFor([this] { return main->isMinimized(); }, kWait)) << Where();
                                Settle(200);
                                test::XDo("windowactivate --sync " + id);
                            } else if (wm.running()) {
                                XClick(box);
                                ASSERT_TRUE(QTest::qWaitFor([this] { return main->isMinimized(); }, kWait)) << Where();
                                Settle(200);
                                test::XDo("windowactivate --sync " + id);
                            } else {
                                test::XDo("windowunmap --sync " + id);
                                ASSERT_TRUE(QTest::qWaitFor([this] { return !main->windowHandle()->isExposed(); }, kWait));
                                Settle(200);
                                test::XDo("windowmap --sync " + id);
                                // The keyboard, if it was in the main window,
                                // went with it; the user clicks back into it.
                                if (&window == main.get()) test::XDo("windowfocus --sync " + id);
                            }
                        },
                        true});
        return ways;
    }

    // `w`, as the user left it, through each way: what the user sees of it
    // is as it was, it has the keyboard again above the main window, nothing
    // is asked and nothing in the program's folder written. A window that
    // closes on a minimise (under a window manager) closes, asking nothing.
    void GoAndComeBack(QPointer<QWidget> w, bool closesOnMinimise)
    {
        asked.clear();
        const QPointer<QWidget> window = w->window();
        const std::string files = FolderDigest(t.folder.path());
        for (const Way& way : Ways()) {
            SCOPED_TRACE(way.name);
            ASSERT_TRUE(w && window);
            const std::string before = test::SeenOf(*w);
            way.goAndComeBack(*window);
            if (way.minimise && closesOnMinimise && wm.running()) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait));
                EXPECT_EQ(asked, std::vector<std::string>{});
                EXPECT_EQ(Written(files, FolderDigest(t.folder.path())), "");
                break;
            }
            EXPECT_TRUE(KeepsKeyboard(window)) << Where();
            ASSERT_TRUE(w) << "the window closed";
            if (wm.running() && window != main.get()) {
                const std::vector<unsigned long> stack = test::XStacking();
                const auto at = [&](unsigned long id) { return std::find(stack.begin(), stack.end(), id) - stack.begin(); };
                EXPECT_GT(at(window->winId()), at(main->winId())) << "the window is under the main window";
            }
            EXPECT_TRUE(w->isVisible()) << "the window closed";
            EXPECT_EQ(test::SeenOf(*w), before);
            EXPECT_EQ(asked, std::vector<std::string>{});
            EXPECT_EQ(Written(files, FolderDigest(t.folder.path())), "");
        }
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

// The next entry chosen in the first drop-down list, by its keys.
void ChooseInADropDown(ComeBack&, QWidget& w)
{
    for (QComboBox* c : w.findChildren<QComboBox*>())
        if (c->isVisible() && c->isEnabled() && c->count() > 1) {
            XClick(*c, c->rect().center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return c->view()->isVisible(); }, kWait)) << Where();
            const int was = c->currentIndex();
            XKey(was + 1 < c->count() ? "Down Return" : "Up Return");
            ASSERT_TRUE(QTest::qWaitFor([&] { return c->currentIndex() != was && !c->view()->isVisible(); }, kWait))
                << Where();
            return;
        }
    ADD_FAILURE() << "no drop-down list";
}

// The second title picked in the list (its edit box takes the keyboard),
// then typed into.
void EditATitle(ComeBack&, QWidget& w)
{
    auto* list = w.findChild<QListWidget*>();
    auto* edit = w.findChild<QLineEdit*>();
    ASSERT_TRUE(list && edit && list->count() > 1);
    XClick(*list->viewport(), list->visualItemRect(list->item(1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentRow() == 1 && edit->hasFocus(); }, kWait)) << Where();
    XKey("End 7 Left");
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->text().endsWith('7'); }, kWait)) << Where();
}

// The test comment included on the graph (its box takes typing then), then
// typed into.
void EditTheTestComment(ComeBack& t, QWidget& w)
{
    for (QCheckBox* c : w.findChildren<QCheckBox*>())
        if (c->text() == "Test Comments" && !c->isChecked()) {
            XClick(*c, QPoint(8, c->height() / 2));
            ASSERT_TRUE(QTest::qWaitFor([&] { return c->isChecked(); }, kWait)) << Where();
        }
    TypeIntoAField(t, w);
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

// The graph window's Format menu item `item`.
std::function<void(ComeBack&)> GraphFormat(const char* item)
{
    return [item](ComeBack& t) {
        OpenGraph(t);
        QWidget* graph = test::Shown<frmGraphx>(t);
        ASSERT_TRUE(graph);
        t.Menu(*graph, "Format", item);
    };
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
    {"Test Conditions", test::BarItem("mnuTestConds"), test::Shown<SpecScreen>, TypeIntoAField},
    {"Engine Specs", test::BarItem("mnuEngine"), test::Shown<SpecScreen>, TypeIntoAField},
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
    {"the graph's titles", GraphFormat("Edit Titles/Legend"), test::Shown<frmEdtGraph>, EditATitle},
    {"the graph's printed comments", GraphFormat("Edit Printed Comments and Data Output"), test::Shown<frmGrCom>,
     EditTheTestComment},
    {"graph colours",
     [](ComeBack& t) {
         test::BarItem("mnuPreferences")(t);
         QWidget* prefs = t.Reached(test::Shown<frmPref>);
         ASSERT_TRUE(prefs);
         ComeBack::Button(*prefs, "Set Graph Colors");
     },
     test::Shown<frmGraphColors>, ChooseInADropDown},
    {"Starting a New Test", [](ComeBack& t) { t.ClickMenu(t.main->menuBar(), "&File", "&New (get data from Zephlog)"); },
     test::Shown<frmNewTest>, TypeIntoAField},
};

// Each row: its window reached from the main window as the user does, edited,
// left for another program and come back to (by its title bar, or with no
// window manager by the focus the other program gives back), and under
// openbox the main window minimised and restored.
TEST_P(ComeBack, EveryWindowIsAsTheUserLeftIt)
{
    ASSERT_EQ(other.start(QPoint(940, 880)), "");
    OpenMain(true);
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
        GoAndComeBack(w, row.closesOnMinimise);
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

// The main window's question closed by a key, with the next key typed in
// the same go (Escape and Down reach a busy program in one batch): the main
// screen's table is where the user left it, moved only by the key typed
// after the question; nothing else is asked and nothing written.
TEST_P(ComeBack, AQuestionClosedWithAKeyTypedAfterItLeavesTheMainScreenAsLeft)
{
    answerQuestions = false;
    OpenMain();
    const struct {
        const char* name;
        int row;   // chosen before the question
        std::function<void(ComeBack&)> ask;
        const char* keys;
        int after; // the row chosen after the keys
    } cases[] = {
        {"the exit question, Escape Down", 4, [](ComeBack&) { XKey("ctrl+x"); }, "Escape Down", 5},
        {"File > Backup's question, Escape", 6,
         [](ComeBack& t) { t.ClickMenu(t.main->menuBar(), "&File", "Backup Test Data"); }, "Escape", 6},
    };
    QTableWidget* grid = main->dataGrid();
    ASSERT_GE(grid->rowCount(), 8);
    const std::string files = FolderDigest(t.folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XClick(*grid->viewport(), grid->visualItemRect(grid->item(c.row, 1)).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus() && grid->currentRow() == c.row; }, kWait)) << Where();
        int questions = 0;
        QTimer type;
        QObject::connect(&type, &QTimer::timeout, &type, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("zlTyped").toBool() || !HasKeyboard(box)) return;
            box->setProperty("zlTyped", true);
            if (++questions == 1) XKey(c.keys);
            else box->reject();
        });
        type.start(20);
        c.ask(*this);
        ASSERT_TRUE(QTest::qWaitFor([&] { return questions > 0 && !QApplication::activeModalWidget(); }, kWait))
            << Where();
        EXPECT_TRUE(KeepsKeyboard(main.get())) << Where();
        EXPECT_EQ(questions, 1) << "asked again";
        EXPECT_EQ(grid->currentRow(), c.after) << "the table did not stay as the user left it";
        EXPECT_EQ(Written(files, FolderDigest(t.folder.path())), "");
    }
}

INSTANTIATE_TEST_SUITE_P(X, ComeBack, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace zl
