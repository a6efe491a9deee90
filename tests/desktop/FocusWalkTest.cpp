// The windows on a real X server, as a user finds them on a desktop: with
// no window manager and under openbox, each window with a focus rule is
// opened through the graph window's button or menus by real clicks, takes
// the keyboard, is left for the graph (it closes), and is closed by its own
// way and by the window manager's close box (the graph has the keyboard
// again); a question's owner and where the keyboard goes after it; where
// windows show (the title bar on the screen, a child below its opener's
// menu bar) and that a child stays above its opener. The main window's
// windows with a focus rule (the spec screens, Preferences) are walked the
// same way from its menu bar, a spec screen's one save question after an
// edit answered No included. Those windows, the selections, the Open
// window and the windows reached from them (the graph, New Test, Save As,
// the test filter, a calculator, e-mail, Print Options) are walked by the
// keys alone: every Tab stop one the user sees, the keys of their lists
// doing what a click does, and their menus' keys running their commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <QLineEdit>

#include "core/ConfigFile.h"
#include "desktop/ProgramDesktop.h"
#include "desktop/XDesktop.h"
#include "calcmenu/ui/frmCalcData.h"
#include "comms/ui/frmRealTime.h"
#include "core/PrefIndex.h"
#include "core/SerialPorts.h"
#include "platform/QtClock.h"
#include "platform/QtSerialPorts.h"
#include "support/DevSim.h"
#include "graphs/ui/frmGraphx.h"
#include "library/ui/frmFilter.h"
#include "library/ui/frmNewTest.h"
#include "library/ui/frmSaveFile.h"
#include "output/ui/PrntOptns.h"
#include "output/ui/frmEmailing.h"
#include "graphs/ui/GraphToolsFixture.h"
#include "graphs/ui/frmEdtGraph.h"
#include "graphs/ui/frmGrCom.h"
#include "graphs/ui/grphscal.h"
#include "platform/CommandWatch.h"
#include "platform/QtDialogs.h"
#include "library/ui/Rtrvfile.h"
#include "library/ui/frmHistory.h"
#include "shell/MainScreenFixture.h"
#include "shell/ui/MainWindowOn.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmPref.h"
#include "specs/ui/SpecScreen.h"

namespace zl {
namespace {

using test::Settle;
using test::XClick;
using test::XKey;

using test::kWait;
using test::BarItem;
using test::Desktop;
using test::FolderDigest;
using test::ProgramDesktop;
using test::SeenOf;
using test::Shown;
using test::Where;

// A window of the graph with a focus rule, and how the user opens it.
struct ToolWindow {
    const char* name;
    std::function<void(Desktop&)> open;
    std::function<QWidget*(Desktop&)> find;
};

template <class W> QWidget* Find(Desktop& t) { return t.graph->findChild<W*>(); }

const ToolWindow kToolWindows[] = {
    {"Graph Scales by its button",
     [](Desktop& t) {
         for (QPushButton* b : t.graph->findChildren<QPushButton*>())
             if (b->text() == "Scl") XClick(*b, b->rect().center());
     },
     Find<grphscal>},
    {"View > Specify Scales (axes)",
     [](Desktop& t) { t.ClickMenu(t.graph->menuBar(), "View", "Specify Scales (axes)"); }, Find<grphscal>},
    {"Format > Edit Titles/Legend",
     [](Desktop& t) { t.ClickMenu(t.graph->menuBar(), "Format", "Edit Titles/Legend"); }, Find<frmEdtGraph>},
    {"Format > Edit Printed Comments",
     [](Desktop& t) { t.ClickMenu(t.graph->menuBar(), "Format", "Edit Printed Comments and Data Output"); },
     Find<frmGrCom>},
};

// Each window opens over the graph with the keyboard, closes when the user
// clicks the graph, and closes by Escape and by the window manager's close
// box, the graph taking the keyboard back each time.
TEST_P(Desktop, GraphToolWindowsOpenTakeTheKeyboardAndCloseWhenLeft)
{
    s.graph.EditTitlesNoteShown = 1;
    OpenGraph();
    for (const ToolWindow& row : kToolWindows) {
        SCOPED_TRACE(row.name);
        row.open(*this);
        QPointer<QWidget> w;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (w = row.find(*this)) && w->isVisible(); }, kWait));
        EXPECT_TRUE(KeepsKeyboard(w)) << Where();

        XClick(*graph, OnThePlot(*w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait)) << "left for the graph";
        EXPECT_TRUE(KeepsKeyboard(graph)) << Where();

        row.open(*this);
        ASSERT_TRUE(QTest::qWaitFor([&] { return (w = row.find(*this)) && w->isVisible(); }, kWait));
        ASSERT_TRUE(KeepsKeyboard(w)) << Where();
        XKey("Escape");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait)) << "Escape";
        EXPECT_TRUE(KeepsKeyboard(graph)) << Where();

        if (!wm.running()) continue;
        row.open(*this);
        ASSERT_TRUE(QTest::qWaitFor([&] { return (w = row.find(*this)) && w->isVisible(); }, kWait));
        ASSERT_TRUE(KeepsKeyboard(w)) << Where();
        XClick(test::XCloseBox(*w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait)) << "close box";
        EXPECT_TRUE(KeepsKeyboard(graph)) << Where();
    }
}

