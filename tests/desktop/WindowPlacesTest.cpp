// Where windows come up on a real X server, with no window manager and
// under openbox, at 1280 x 1024 and 1024 x 768 (the second size run again
// on an X server of its own): a window opened from another one, by the
// user's clicks, never covers its opener's title bar or menu bar, has the
// window manager's frame and caption, and a window the user
// reads values into from a graph (Graph Scales) leaves the graph's title,
// Y labels and curves in sight where the screen has room for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "comms/ui/frmComPort.h"
#include "comms/ui/frmRealTime.h"
#include "comms/ui/frmWeather2.h"
#include "core/ConfigFile.h"
#include "core/PrefIndex.h"
#include "core/SpecLayout.h"
#include "desktop/ProgramDesktop.h"
#include "desktop/XDesktop.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/GraphToolsFixture.h"
#include "graphs/ui/frmEdtGraph.h"
#include "graphs/ui/frmGrCom.h"
#include "graphs/ui/grphscal.h"
#include "platform/QtClock.h"
#include "platform/QtDialogs.h"
#include "shell/MainScreenFixture.h"
#include "shell/ui/MainWindowOn.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmPref.h"
#include "specs/ui/SpecScreen.h"
#include "support/FakeSerialPort.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/ShownWindow.h"

namespace zl {
namespace {

using test::kWait;
using test::Settle;
using test::XClick;
using test::XKey;

using test::ShownWindow;
using test::SilentPorts;

// The strip of `w`'s frame above its inside: the window manager's title
// bar (nothing without a window manager).
QRect TitleBar(const QWidget& w)
{
    const QRect frame = w.frameGeometry(), inside = w.geometry();
    return QRect(frame.left(), frame.top(), frame.width(), inside.top() - frame.top());
}

QRect OnScreen(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

std::string Text(const QRect& r)
{
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ", " +
           std::to_string(r.y());
}

// Which of `opener`'s title bar and menu bar `opened`'s frame covers: ""
// for neither. (Its tool bars it covers only where it cannot be made short
// enough for the room below them.)
std::string Covered(const QWidget& opened, const QWidget& opener)
{
    const QRect frame = opened.frameGeometry();
    std::vector<std::pair<std::string, QRect>> bars{{"title bar", TitleBar(opener)}};
    if (const auto* main = qobject_cast<const QMainWindow*>(&opener); main && main->menuWidget())
        bars.emplace_back("menu bar", OnScreen(*main->menuWidget()));
    std::string covered;
    for (const auto& [what, bar] : bars)
        if (!bar.isEmpty() && frame.intersects(bar))
            covered += "its frame " + Text(frame) + " covers the opener's " + what + " " + Text(bar) + "; ";
    return covered;
}

// What the screen held when a window did not come up: each window of the
// program on it (shown, exposed, framed, active), the window asked for and
// its opener among them or said to be missing.
std::string Seen(QWidget* opened, QWidget* opener)
{
    const auto of = [](const QWidget& w) {
        std::string t = "\"" + w.windowTitle().toStdString() + "\" (" + w.metaObject()->className() + ")";
        t += w.isVisible() ? " shown" : " hidden";
        if (w.windowHandle() && w.windowHandle()->isExposed()) t += ", exposed";
        if (TitleBar(w).height() > 0) t += ", framed";
        if (w.isActiveWindow()) t += ", active";
        return t + " " + Text(w.frameGeometry());
    };
    std::string seen = "the window asked for: " + (opened ? of(*opened) : std::string("none shown")) +
                       "; its opener: " + (opener ? of(*opener) : std::string("gone")) + "; active: " +
                       (QApplication::activeWindow() ? of(*QApplication::activeWindow()) : std::string("none")) +
                       "; on the screen:";
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) seen += " " + of(*w) + ";";
    return seen;
}

// A message closed by its No, Cancel or only button.
void Close(QMessageBox& box)
{
    QAbstractButton* button = box.button(QMessageBox::No);
    if (!button) button = box.escapeButton();
    if (!button) button = box.defaultButton();
    if (button) button->click();
    else box.reject();
}

struct Placed {
    std::string opened, opener;   // captions
    std::string covered;          // what of its opener it covers
    bool exposed = false;         // it is on the screen
    bool framed = true;           // it has a frame with a title bar (under a window manager)
    QRect frame;
    QRect screen;
};

struct WindowPlaces : ::testing::TestWithParam<std::tuple<bool, QSize>> {
    test::GeneratedDynoTest t;
    QtDialogs questions{"Zephlog"};
    SilentPorts ports;
    // Waits that take the time they say, as the user's do.
    QtClock clock;
    Services real{questions, clock, t.fake.processes, t.fake.printer, &ports, &t.fake.drives};
    test::WindowManager wm;
    std::unique_ptr<frmMain> main;

