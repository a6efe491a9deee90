// The windows whose loops wait for a device, closed from the window
// manager's close box (openbox's Close, WM_DELETE_WINDOW: a close from the
// window system, not the program's own) while the loop waits, against the
// device simulator: the loop ends at once and the window goes, as its
// Cancel or Close would have it. The step guard stops nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "comms/ui/Form1.h"
#include "comms/ui/frmCkCom.h"
#include "comms/ui/frmWeather2.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/SpecLayout.h"
#include "desktop/XDesktop.h"
#include "platform/CommandWatch.h"
#include "platform/QtSerialPorts.h"
#include "support/DevSim.h"
#include "support/FakeServices.h"
#include "support/qt/QuickClock.h"

namespace zl {
namespace {

// A window of the program whose click runs `onRelease` as its command
// (the opener of a modal window, as the main window's menu is).
struct LoopOpener : QWidget {
    std::function<void()> onRelease;
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onRelease) onRelease();
    }
};

// Ends a device loop that its window's input did not end, so that the
// test fails instead of waiting for ever.
void endLoopAnyway(ProgramState& s, QWidget* w)
{
    s.comms.PortCheckCancel = 1;
    if (auto* f = qobject_cast<Form1*>(w)) f->CloseButton()->click();
    if (auto* r = qobject_cast<frmWeather2*>(w)) r->closeClick();
}

struct DeviceLoopCloseBox : ::testing::Test {
    test::WindowManager wm;
    test::TempFolder folder;
    QtSerialPorts ports{folder.path()};
    test::FakeDialogs dialogs;
    test::QuickClock clock;
    test::FakeProcesses processes;
    test::FakePrinter printer;
    Services services{dialogs, clock, processes, printer, &ports};
    ProgramState s;
    std::vector<std::unique_ptr<test::DevSim>> sims;

    void SetUp() override
    {
        ASSERT_EQ(wm.start(), "");
        s.layout = dynoEditionSpecLayout();
        s.programFolder = folder.path();
        s.edition.CpuSpeedCount = 100;
        for (size_t k = 0; k < 3; ++k) s.weather.WeatherSlope[k] = 0.01;
        dialogs.autoOk = true;
        const std::string weather = folder.file("weather.txt");
        test::writeFile(weather, "ra 3646 1597 427\n");
        test::writeFile(folder.file("WethrCal.KVO"), "01/02/2026\r\n0\r\n0\r\n0\r\n");
        const std::string devices[] = {sim({"--mode", "rpm"}), sim({"--mode", "stream"}),
                                       sim({"--mode", "stream", "--baud", "38400"}),   // dead at 9600 baud
                                       sim({"--mode", "weatherbox", "--weather-script", weather})};
        std::string text;
        for (int n = 1; n <= 20; ++n)
            text += "COM" + std::to_string(n) + "=" +
                    (n <= 4 ? devices[n - 1] : "/dev/no-such-port-" + std::to_string(n)) + "\n";
        test::writeFile(folder.file(kComPortsFile), text);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->hide();
            w->deleteLater();
        }
        test::Settle(50);
        wm.stop();
    }
    std::string sim(std::vector<std::string> args)
    {
        sims.push_back(std::make_unique<test::DevSim>(args));
        EXPECT_TRUE(sims.back()->started());
        return sims.back()->device();
    }
    std::string& slot(int section, int n) { return s.specs.SpecStrings[s.layout.slot(section, n)]; }
};

TEST_F(DeviceLoopCloseBox, EndsEveryDeviceLoopWhileItWaits)
{
    std::vector<std::string> faults;
    s.steps.setFaultReport([&](const std::string& f) { faults.push_back(f); });
    CommandWatch watch(s.steps);
    auto portTools = [&](int checkRpm, int port) {
        return [&, checkRpm, port]() -> QWidget* {
            slot(kSpecLogger, 2) = "0";
            s.comms.CheckRpmSignals = checkRpm;
            auto* w = new frmCkCom(s, services);
            w->setAttribute(Qt::WA_DeleteOnClose);
            if (port > 0) w->Combo1()->setCurrentIndex(port - 1);
            return w;
        };
    };
    auto streaming = [&](const char* port) {
        return [&, port]() -> QWidget* {
            slot(kSpecLogger, 2) = port;
            return ShowStreamingWindow(s, services, nullptr);
        };
    };
    const struct Case {
        const char* name;
        std::function<QWidget*()> open;
        bool modal;                               // shown modally from the opener's command
        std::function<QWidget*(QWidget&)> start;  // the button that starts the loop (none: it starts itself)
        bool inRead = false;                      // closed while it waits for the device's reply
    } cases[] = {
        {"Check RPMs", portTools(1, 0), true, [](QWidget& w) { return static_cast<frmCkCom&>(w).CheckRpms(); }},
        {"Test Com Port on a dead port", portTools(0, 3), true,
         [](QWidget& w) { return static_cast<frmCkCom&>(w).TestComPort(); }},
        {"streaming data", streaming("1"), false, [](QWidget& w) { return static_cast<Form1&>(w).OK(); }},
        {"streaming from a dead port", streaming("2"), false, [](QWidget& w) { return static_cast<Form1&>(w).OK(); }},
        {"weather readings",
         [&]() -> QWidget* {
             slot(kSpecLogger, 1) = "2";
             slot(kSpecLogger, 3) = "3";
             return ShowWeatherReadings(s, services, nullptr);
         },
         false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        faults.clear();
        s.comms.PortCheckCancel = 0;
        QPointer<QWidget> w;
        LoopOpener opener;
        opener.setWindowTitle("LoopOpener");
        opener.setGeometry(60, 60, 300, 200);
        opener.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
        bool started = false, closed = false;
        double heldFrom = -1, closedAt = -1, endedAt = -1;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            const double now = clock.secondsSinceMidnight();
            if (closed) {
                if (endedAt < 0 && !s.steps.held(w.data()) && (!w || !w->isVisible())) endedAt = now;
                return;
            }
            if (!w || !w->isVisible() || !w->isActiveWindow()) return;
            if (!started) {
                started = true;
                // Its own turn: the loop runs inside the click.
                if (c.start)
                    QTimer::singleShot(0, w, [&] {
                        QWidget* b = c.start(*w);
                        test::XClick(*b, b->rect().center());
                    });
                return;
            }
            if (!s.steps.held(w.data())) return;
            if (c.inRead && s.steps.running().empty()) return;
            if (heldFrom < 0) heldFrom = now;
            if (now - heldFrom > 0.4) {
                closed = true;
                closedAt = now;
                test::XKey("alt+F4");   // openbox: Close
            }
        });
        user.start(10);
        QTimer::singleShot(10000, &opener, [&] {
            if (endedAt < 0) endLoopAnyway(s, w);
        });
        if (c.modal) {
            opener.onRelease = [&] {
                w = c.open();
                static_cast<QDialog*>(w.data())->exec();
            };
            test::XClick(opener, QPoint(150, 100));
        } else {
            w = c.open();
        }
        QTest::qWaitFor([&] { return endedAt > 0; }, 15000);
        user.stop();
        ASSERT_TRUE(closed) << "the loop never waited";
        ASSERT_GT(endedAt, 0) << "the close box did not end the loop and close the window";
        EXPECT_LT(endedAt - closedAt, 1.0) << "the loop ended late";
        EXPECT_EQ(faults, std::vector<std::string>{});
        if (w) w->close();
        test::Settle(100);
    }
}

} // namespace
} // namespace zl