// The one-time note of Edit Titles is the window's own: after Enter the
// arrow keys move in its list.
TEST_P(Desktop, EditTitlesNoteIsOwnedByTheWindowAndGivesItsListTheKeys)
{
    s.graph.EditTitlesNoteShown = 0;
    OpenGraph();
    QPointer<QWidget> titles, owner;
    bool noteHadTheKeyboard = false;
    WhenAsked([&](QMessageBox* note) {
        titles = graph->findChild<frmEdtGraph*>();
        owner = note->parentWidget();
        noteHadTheKeyboard = KeepsKeyboard(note);
        XKey("Return");
    });
    ClickMenu(graph->menuBar(), "Format", "Edit Titles/Legend");
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles && !QApplication::activeModalWidget(); }, kWait));
    EXPECT_EQ(owner, titles);
    EXPECT_TRUE(noteHadTheKeyboard);
    ASSERT_TRUE(KeepsKeyboard(titles)) << Where();
    auto* list = titles->findChild<QListWidget*>("List1");
    ASSERT_TRUE(list && list->count() > 1);
    const int row = list->currentRow();
    XKey("Down");
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->currentRow() != row; }, kWait)) << Where();
}

// The graph window's frame is where its size and place put it: its title
// bar on the screen.
TEST_P(Desktop, GraphWindowTitleBarIsOnTheScreen)
{
    OpenGraph();
    const QRect room = graph->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(graph->frameGeometry().topLeft())) << graph->frameGeometry().top();
    if (wm.running()) EXPECT_GT(graph->geometry().top(), graph->frameGeometry().top());
}

// An opener with a menu bar and a window it opens by a button, whose close
// asks whether to save an edit.
class Opener : public QMainWindow {
public:
    Opener(Dialogs& dialogs) : dialogs_(dialogs)
    {
        menuBar()->addMenu("File")->addAction("Exit");
        setCentralWidget(new QWidget);
        auto* open = new QPushButton("Open", centralWidget());
        open->setGeometry(10, 10, 100, 30);
        connect(open, &QPushButton::clicked, this, [this] { openChild(); });
    }
    QPointer<QMainWindow> child;

private:
    class Child : public QMainWindow {
    public:
        explicit Child(Dialogs& dialogs) : dialogs_(dialogs)
        {
            setAttribute(Qt::WA_DeleteOnClose);
            menuBar()->addMenu("Edit")->addAction("Undo");
            setCentralWidget(new QWidget);
            resize(300, 200);
            auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
            connect(esc, &QShortcut::activated, this, [this] { close(); });
        }
        void closeEvent(QCloseEvent* e) override
        {
            dialogs_.message("Save Changes to Dyno Specs ?", MsgButtons::YesNo);
            QMainWindow::closeEvent(e);
        }
        Dialogs& dialogs_;
    };
    void openChild()
    {
        child = new Child(dialogs_);
        child->show();
        child->activateWindow();
    }
    Dialogs& dialogs_;
};