    bool ranElsewhere()
    {
        const QSize size = std::get<1>(GetParam());
        if (size == test::DesktopScreen())
            return false;
        const std::string failed = test::RunOnScreenOf(size);
        EXPECT_EQ(failed, "");
        return true;
    }
    void SetUp() override
    {
        if (std::get<1>(GetParam()) != test::DesktopScreen())
            return;
        if (std::get<0>(GetParam())) ASSERT_EQ(wm.start(), "");
    }
    void TearDown() override
    {
        main.reset();
        test::CloseEveryWindow();
        wm.stop();
    }
    void OpenMain()
    {
        t.s.history.HistFile[0] = t.cfg;
        ASSERT_TRUE(SaveLoadConfig(t.s, t.fake.dialogs, 1));
        main = test::StartedMainWindow(t.s, real);
        main->move(test::DesktopScreen().width() > 1100 ? QPoint(60, 40) : QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), kWait));
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }, 1000))
            XClick(*main, QPoint(5, main->height() - 5));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }, kWait));
        Settle();
    }
    // The user clicks the menu of the main window's menu bar that holds
    // `name`, then the item.
    void ClickMenuItem(const char* name)
    {
        QAction* item = main->menuItem(name);
        ASSERT_TRUE(item && item->isEnabled()) << name;
        QAction* title = nullptr;
        for (QAction* a : main->menuBar()->actions())
            if (a->menu() && a->menu()->actions().contains(item)) title = a;
        ASSERT_TRUE(title) << name;
        XClick(*main->menuBar(), main->menuBar()->actionGeometry(title).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->menu()->isVisible(); }, kWait));
        Settle(100);
        XClick(*title->menu(), title->menu()->actionGeometry(item).center());
    }
    // Once the window `find` gives is on the screen, framed where a window
    // manager frames it: where it is and what of `opener` it covers; a
    // question it asks meanwhile is answered after that (the window stays
    // on the screen behind it until then).
    // `look` sees the window then, before the question is answered.
    Placed Measure(std::function<QWidget*()> find, std::function<QWidget*()> opener, std::function<void()> open,
                   std::function<void(QWidget&)> look = {})
    {
        Placed p;
        bool done = false;
        QElapsedTimer shown;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            if (done) {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    box && box->isVisible() && box->windowHandle() && box->windowHandle()->isExposed())
                    Close(*box);
                return;
            }
            QWidget* w = find();
            QWidget* from = opener();
            // A note on the way (a screen's word on its specs) is closed.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && (!w || !w->isVisible()) && box->windowHandle() && box->windowHandle()->isExposed()) {
                Close(*box);
                return;
            }
            if (!w || !from || !w->isVisible()) return;
            // On the screen and framed a moment after its showing: measured
            // then, or, after a long wait, as it is.
            if (!shown.isValid()) shown.start();
            const bool exposed = w->windowHandle() && w->windowHandle()->isExposed();
            if ((!exposed || (wm.running() && TitleBar(*w).height() == 0)) && shown.elapsed() < kWait) return;
            done = true;
            p.exposed = exposed;
            Settle(200);
            p.opened = w->windowTitle().toStdString();
            p.opener = from->windowTitle().toStdString();
            p.covered = Covered(*w, *from);
            p.framed = !wm.running() || TitleBar(*w).height() > 0;
            p.frame = w->frameGeometry();
            p.screen = w->screen()->geometry();
            if (look) look(*w);
        });
        poll.start();
        open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWait))
            << "the window did not come up: " << Seen(find(), opener());
        Settle(100);
        return p;
    }
};


