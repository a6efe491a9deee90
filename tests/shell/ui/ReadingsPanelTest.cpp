// Current Readings with the USB box played by the device simulator, and its
// gauge-settings panel (the calculation menu's, as the program opens it),
// chosen from the window's menu and left with Keep Options or Cancel, all
// through the window system, at several moments after the box's port
// opens: while the box starts, and once its stream runs. The readings stop
// while the panel is open (the box is told to stop and its port closes)
// and start again when it closes, whichever way: the window stays.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "calcmenu/ui/frmCalcData.h"
#include "comms/LiveEngine.h"
#include "comms/ui/ReadingsGauges.h"
#include "comms/ui/frmRealTime.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/SpecLayout.h"
#include "platform/QtSerialPorts.h"
#include "shell/ui/frmMain.h"
#include "support/DevSim.h"
#include "support/FakeServices.h"
#include "support/qt/QuickClock.h"
#include "support/qt/ClockWait.h"

namespace zl {
namespace {

// Drives the main window and a simulated box over a Qt serial port, opens the gauge panel a set
// time after the port opens, and checks that port, stream and reading count rest under it and come
// back afterwards. SetUp prepares the folder, the simulator, the port map and the program state
// before it builds the window from them. The test body then leaves the work to a 5 ms timer,
// because the panel runs modally and straight-line code could not act on it. The timer's steps
// meet the final checks in local variables, in ProgramState and in the simulator's log.
struct GaugePanel : ::testing::TestWithParam<std::tuple<double, bool>> {
    test::TempFolder folder;
    std::string home = folder.file("zephlog");
    test::FakeDialogs dialogs;
    test::QuickClock clock;
    test::FakeProcesses processes;
    test::FakePrinter printer;
    test::FakeDrives drives;
    std::unique_ptr<QtSerialPorts> ports;
    std::unique_ptr<Services> services;
    ProgramState s;
    std::unique_ptr<frmMain> w;
    std::unique_ptr<test::DevSim> box;

    void SetUp() override
    {
        ASSERT_TRUE(test::seedTestProgramFolder(home));
        ports = std::make_unique<QtSerialPorts>(home);
        // Services gets a bare pointer to the ports, so `ports` has to be filled first and outlive
        // it; the member order sees to that on destruction.
        services = std::make_unique<Services>(Services{dialogs, clock, processes, printer, ports.get(), &drives});
        const std::string rec = folder.file("usb.rec");
        test::writeFile(rec, test::UsbBoxRecording());
        box = std::make_unique<test::DevSim>(std::vector<std::string>{"--mode", "usb", "--recording", rec, "--log", log()});
        ASSERT_TRUE(box->started());
        // The device name is known only once the simulator has started, and the map must be in the
        // folder before the window is built.
        test::writeFile(home + "/" + kComPortsFile, "COM1=" + box->device() + "\n");
        dialogs.autoOk = true;
        dialogs.allowUnusedAnswers("x");
        s.programFolder = home;
        s.layout = dynoEditionSpecLayout();
        s.dat.DatIsV2 = 1;
        s.dat.LoggerFamily = 3;
        // slot() looks its index up in s.layout, so the layout has to be assigned before these
        // lines.
        slot(0) = "4";
        slot(2) = "0";
        slot(5) = "2";
        s.config.ScreenUpdatesPerSec = 10;
        s.channels.ChannelType[1] = "1 Cylinder,  2 Stroke";
        s.channels.ChannelInUse[1] = 1;
        s.channels.ChannelName[1] = "Engine RPM";
        // The lists run in parallel: the first gauge shows channel 1 from 0 to 7000, the second
        // channel 4 from 0 to 100.
        s.config.GaugeChannel = {1, 4, 0, 0, 0, 0, 0, 0};
        s.config.GaugeLow = {0, 0, 0, 0, 0, 0, 0, 0};
        s.config.GaugeHigh = {7000, 100, 0, 0, 0, 0, 0, 0};
        w = std::make_unique<frmMain>(s, *services);
        w->show();
        QApplication::processEvents();
    }
    // Other windows are closed while the main window still exists. No event loop is running here,
    // so deferred deletions are flushed by hand, once for the closed windows and once for what the
    // main window's end leaves behind.
    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != w.get()) top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::string log() { return folder.file("box.log"); }
    std::string& slot(int item) { return s.specs.SpecStrings[s.layout.slot(kSpecLogger, item)]; }
    // Reads the log afresh at each call and drops the lines that begin with "rx". A log that does
    // not exist yet gives an empty list.
    std::vector<std::string> logLines()
    {
        std::vector<std::string> out;
        std::ifstream in(log());
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("rx", 0) != 0) out.push_back(line);
        return out;
    }
    bool waitFor(const std::function<bool()>& done, double seconds) { return test::WaitOn(clock, done, seconds); }
};

frmRealTime* readings()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<frmRealTime*>(top); r && r->isVisible()) return r;
    return nullptr;
}

// Sends the click to the native window, not to the widget, so that Qt's own routing and modal
// blocking apply. The widget's centre is therefore mapped to window coordinates.
void clickIn(QWidget* widget)
{
    QWidget* win = widget->window();
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, {}, widget->mapTo(win, widget->rect().center()));
}