// A child opened by a click shows below its opener's menu bar, stays
// above the opener when the user clicks the opener, and, closed after a
// question, gives the keyboard back to its opener.
TEST_P(Desktop, ChildIsPlacedOwnedAndGivesTheKeyboardBackAfterAQuestion)
{
    Opener& opener = *new Opener(questions);
    opener.setGeometry(200, 150, 700, 500);
    opener.show();
    opener.activateWindow();
    TakeKeyboard(&opener, QPoint(5, opener.height() - 5));
    auto* open = opener.centralWidget()->findChild<QPushButton*>();
    XClick(*open, open->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return opener.child && opener.child->isVisible(); }, kWait));
    QPointer<QMainWindow> child = opener.child;
    ASSERT_TRUE(KeepsKeyboard(child)) << Where();
    const QRect bar(opener.menuBar()->mapToGlobal(QPoint(0, 0)), opener.menuBar()->size());
    EXPECT_GT(child->frameGeometry().top(), bar.bottom()) << "the child's frame covers its opener's menu bar";

    if (wm.running()) {
        XClick(opener.mapToGlobal(QPoint(5, opener.height() - 5)));
        Settle();
        const std::vector<unsigned long> order = test::XStacking();
        const auto at = [&](unsigned long id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
        EXPECT_GT(at(child->winId()), at(opener.winId())) << "the child fell behind its opener";
        child->activateWindow();
        ASSERT_TRUE(KeepsKeyboard(child)) << Where();
    }

    bool questionHadTheKeyboard = false;
    WhenAsked([&](QMessageBox* question) {
        questionHadTheKeyboard = KeepsKeyboard(question);
        QAbstractButton* no = question->button(QMessageBox::No);
        if (no) XClick(*no, no->rect().center());
    });
    XKey("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child; }, kWait));
    EXPECT_TRUE(questionHadTheKeyboard);
    EXPECT_TRUE(KeepsKeyboard(&opener)) << Where();
}


// A window of the main window with a focus rule: the menu bar's command
// that opens it, and the question its close asks after an edit ("": none).
struct MainWindowRow {
    const char* name;
    const char* command;
    std::function<QWidget*(ProgramDesktop&)> find;
    const char* question;
};


const MainWindowRow kMainWindows[] = {
    {"Engine Specs", "mnuEngine", Shown<SpecScreen>, ""},
    {"Test Conditions", "mnuTestConds", Shown<SpecScreen>, ""},
    {"Dyno Specs", "mnuDyno", Shown<SpecScreen>, "Save Changes to Dyno Specs ?"},
    {"Zephlog Specs", "mnuZephlog", Shown<SpecScreen>, ""},
    {"Preferences", "mnuPreferences", Shown<frmPref>, ""},
};

// Each window opens from the main window's menu bar with the keyboard;
// closes by Escape without a question when nothing was typed, with its
// one question after an edit; closes when the user clicks the main window
// and by the window manager's close box; the main window has the keyboard
// again after each.
TEST_P(ProgramDesktop, MainWindowsOpenTakeTheKeyboardAndGiveItBack)
{
    OpenMain();
    for (const MainWindowRow& row : kMainWindows) {
        SCOPED_TRACE(row.name);
        QPointer<QWidget> w;
        const auto open = [&] {
            QAction* item = main->menuItem(row.command);
            ASSERT_TRUE(item && item->isEnabled());
            XClick(*main->menuBar(), main->menuBar()->actionGeometry(item).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return (w = row.find(*this)) != nullptr; }, kWait));
            ASSERT_TRUE(QTest::qWaitFor([&] { return HasKeyboard(w); }, kWait)) << Where();
            // What the window tells on opening (a note on the specs) is
            // not asked on its way out.
            asked.clear();
        };
        const auto closed = [&] { return QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait); };

        open();
        XKey("Escape");
        EXPECT_TRUE(closed()) << "Escape";
        EXPECT_EQ(asked, std::vector<std::string>{});
        EXPECT_TRUE(KeepsKeyboard(main.get())) << Where();

        if (*row.question) {
            open();
            QLineEdit* field = nullptr;
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (!field && e->isVisible() && e->isEnabled() && !e->isReadOnly()) field = e;
            ASSERT_TRUE(field);
            XClick(*field, field->rect().center());
            XKey("End");
            XKey("1");
            EXPECT_TRUE(QTest::qWaitFor([&] { return field->text().endsWith('1'); }, kWait)) << Where();
            XKey("Escape");
            EXPECT_TRUE(closed()) << "Escape after an edit";
            EXPECT_EQ(asked, std::vector<std::string>{row.question});
            EXPECT_TRUE(KeepsKeyboard(main.get())) << "after No: " << Where();
        }

        open();
        XClick(*main, OnMain(*w));
        EXPECT_TRUE(closed()) << "left for the main window";
        EXPECT_TRUE(KeepsKeyboard(main.get())) << Where();

        if (!wm.running()) continue;
        open();
        XClick(test::XCloseBox(*w));
        EXPECT_TRUE(closed()) << "close box";
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(KeepsKeyboard(main.get())) << Where();
    }
}

// Ctrl+A after a start, the main screen's table holding the keyboard, runs
// Save As (counted in place of its dialog, which its own tests try), and
// the table takes nothing of it.
TEST_P(ProgramDesktop, SaveAsRunsByItsKeysFromTheTableAfterAStart)
{
    t.s.test.TestLoaded = 0;   // the first activation loads the test
    OpenMain();
    QAction* saveAs = main->menuItem("mnuSaveAs");
    QObject::disconnect(saveAs, &QAction::triggered, nullptr, nullptr);
    int ran = 0;
    QObject::connect(saveAs, &QAction::triggered, [&] { ++ran; });
    QTableWidget* grid = main->dataGrid();
    XClick(*grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }, kWait)) << Where();
    XKey("ctrl+a");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran == 1; }, kWait)) << Where();
    EXPECT_LE(grid->selectionModel()->selectedIndexes().size(), 1);
}

// What keeps the user from seeing `w`, the widget with the keyboard in
// `window` ("": nothing): hidden, outside the window or too small a part of
// it inside, or covered where it shows.
std::string Named(const QWidget* w)
{
    if (!w) return "none";
    return std::string(w->metaObject()->className()) + " \"" + w->objectName().toStdString() + "\" " +
           w->property("text").toString().toStdString();
}