// Every window the main window opens from its menu bar, and the weather
// window Current Readings opens: each clear of its opener's title and menu
// bar, in a frame of its own.
TEST_P(WindowPlaces, AWindowLeavesItsOpenersTitleAndMenusInSight)
{
    if (ranElsewhere()) return;
    t.s.dat.LoggerFamily = 0;
    t.s.comms.ShowDemoReadings = 1;   // Current Readings shows made-up readings
    ASSERT_TRUE(test::seedTestProgramFolder(t.folder.path()));
    OpenMain();
    struct Row {
        const char* name;
        // The item on the main window's menu bar, or "" and the item in
        // one of its menus.
        std::vector<const char*> menu;
        std::function<QWidget*()> find;
    };
    const Row rows[] = {
        {"Engine Specs", {"mnuEngine"}, ShownWindow<SpecScreen>},
        {"Test Conditions", {"mnuTestConds"}, ShownWindow<SpecScreen>},
        {"Dyno Specs", {"mnuDyno"}, ShownWindow<SpecScreen>},
        {"Zephlog Specs", {"mnuZephlog"}, ShownWindow<SpecScreen>},
        {"Preferences", {"mnuPreferences"}, ShownWindow<frmPref>},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Placed p = Measure(row.find, [&] { return static_cast<QWidget*>(main.get()); }, [&] {
            if (row.menu.size() == 1) {
                QAction* item = main->menuItem(row.menu[0]);
                ASSERT_TRUE(item && item->isEnabled());
                XClick(*main->menuBar(), main->menuBar()->actionGeometry(item).center());
            } else {
                ClickMenuItem(row.menu[1]);
            }
        });
        EXPECT_EQ(p.covered, "") << p.opened << " over " << p.opener;
        EXPECT_TRUE(p.framed) << p.opened << " has no title bar: " << Text(p.frame);
        EXPECT_TRUE(p.exposed) << p.opened << " is not on the screen";
        EXPECT_EQ(p.opened.substr(0, std::string(row.name).size()), row.name) << "its caption";
        // Closed again before the next.
        QWidget* w = row.find();
        if (w) w->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !row.find(); }, kWait));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, kWait));
    }

    // Current Readings, opened from the main window, and its Weather menu.
    // Without a window manager Current Readings, opened here outside any
    // command, closes itself before it is active (left to the rule of
    // coming back to a window); its weather window is walked under openbox.
    if (!wm.running()) return;
    t.s.specs.SpecStrings[t.s.layout.slot(kSpecLogger, 1)] = "1";
    t.s.specs.SpecStrings[t.s.layout.slot(kSpecLogger, 2)] = "0";
    t.s.specs.SpecStrings[t.s.layout.slot(kSpecLogger, 3)] = "1";
    main->commsWindows().showCurrentReadings(0);
    QPointer<QWidget> readings;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (readings = ShownWindow<frmRealTime>()) != nullptr; }, kWait));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(readings, kWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == readings; }, kWait))
        << Seen(readings, main.get());
    ASSERT_TRUE(readings) << "Current Readings closed itself";
    auto* bar = static_cast<QMainWindow*>(readings.data())->menuBar();
    const Placed weather = Measure(ShownWindow<frmWeather2>, [&] { return readings.data(); }, [&] {
        QAction* item = static_cast<frmRealTime*>(readings.data())->menuItem("mnuWeather");
        ASSERT_TRUE(item && item->isVisible() && item->isEnabled());
        XClick(*bar, bar->actionGeometry(item).center());
    });
    EXPECT_EQ(weather.covered, "") << weather.opened << " over " << weather.opener;
    EXPECT_EQ(weather.opener, "Current Readings");
    EXPECT_TRUE(weather.framed);
}