// An open menu is a window of its own, so the first click goes to the readings window and the
// second to the menu's handle. A failed assertion leaves only this helper, not the test.
void chooseMenu(frmRealTime& r, const char* menuName, const char* itemName)
{
    QMenuBar* bar = r.menuBar();
    QMenu* menu = r.findChild<QMenu*>(menuName);
    QTest::mouseClick(r.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&r, bar->actionGeometry(menu->menuAction()).center()));
    QAction* item = r.menuItem(itemName);
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

TEST_P(GaugePanel, ReadingsStopWhileItIsOpenAndStartAgainWhenItCloses)
{
    const double delay = std::get<0>(GetParam());
    const bool keep = std::get<1>(GetParam());
    SCOPED_TRACE(std::string(keep ? "Keep Options" : "Cancel") + " chosen " + std::to_string(delay) +
                 " s after the port opened");
    w->commsWindows().showCurrentReadings(0);
    QPointer<frmRealTime> r = readings();
    ASSERT_TRUE(r);
    const auto portOpen = [&] {
        const auto& e = TheLiveEngine(s);
        return e.comm1 && e.comm1->portOpen();
    };
    // Counts the "cmd 10" lines whose argument is not 0: "cmd 10 5", "cmd 10 0", "cmd 10 5" gives
    // 2.
    const auto starts = [&] {
        int n = 0;
        for (const std::string& line : logLines()) n += line.rfind("cmd 10 ", 0) == 0 && line != "cmd 10 0";
        return n;
    };
    // -1 stands for "not yet" in the times and the counts; the timer handler uses it to tell which
    // step comes next.
    double openedAt = -1, panelAt = -1;
    bool chosen = false, closed = false;
    // Both begin as true, so a panel that was never sampled cannot pass the checks below.
    bool portOpenInPanel = true, streamInPanel = true;
    long countShown = -1, countLater = -1;
    int startsAtClose = 0;
    QTimer poll;
    bool polling = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A click made in this handler can process events, so a tick that arrives during one is
        // turned away.
        if (polling) return;
        polling = true;
        const double now = clock.secondsSinceMidnight();
        if (openedAt < 0 && portOpen()) openedAt = now;
        // With a delay of 1.5 and the port seen open at 100.0, the menu is chosen on the first
        // tick at or after 101.5.
        if (openedAt >= 0 && !chosen && now - openedAt >= delay && r) {
            chosen = true;
            // Chosen from the menu as the user does (its own timer: the
            // command may show the panel at once, modally).
            QTimer::singleShot(0, r, [&] { chooseMenu(*r, "mnuOptions", "mnuGaugeSettings"); });
        }
        auto* panel = qobject_cast<frmCalcData*>(QApplication::activeModalWidget());
        if (panel && panel->isVisible() && !closed) {
            // One branch runs per tick. For a panel first seen at 100.0 the count is taken at
            // about 100.4, after some time for the stop to take effect, and again from 100.8;
            // equal counts mean that no reading came between.
            if (panelAt < 0) {
                panelAt = now;
            } else if (countShown < 0 && now - panelAt >= 0.4) {
                countShown = s.live.ReadingsCount;
            } else if (countShown >= 0 && now - panelAt >= 0.8) {
                countLater = s.live.ReadingsCount;
                portOpenInPanel = portOpen();
                streamInPanel = s.flags.UsbStreamState == 1;
                // Taken before the click, so that only commands sent after the panel closes count
                // as a new start.
                startsAtClose = starts();
                closed = true;
                clickIn(keep ? panel->Command3() : panel->Command1());
            }
        }
        polling = false;
    });
    poll.start(5);
    ASSERT_TRUE(waitFor([&] { return closed || !r; }, 20)) << "the panel never opened";
    // The stream state and the count could be left from before the panel; the additional start
    // command is what proves a restart. A vanished window also ends the wait, as true, so the
    // window itself is asserted before this result is used.
    const bool restarted = waitFor(
        [&] { return !r || (starts() > startsAtClose && s.flags.UsbStreamState == 1 && s.live.ReadingsCount > 2); },
        15);
    poll.stop();
    // Hides the fixture's simulator of the same name for the rest of the test.
    std::string box;
    for (const std::string& line : logLines()) box += line + "; ";
    EXPECT_FALSE(portOpenInPanel) << "the box's port stayed open under the panel: " << box;
    EXPECT_FALSE(streamInPanel) << "the stream ran on under the panel";
    EXPECT_EQ(countShown, countLater) << "the readings went on under the panel";
    ASSERT_TRUE(r) << "the window closed: " << box;
    EXPECT_TRUE(restarted) << "the readings did not start again: " << box;
    EXPECT_FALSE(r->closing());
    EXPECT_EQ(s.flags.RestartReadings, 0);
}

// The moments after the port opens: while the box starts (it takes some
// seconds), and once its stream runs.
INSTANTIATE_TEST_SUITE_P(Moments, GaugePanel,
                         ::testing::Combine(::testing::Values(0.2, 1.5, 3.3, 6.0), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<double, bool>>& info) {
                             // Test names cannot hold a decimal point, so the delay is given in
                             // tenths: 1.5 with Cancel becomes "CancelAt15Tenths".
                             return std::string(std::get<1>(info.param) ? "Keep" : "Cancel") + "At" +
                                    std::to_string(static_cast<int>(std::get<0>(info.param) * 10)) + "Tenths";
                         });

} // namespace
} // namespace zl