std::string Unseen(QWidget* window, QWidget* w)
{
    if (!w) return "no widget has the keyboard";
    if (w == window) return "";
    const std::string name = Named(w);
    if (w->window() != window) return name + " lies in another window";
    if (!w->isVisible()) return name + " is hidden";
    const QRect shown = QRect(w->mapTo(window, QPoint(0, 0)), w->size()).intersected(window->rect());
    if (shown.width() < 6 || shown.height() < 6) return name + " lies outside the window";
    QWidget* top = window->childAt(shown.center());
    if (top != w && !w->isAncestorOf(top)) return name + " is covered";
    return "";
}

// What has the keyboard: the widget, or the active window itself when none
// of its widgets takes the keyboard (the graph takes its keys itself).
QWidget* KeyboardHolder()
{
    if (QWidget* f = QApplication::focusWidget()) return f;
    QWidget* window = QApplication::activeWindow();
    if (!window) return nullptr;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return nullptr;
    return window;
}

// Tab from the widget with the keyboard round to it again, through the X
// server: the stops in order, each one checked to be seen, and `atStop`
// run at each as it has the keyboard.
std::vector<QWidget*> TabRound(QWidget* window, const std::function<void(QWidget*)>& atStop = {})
{
    std::vector<QWidget*> stops{KeyboardHolder()};
    EXPECT_EQ(Unseen(window, stops.front()), "") << "the first stop";
    if (atStop) atStop(stops.front());
    for (int i = 0; i < 80; ++i) {
        QWidget* was = KeyboardHolder();
        XKey("Tab");
        if (!QTest::qWaitFor([&] { return KeyboardHolder() != was; }, kWait)) {
            // A window of one stop keeps the keyboard there.
            if (stops.size() > 1 || !was || was->window() != window) ADD_FAILURE() << "Tab leaves the keyboard on " << Named(was);
            break;
        }
        QWidget* now = KeyboardHolder();
        if (now == stops.front()) break;
        EXPECT_EQ(Unseen(window, now), "") << "stop " << stops.size() + 1;
        if (std::find(stops.begin(), stops.end(), now) != stops.end()) {
            ADD_FAILURE() << "Tab goes round without coming back to the first stop";
            break;
        }
        stops.push_back(now);
        if (atStop) atStop(now);
    }
    return stops;
}

// Tab until `target` has the keyboard (the stops seen on the way).
bool TabTo(QWidget* window, QWidget* target)
{
    for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i) {
        QWidget* was = QApplication::focusWidget();
        XKey("Tab");
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() != was; }, kWait)) return false;
        EXPECT_EQ(Unseen(window, QApplication::focusWidget()), "");
    }
    return QApplication::focusWidget() == target;
}

// What Home, End and the arrow keys fail to do in `stop`, a list of two
// rows or more with the keyboard ("": they move in it as the user expects,
// or it is no such list). A table's Home and End stay in the row: there
// the arrows are tried.
std::string ListKeysFault(QWidget* stop)
{
    auto* view = qobject_cast<QAbstractItemView*>(stop);
    if (!view || !view->model()) return "";
    const int rows = view->model()->rowCount(view->rootIndex());
    if (rows < 2) return "";
    const bool table = qobject_cast<QTableView*>(view) != nullptr;
    const auto row = [view] { return view->currentIndex().isValid() ? view->currentIndex().row() : -1; };
    const auto reaches = [&](const char* keys, int wanted) -> std::string {
        XKey(keys);
        if (QTest::qWaitFor([&] { return row() == wanted; }, kWait)) return "";
        return Named(stop) + ": " + keys + " leaves row " + std::to_string(row()) + ", not " + std::to_string(wanted) +
               "; ";
    };
    // The keys in turn, each from where the one before left the row.
    std::vector<std::pair<const char*, int>> keys;
    if (!table) {
        keys = {{"End", rows - 1}, {"Up", rows - 2}, {"Home", 0}, {"Down", 1}};
    } else if (const int at = row(); at + 1 < rows) {
        keys = {{"Down", at + 1}, {"Up", at}};
    } else {
        keys = {{"Up", at - 1}, {"Down", at}};
    }
    std::string fault;
    if (table && row() < 0) fault += Named(stop) + " has no current row; ";
    for (const auto& [key, wanted] : keys)
        if (fault.empty()) fault += reaches(key, wanted);
    if (KeyboardHolder() != stop) fault += "the keys took the keyboard from " + Named(stop);
    return fault;
}

// The keys of `item` as xdotool names them ("ctrl+n", "F3").
std::string XKeysOf(const QAction& item)
{
    const QStringList parts = item.shortcut().toString(QKeySequence::PortableText).split('+');
    std::string keys;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts[i];
        if (!keys.empty()) keys += "+";
        keys += (i + 1 < parts.size() || part.size() == 1 ? part.toLower() : part).toStdString();
    }
    return keys;
}