// The noise-editing window, opened from the main window's Edit menu over a
// test whose recording has noise spikes: up while the program asks whether
// to edit them out, it is in a frame with its caption, clear of the main
// window's title and menu bar; answered No, it closes and the recording is
// as it was.
TEST_P(WindowPlaces, NoiseEditingWindowComesUpFramedClearOfTheMainWindow)
{
    if (ranElsewhere()) return;
    t.cfg = fixture::WriteTest(t.s, "spikes", test::SpikedPullData(1), test::PullRuns(1));
    t.s.prefs.Pref[kPrefAutoEditNoise] = 0;   // counted first, then asked about
    const std::string dat = t.file("zlgdata/MyTests/spikes.DAT");
    const std::string before = test::readFile(dat);
    OpenMain();
    const std::string screen = std::to_string(test::DesktopScreen().width());
    const std::string wmName = wm.running() ? "openbox" : "bare";
    const Placed p = Measure(ShownWindow<frmComPort>, [&] { return static_cast<QWidget*>(main.get()); },
                             [&] { ClickMenuItem("mnuEditNoise"); },
                             [&](QWidget& w) {
                                 EXPECT_TRUE(w.grab().save(QString::fromStdString(test::buildFolderFile(
                                     "frmComPort-noise-" + wmName + "-" + screen + ".png"))));
                                 ZL_EXPECT_WINDOW_FITS(w, "frmComPort, noise-edit mode");
                             });
    EXPECT_EQ(p.opened, "Filtering Noise Spikes");
    EXPECT_EQ(p.covered, "") << p.opened << " over " << p.opener;
    EXPECT_TRUE(p.framed) << p.opened << " has no title bar: " << Text(p.frame);
    EXPECT_TRUE(p.exposed) << p.opened << " is not on the screen";
    EXPECT_TRUE(QTest::qWaitFor([] { return !ShownWindow<frmComPort>(); }, kWait)) << "it stayed up after No";
    EXPECT_TRUE(test::readFile(dat) == before) << "the recording changed";
}

// The graph window, shown as the program shows it on the screen there is,
// and the windows it opens over its chart.
struct GraphPlaces : test::GraphToolsFixture, ::testing::WithParamInterface<std::tuple<bool, QSize>> {
    test::WindowManager wm;
    QtDialogs questions{"Zephlog"};
    Services real{questions, pdf.fake.clock, pdf.fake.processes, pdf.printer};

    bool ranElsewhere()
    {
        const QSize size = std::get<1>(GetParam());
        if (size == test::DesktopScreen())
            return false;
        EXPECT_EQ(test::RunOnScreenOf(size), "");
        return true;
    }
    void SetUp() override
    {
        if (std::get<1>(GetParam()) != test::DesktopScreen())
            return;
        if (std::get<0>(GetParam())) ASSERT_EQ(wm.start(), "");
        GraphToolsFixture::SetUp();
    }
    void TearDown() override
    {
        if (std::get<1>(GetParam()) == test::DesktopScreen())
            GraphToolsFixture::TearDown();
        test::CloseEveryWindow();
        wm.stop();
    }
    void OpenGraph()
    {
        s.graph.EditTitlesNoteShown = 1;
        ShowGraph(real);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(graph, kWait));
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == graph; }, 1000))
            XClick(*graph, graph->centralWidget()->geometry().bottomLeft() + QPoint(40, -40));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == graph; }, kWait));
        Settle();
    }
};