// The commands of `window` that have keys of their own (its menus' Ctrl
// and F keys), each counted in place of what it does (their own tests try
// that): typed at a stop, each must run once, whatever has the keyboard.
struct KeyedCommands {
    std::vector<QAction*> items;
    std::map<QAction*, int> ran;
    std::string keys;

    explicit KeyedCommands(QWidget* window)
    {
        for (QAction* a : window->findChildren<QAction*>()) {
            if (a->shortcut().isEmpty() || !a->isEnabled() || a->shortcut() == QKeySequence(Qt::Key_Escape)) continue;
            const auto objects = a->associatedObjects();
            const bool shown = std::any_of(objects.begin(), objects.end(), [window](QObject* o) {
                auto* w = qobject_cast<QWidget*>(o);
                return w && (w == window || window->isAncestorOf(w) || qobject_cast<QMenu*>(w));
            });
            if (!shown) continue;
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            QObject::connect(a, &QAction::triggered, a, [this, a] { ++ran[a]; });
            items.push_back(a);
            keys += (keys.empty() ? "" : " ") + XKeysOf(*a);
        }
    }
    // Types every command's keys at `stop`: "" when each ran once and the
    // keyboard stayed there.
    std::string typedAt(QWidget* stop)
    {
        if (items.empty()) return "";
        ran.clear();
        XKey(keys);
        const auto allRan = [this] {
            return std::all_of(items.begin(), items.end(), [this](QAction* a) { return ran[a] >= 1; });
        };
        QTest::qWaitFor(allRan, kWait);
        std::string fault;
        for (QAction* a : items)
            if (ran[a] != 1)
                fault += XKeysOf(*a) + " (" + a->text().toStdString() + ") ran " + std::to_string(ran[a]) +
                         " times at " + Named(stop) + "; ";
        if (KeyboardHolder() != stop) fault += "the keys took the keyboard from " + Named(stop);
        return fault;
    }
};

// Windows of the program, how the user opens each from the main window,
// and the window it is opened from (none: the main window), which has the
// keyboard again once it closes.
struct WalkedWindow {
    const char* name;
    std::function<void(ProgramDesktop&)> open;
    std::function<QWidget*(ProgramDesktop&)> find;
    std::function<QWidget*(ProgramDesktop&)> opener = {};
};

std::function<void(ProgramDesktop&)> FileItem(const char* item)
{
    return [item](ProgramDesktop& t) { t.ClickMenu(t.main->menuBar(), "&File", item); };
}

QWidget* MainWindow(ProgramDesktop& t) { return t.main.get(); }
void AsItIs(ProgramDesktop&) {}

// `first` opens a window, found by `window`; once it has the keyboard the
// user clicks its `control`: a button by its caption or name, an item of
// its menu bar by its name.
std::function<void(ProgramDesktop&)> Then(std::function<void(ProgramDesktop&)> first,
                                          std::function<QWidget*(ProgramDesktop&)> window, const char* control)
{
    return [=](ProgramDesktop& t) {
        first(t);
        QWidget* w = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (w = window(t)) != nullptr; }, kWait)) << "before " << control;
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.HasKeyboard(w); }, kWait)) << Where();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && (b->objectName() == control || b->text() == control)) {
                XClick(*b, b->rect().center());
                return;
            }
        for (QMenuBar* bar : w->findChildren<QMenuBar*>())
            for (QAction* a : bar->actions())
                if (a->objectName() == control && a->isVisible() && a->isEnabled()) {
                    XClick(*bar, bar->actionGeometry(a).center());
                    return;
                }
        FAIL() << "no " << control << " to click";
    };
}

const WalkedWindow kWalkedWindows[] = {
    {"Engine Specs", BarItem("mnuEngine"), Shown<SpecScreen>},
    {"Test Conditions", BarItem("mnuTestConds"), Shown<SpecScreen>},
    {"Dyno Specs", BarItem("mnuDyno"), Shown<SpecScreen>},
    {"Zephlog Specs", BarItem("mnuZephlog"), Shown<SpecScreen>},
    {"Preferences", BarItem("mnuPreferences"), Shown<frmPref>},
    {"Graph Selection", BarItem("mnuGraph"), Shown<frmCalcData>},
    {"Report Selection", BarItem("mnuReports"), Shown<frmCalcData>},
    {"Open a Test File", FileItem("&Open (from all saved tests)"), Shown<Rtrvfile>},
    {"the graph (Troubleshoot)", Then(AsItIs, MainWindow, "Troubleshoot"), Shown<frmGraphx>},
    {"Starting a New Test", FileItem("&New (get data from Zephlog)"), Shown<frmNewTest>},
    {"Save As", FileItem("Save &As"), Shown<frmSaveFile>},
    {"the test Filter", Then(FileItem("&Open (from all saved tests)"), Shown<Rtrvfile>, "Filter (find)"),
     Shown<frmFilter>, Shown<Rtrvfile>},
    {"the compression ratio calculator", Then(BarItem("mnuEngine"), Shown<SpecScreen>, "ClcBttn_0"),
     Shown<frmCalcData>, Shown<SpecScreen>},
    {"Current Readings", Then(FileItem("&New (get data from Zephlog)"), Shown<frmNewTest>, "mnuCurrentReadings"),
     Shown<frmRealTime>, Shown<frmNewTest>},
    {"E-mail", FileItem("Email These Results"), Shown<frmEmailing>},
    {"Print Options", Then(Then(BarItem("mnuReports"), Shown<frmCalcData>, "Make Report"), MainWindow, "Print"),
     Shown<PrntOptns>},
};

// Every window opened from the main window, walked by the keys alone: each
// Tab stop is one the user sees, Tab goes round them all back to the
// first; at each stop a list moves by Home, End and the arrows, and each
// command of the window's menus runs by its keys; Escape then leaves the
// window for the one it was opened from, and no file box was asked for.
TEST_P(ProgramDesktop, EveryWindowIsWalkedByKeys)
{
    test::PickTorqueAndPowerReport(t.s);
    // Current Readings reads the USB box on Com 1, in the box's own time.
    const std::string recording = t.folder.path() + "/usb.rec";
    test::writeFile(recording, test::UsbBoxRecording());
    test::DevSim box({"--mode", "usb", "--recording", recording});
    ASSERT_TRUE(box.started());
    test::writeFile(t.folder.path() + "/" + kComPortsFile, "COM1=" + box.device() + "\n");
    QtSerialPorts ports(t.folder.path());
    QtClock clock;
    Services withBox{questions, clock, pdf.fake.processes, pdf.printer, &ports};
    services = &withBox;
    OpenMain(true);
    std::string* logger = &t.s.specs.SpecStrings[t.s.layout.slot(kSpecLogger, 0)];
    logger[0] = "4";   // the USB box
    logger[2] = "0";   // on Com 1
    logger[5] = "2";
    for (const WalkedWindow& row : kWalkedWindows) {
        SCOPED_TRACE(row.name);
        // A modal window holds the command that opened it, and the click
        // that ran the command, until it closes: the walk runs in the
        // window's own event loop once it has the keyboard.
        QPointer<QWidget> w, opener;
        bool walked = false;
        QTimer walk;
        walk.setInterval(20);
        QElapsedTimer since;
        since.start();
        QObject::connect(&walk, &QTimer::timeout, &walk, [&] {
            if (!(w = row.find(*this)) || !HasKeyboard(w)) {
                // A window that never has the keyboard is not left holding
                // the test for ever.
                if (since.elapsed() < 2 * kWait) return;
                walk.stop();
                ADD_FAILURE() << "never had the keyboard: " << Where() << "; asked " << ::testing::PrintToString(asked);
                if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
                return;
            }
            walk.stop();
            opener = row.opener ? row.opener(*this) : main.get();
            KeyedCommands keyed(w);
            const std::vector<QWidget*> stops = TabRound(w, [&](QWidget* stop) {
                EXPECT_EQ(ListKeysFault(stop), "");
                EXPECT_EQ(keyed.typedAt(stop), "");
            });
            // Tab moves between stops (Current Readings on the USB box has
            // its two take keys); a window that takes its keys itself has
            // no other stop.
            if (stops.front() != w) EXPECT_GE(stops.size(), 2u);
            asked.clear();
            XKey("Escape");
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait)) << "Escape";
            EXPECT_EQ(asked, std::vector<std::string>{});
            EXPECT_TRUE(KeepsKeyboard(opener)) << Where();
            walked = true;
        });
        walk.start();
        row.open(*this);
        ASSERT_TRUE(QTest::qWaitFor([&] { return walked || !walk.isActive(); }, 20 * kWait)) << Where();
        ASSERT_TRUE(walked);
        EXPECT_EQ(questions.fileChoices, std::vector<std::string>{});
        questions.fileChoices.clear();
        if (opener && opener != main.get()) {
            // The opener is left the same way.
            XKey("Escape");
            EXPECT_TRUE(QTest::qWaitFor([&] { return !opener || !opener->isVisible(); }, kWait)) << "Escape";
            ASSERT_TRUE(KeepsKeyboard(main.get())) << Where();
        }
    }
}

// Graph Selection by keys: Space in the list of data types picks and drops
// the highlighted type as a click does, and the window stays open for the
// graph; no button is drawn as the one Enter presses (Enter presses only
// the button that has the keyboard).
TEST_P(ProgramDesktop, GraphSelectionListTakesSpaceAndNoButtonLooksLikeEnters)
{
    OpenMain(true);
    BarItem("mnuGraph")(*this);
    QPointer<frmCalcData> w;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (w = qobject_cast<frmCalcData*>(Shown<frmCalcData>(*this))); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasKeyboard(w); }, kWait)) << Where();
    QListWidget* list = w->List1();
    ASSERT_TRUE(TabTo(w, list));
    // Space picks the highlighted type and drops it again, as a click on it
    // does.
    XKey("Home");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentRow() == 0; }, kWait));
    QListWidgetItem* item = list->currentItem();
    const bool picked = item->isSelected();
    XKey("space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return item->isSelected() != picked; }, kWait)) << "Space";
    XKey("space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return item->isSelected() == picked; }, kWait)) << "Space again";
    ASSERT_TRUE(w && w->isVisible());
    for (QPushButton* b : w->findChildren<QPushButton*>())
        EXPECT_FALSE(b->isVisible() && b->isDefault()) << b->text().toStdString() << " is drawn as Enter's";
    XKey("Escape");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait)) << "Escape";
}