// The ink of the chart that `frame` (on the screen) covers: the pixels of
// its title and Y labels (anything drawn left of or above the plot), and
// those of its curves (coloured: neither grey nor the background).
struct CoveredInk {
    int labels = 0, curves = 0;
};
CoveredInk InkUnder(ChartWidget& chart, const QRect& frame)
{
    const QImage image = chart.grab().toImage();
    const ChartGeometry& g = chart.geometryOfPlot();
    const QRect plot = QRectF(g.plot.x, g.plot.y, g.plot.w, g.plot.h).toRect();
    const QRect under = QRect(chart.mapFromGlobal(frame.topLeft()), frame.size()).intersected(image.rect());
    const QColor background = image.pixelColor(plot.center().x(), plot.top() + 2);
    CoveredInk ink;
    for (int y = under.top(); y <= under.bottom(); ++y)
        for (int x = under.left(); x <= under.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == background) continue;
            const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (x < plot.left() || y < plot.top()) ++ink.labels;
            else if (spread > 60) ++ink.curves;
        }
    return ink;
}

// Graph Scales, by its button and by the View menu, and the other windows
// the graph opens from its menus: clear of the graph's title and menus;
// Graph Scales also of the chart's title, its Y labels and its curves,
// whose values the user types into it.
TEST_P(GraphPlaces, WindowsOverTheGraphLeaveWhatTheUserReadsInSight)
{
    if (ranElsewhere()) return;
    OpenGraph();
    const auto menu = [this](const char* title, const char* item) {
        QMenuBar* bar = graph->menuBar();
        QAction* t = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == title) t = a;
        ASSERT_TRUE(t) << title;
        XClick(*bar, bar->actionGeometry(t).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return t->menu()->isVisible(); }, kWait)) << title;
        QAction* target = nullptr;
        for (QAction* a : t->menu()->actions())
            if (a->text() == item) target = a;
        ASSERT_TRUE(target) << item;
        Settle(100);
        XClick(*t->menu(), t->menu()->actionGeometry(target).center());
    };
    struct Row {
        const char* name;
        std::function<void()> open;
        std::function<QWidget*()> find;
        bool readsTheChart;
    };
    const Row rows[] = {
        {"Graph Scales by its button",
         [&] {
             for (QPushButton* b : graph->findChildren<QPushButton*>())
                 if (b->text() == "Scl") XClick(*b, b->rect().center());
         },
         ShownWindow<grphscal>, true},
        {"View > Specify Scales (axes)", [&] { menu("View", "Specify Scales (axes)"); }, ShownWindow<grphscal>, true},
        {"Format > Edit Titles/Legend", [&] { menu("Format", "Edit Titles/Legend"); }, ShownWindow<frmEdtGraph>, false},
        {"Format > Edit Printed Comments",
         [&] { menu("Format", "Edit Printed Comments and Data Output"); }, ShownWindow<frmGrCom>, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPointer<QWidget> opened;
        CoveredInk ink;
        bool measured = false;
        QElapsedTimer exposed;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            QWidget* w = row.find();
            if (measured || !w || !w->windowHandle() || !w->windowHandle()->isExposed()) return;
            if (!exposed.isValid()) exposed.start();
            if (wm.running() && TitleBar(*w).height() == 0 && exposed.elapsed() < kWait) return;
            measured = true;
            Settle(200);
            opened = w;
            EXPECT_EQ(Covered(*w, *graph), "");
            ink = InkUnder(*graph->chart(), w->frameGeometry());
        });
        poll.start();
        row.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return measured; }, kWait));
        if (row.readsTheChart) {
            EXPECT_EQ(ink.labels, 0) << "it covers the chart's title or Y labels";
            EXPECT_EQ(ink.curves, 0) << "it covers the curves";
        }
        XKey("Escape");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened || !opened->isVisible(); }, kWait));
        Settle();
    }
}

std::string PlaceName(const ::testing::TestParamInfo<std::tuple<bool, QSize>>& p)
{
    return std::string(std::get<0>(p.param) ? "Openbox" : "NoWindowManager") + "At" +
           std::to_string(std::get<1>(p.param).width());
}

INSTANTIATE_TEST_SUITE_P(X, GraphPlaces,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(QSize(1280, 1024), QSize(1024, 768))),
                         PlaceName);

INSTANTIATE_TEST_SUITE_P(X, WindowPlaces,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(QSize(1280, 1024), QSize(1024, 768))),
                         PlaceName);

} // namespace
} // namespace zl