// The History Log, opened from the File menu, has the keyboard at once, on
// a bare X server as under a window manager, and gives it back to the main
// window as it closes.
TEST_P(ProgramDesktop, HistoryLogOpensWithTheKeyboard)
{
    OpenMain();
    FileItem("Open from History Log")(*this);
    QPointer<QWidget> w;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (w = Shown<frmHistory>(*this)) != nullptr; }, kWait));
    EXPECT_TRUE(KeepsKeyboard(w)) << Where();
    if (w) w->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait));
    EXPECT_TRUE(KeepsKeyboard(main.get())) << Where();
}

// The Open window on a customer holding one test: Tab goes from the
// customer list to its tests, Home (and End) choose the one test, and Enter
// opens it, as a click on it and on Open do.
TEST_P(ProgramDesktop, OpenWindowChoosesACustomersOneTestByKeys)
{
    OpenMain(true);
    for (const char* key : {"Home", "End"}) {
        SCOPED_TRACE(key);
        ClickMenu(main->menuBar(), "&File", "&Open (from all saved tests)");
        QPointer<Rtrvfile> w;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (w = qobject_cast<Rtrvfile*>(Shown<Rtrvfile>(*this))); }, kWait));
        ASSERT_TRUE(QTest::qWaitFor([&] { return HasKeyboard(w); }, kWait)) << Where();
        ASSERT_EQ(w->fileList()->count(), 1);
        ASSERT_TRUE(TabTo(w, w->folderList()));
        XKey("Tab");
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->fileList(); }, kWait))
            << "the first Tab from the customers: " << Unseen(w, QApplication::focusWidget());
        ASSERT_TRUE(TabTo(w, w->fileList()));
        XKey(key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->chosenBar()->text() != "Chosen File:"; }, kWait))
            << w->chosenBar()->text().toStdString();
        asked.clear();
        XKey("Return");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait)) << "Enter opens";
        EXPECT_EQ(asked, std::vector<std::string>{});
        EXPECT_TRUE(KeepsKeyboard(main.get())) << Where();
    }
}

// The main window's question closed by Escape with the next key typed at
// once, on a busy program (the window system hands both to the question):
// the key moves the main window's table, after what the main window does
// on becoming active again, which would otherwise put the table back.
TEST_P(ProgramDesktop, AKeyTypedAsTheMainWindowsQuestionClosesMovesItsTable)
{
    CommandWatch watch(t.s.steps);
    answerQuestions = false;
    OpenMain();
    QTableWidget* grid = main->dataGrid();
    const QRect cell = grid->visualItemRect(grid->item(0, 1));
    XClick(*grid->viewport(), cell.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus() && grid->currentRow() == 0; }, kWait)) << Where();
    bool typed = false;
    QTimer type;
    QElapsedTimer since;
    since.start();
    QObject::connect(&type, &QTimer::timeout, &type, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && since.elapsed() > kWait) {
            // A question never answered fails the test instead of holding
            // it for ever.
            ADD_FAILURE() << "a question was left waiting: " << Where();
            box->reject();
            return;
        }
        if (typed || !box || box->windowTitle() != "Try a Different Drive?" || !HasKeyboard(box)) return;
        typed = true;
        Settle(100);
        XKey("Escape Down");
    });
    type.start(20);
    QAction* save = main->menuItem("mnuSaveFloppy");
    ASSERT_TRUE(save && save->isEnabled());
    QMenu* file = main->menuItem("mnuFile")->menu();
    XClick(*main->menuBar(), main->menuBar()->actionGeometry(main->menuItem("mnuFile")).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, kWait));
    Settle(100);
    XClick(*file, file->actionGeometry(save).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return typed && !QApplication::activeModalWidget(); }, kWait)) << Where();
    EXPECT_TRUE(KeepsKeyboard(main.get())) << Where();
    EXPECT_EQ(grid->currentRow(), 1) << "the key typed after Escape was lost";
    main.reset();
}


// The user edits a window, goes to another program (or minimises the main
// window) and comes back: every typed value, the caret, the table's row
// and the control with the keyboard are as the user left them, the window
// has the keyboard again, and nothing was written. The main window's
// question closed by Escape with the next key typed at once: the key moves
// the table from where the user had put it.
TEST_P(ProgramDesktop, AWindowComeBackToIsAsTheUserLeftIt)
{
    CommandWatch watch(t.s.steps);
    test::OtherProgram other;
    ASSERT_EQ(other.start(QPoint(940, 880)), "");
    answerQuestions = false;
    OpenMain();
    QTableWidget* grid = main->dataGrid();
    ASSERT_GE(grid->rowCount(), 6);

    struct Way {
        const char* name;
        std::function<void(ProgramDesktop&, QWidget& w)> goAndComeBack;
    };
    const auto comeBackTo = [](ProgramDesktop& d, QWidget& w) {
        if (d.wm.running()) XClick(test::XTitleBar(w));
        else test::XDo("windowfocus --sync " + std::to_string(w.winId()));
    };
    std::vector<Way> ways = {
        {"another program",
         [&](ProgramDesktop& d, QWidget& w) {
             other.visit();
             ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, kWait)) << Where();
             Settle(200);
             comeBackTo(d, w);
         }},
    };
    if (wm.running())
        ways.push_back({"a minimise and restore of the main window", [&](ProgramDesktop& d, QWidget&) {
                            const std::string id = std::to_string(d.main->winId());
                            test::XDo("windowminimize --sync " + id);
                            ASSERT_TRUE(QTest::qWaitFor([&] { return d.main->isMinimized(); }, kWait)) << Where();
                            Settle(200);
                            test::XDo("windowactivate --sync " + id);
                        }});

    // The main window, its table on row 5.
    XClick(*grid->viewport(), grid->visualItemRect(grid->item(4, 1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus() && grid->currentRow() == 4; }, kWait)) << Where();
    const std::string files = FolderDigest(t.folder.path());
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string("main window, ") + way.name);
        const std::string before = SeenOf(*main);
        way.goAndComeBack(*this, *main);
        EXPECT_TRUE(KeepsKeyboard(main.get())) << Where();
        EXPECT_EQ(SeenOf(*main), before);
        EXPECT_EQ(FolderDigest(t.folder.path()), files);
    }
    {
        SCOPED_TRACE("the exit question closed by Escape, Down typed at once");
        bool typed = false;
        QTimer type;
        QObject::connect(&type, &QTimer::timeout, &type, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (typed || !box || !HasKeyboard(box)) return;
            typed = true;
            XKey("Escape Down");
        });
        type.start(20);
        XKey("ctrl+x");
        ASSERT_TRUE(QTest::qWaitFor([&] { return typed && !QApplication::activeModalWidget(); }, kWait)) << Where();
        EXPECT_TRUE(KeepsKeyboard(main.get())) << Where();
        EXPECT_EQ(grid->currentRow(), 5) << "the key typed after Escape was lost or undone";
        EXPECT_EQ(FolderDigest(t.folder.path()), files);
    }

    // Each window the main window opens, a value typed into it. What a
    // window tells on opening is answered; on coming back it asks nothing.
    answerQuestions = true;
    for (const MainWindowRow& row : kMainWindows) {
        QPointer<QWidget> w;
        {
            SCOPED_TRACE(row.name);
            QAction* item = main->menuItem(row.command);
            ASSERT_TRUE(item && item->isEnabled());
            XClick(*main->menuBar(), main->menuBar()->actionGeometry(item).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return (w = row.find(*this)) != nullptr; }, kWait));
            ASSERT_TRUE(QTest::qWaitFor([&] { return HasKeyboard(w); }, kWait)) << Where();
            Settle(200);
            asked.clear();
            QLineEdit* field = nullptr;
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (!field && e->isVisible() && e->isEnabled() && !e->isReadOnly()) field = e;
            // A window of lists only (Zephlog Specs) keeps its choices.
            if (field) {
                XClick(*field, field->rect().center());
                XKey("End 7 Left");
                ASSERT_TRUE(QTest::qWaitFor([&] { return field->text().endsWith('7') && field->hasFocus(); }, kWait))
                    << Where();
            }
        }
        const std::string files = FolderDigest(t.folder.path());
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(row.name) + ", " + way.name);
            ASSERT_TRUE(w);
            const std::string before = SeenOf(*w);
            way.goAndComeBack(*this, *w);
            EXPECT_TRUE(KeepsKeyboard(w)) << Where();
            if (!w) break;
            EXPECT_EQ(SeenOf(*w), before);
            EXPECT_EQ(asked, std::vector<std::string>{});
            EXPECT_EQ(FolderDigest(t.folder.path()), files);
        }
        // Left for the main window; its question, if any, answered No.
        if (w) XClick(*main, OnMain(*w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait)) << row.name << ": " << Where();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, kWait));
        ASSERT_TRUE(KeepsKeyboard(main.get())) << Where();
    }
    main.reset();
}

INSTANTIATE_TEST_SUITE_P(X, ProgramDesktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "NoWindowManager"; });

INSTANTIATE_TEST_SUITE_P(X, Desktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace zl
