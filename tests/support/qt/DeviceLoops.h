// The program's windows whose loops wait for a device, as the window tests
// open and start them against the device simulator, and one episode of
// each: the loop started, let wait, and ended by the user's input (the
// window's Cancel, its close box) while it waits.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "comms/ui/Form1.h"
#include "comms/ui/frmCkCom.h"
#include "comms/ui/frmRealTime.h"
#include "comms/ui/frmWeather2.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/SpecLayout.h"
#include "support/DevSim.h"
#include "support/FakeServices.h"
#include "support/qt/QuickClock.h"

namespace zl::test {

// A click on `w` through the window system (on its window's handle).
inline void ClickThrough(QWidget* w)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
}

// A window of the program whose click runs `onRelease` as its command (the
// opener of a modal window, as the main window's menu is).
struct LoopOpener : QWidget {
    std::function<void()> onRelease;
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onRelease) onRelease();
    }
};

// The boxes on the ports of the program folder `folder`: Com 1 the logger
// II's RPM lines, Com 2 the weather-sensor box's stream, Com 3 a dead port
// (a stream at another speed: nothing answers at 9600 baud), Com 4 a
// serial weather box, Com 5 a logger II for the live readings; nothing on
// the others. `s` is set up for them.
struct DeviceLoopBoxes {
    std::vector<std::unique_ptr<DevSim>> sims;

    DeviceLoopBoxes(ProgramState& s, const std::string& folder)
    {
        s.layout = dynoEditionSpecLayout();
        s.programFolder = folder;
        s.edition.CpuSpeedCount = 100;
        for (size_t k = 0; k < 3; ++k) s.weather.WeatherSlope[k] = 0.01;
        const std::string weather = folder + "/weather.txt";
        writeFile(weather, "ra 3646 1597 427\n");
        writeFile(folder + "/WethrCal.KVO", "01/02/2026\r\n0\r\n0\r\n0\r\n");
        const std::string devices[] = {sim({"--mode", "rpm"}), sim({"--mode", "stream"}),
                                       sim({"--mode", "stream", "--baud", "38400"}),
                                       sim({"--mode", "weatherbox", "--weather-script", weather}),
                                       sim({"--mode", "box", "--recording", sourcePath("tests/fixtures/comms/logger2.rec")})};
        std::string text;
        for (int n = 1; n <= 20; ++n)
            text += "COM" + std::to_string(n) + "=" +
                    (n <= 5 ? devices[n - 1] : "/dev/no-such-port-" + std::to_string(n)) + "\n";
        writeFile(folder + "/" + kComPortsFile, text);
    }
    std::string sim(const std::vector<std::string>& args)
    {
        sims.push_back(std::make_unique<DevSim>(args));
        EXPECT_TRUE(sims.back()->started());
        return sims.back()->device();
    }
};

// One window with a device loop, as its opener opens it.
struct DeviceLoopCase {
    const char* name;
    std::function<QWidget*()> open;           // shows the window (inside the opener's command when modal)
    bool modal;                               // Test Com Ports: shown modally from another window's command
    std::function<QWidget*(QWidget&)> start;  // the button that starts the loop (none: it starts itself)
    bool inRead;                              // ended while it waits for the device's reply (a step runs)
    std::function<QWidget*(QWidget&)> cancel; // the window's own Cancel (Close); none: its cancel key, Escape
    bool staysOnCancel;                       // Cancel stops the loop and leaves the window open
};

inline std::vector<DeviceLoopCase> DeviceLoopCases(ProgramState& s, Services& services)
{
    auto slot = [&s](int section, int n) -> std::string& { return s.specs.SpecStrings[s.layout.slot(section, n)]; };
    auto portTools = [&s, &services, slot](int checkRpm, int port) {
        return [&s, &services, slot, checkRpm, port]() -> QWidget* {
            slot(kSpecLogger, 2) = "0";
            s.comms.CheckRpmSignals = checkRpm;
            auto* w = new frmCkCom(s, services);
            w->setAttribute(Qt::WA_DeleteOnClose);
            if (port > 0) w->Combo1()->setCurrentIndex(port - 1);
            return w;
        };
    };
    auto streaming = [&s, &services, slot](const char* port) {
        return [&s, &services, slot, port]() -> QWidget* {
            slot(kSpecLogger, 2) = port;
            return ShowStreamingWindow(s, services, nullptr);
        };
    };
    auto cancel = [](QWidget& w) -> QWidget* { return static_cast<frmCkCom&>(w).Cancel(); };
    auto ok = [](QWidget& w) -> QWidget* { return static_cast<Form1&>(w).OK(); };
    auto stop = [](QWidget& w) -> QWidget* { return static_cast<Form1&>(w).CancelButton(); };
    return {
        {"Check RPMs", portTools(1, 0), true, [](QWidget& w) -> QWidget* { return static_cast<frmCkCom&>(w).CheckRpms(); },
         false, cancel, false},
        {"Test Com Port on a dead port", portTools(0, 3), true,
         [](QWidget& w) -> QWidget* { return static_cast<frmCkCom&>(w).TestComPort(); }, false, cancel, false},
        {"streaming data", streaming("1"), false, ok, false, stop, true},
        {"streaming from a dead port", streaming("2"), false, ok, false, stop, true},
        {"weather readings",
         [&s, &services, slot]() -> QWidget* {
             slot(kSpecLogger, 1) = "2";
             slot(kSpecLogger, 3) = "3";
             return ShowWeatherReadings(s, services, nullptr);
         },
         false, nullptr, true, [](QWidget& w) -> QWidget* { return static_cast<frmWeather2&>(w).Command1(); }, false},
        {"Current Readings of a logger II",
         [&s, &services, slot]() -> QWidget* {
             slot(kSpecLogger, 0) = "2";
             slot(kSpecLogger, 2) = "4";
             slot(kSpecLogger, 5) = "1";
             for (int ch : {1, 2, 6, 7, 8}) s.channels.ChannelInUse[static_cast<size_t>(ch)] = 1;
             s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
             s.dat.DatIsV2 = 1;
             s.config.ScreenUpdatesPerSec = 10;
             s.ui.ChildFormOpen = 1;
             return ShowCurrentReadings(s, services, {}, 0, nullptr);
         },
         false, nullptr, false, nullptr, false},
    };
}

// How the user works the windows: `click` a button, `end` the running
// loop; `ready`: the window takes input now.
struct LoopInput {
    std::function<void(QWidget&)> click;
    std::function<void(QWidget&)> end;
    std::function<bool(QWidget&)> ready;
};

// What came of an episode.
struct LoopEnding {
    // What ended the loop.
    enum class By {
        Nothing,   // it never ended
        Input,     // the user's input, while the program's time stood still
        Fallback,  // the test's own ending of a loop the input did not end
    };
    bool waited = false;     // the loop waited for the device when it was ended
    By endedBy = By::Nothing;
    bool open = false;       // the window is still open
};

inline const char* ToString(LoopEnding::By by)
{
    switch (by) {
    case LoopEnding::By::Nothing: return "nothing";
    case LoopEnding::By::Input: return "the input";
    case LoopEnding::By::Fallback: return "the fallback";
    }
    return "?";
}

// One episode of `c`: opened (modally from `opener`'s command where it is
// so opened), its loop started with a click, ended by `input.end` once it
// has waited 0.4 s.
//
// From the ending input on, the program's time of day stands still: no time
// limit of the program can pass (a device's silence, a reply wait), so a
// loop that ends then was ended by the input, however slowly a loaded
// machine runs it. A loop the input did not end is ended after a long wait
// the way the program can, with its clock going again (the test then fails
// instead of waiting for ever), and the episode says so.
inline LoopEnding RunDeviceLoop(const DeviceLoopCase& c, ProgramState& s, QuickClock& clock, LoopOpener& opener,
                                const LoopInput& input, const std::function<void()>& clickOpener)
{
    LoopEnding result;
    s.comms.PortCheckCancel = 0;
    QPointer<QWidget> w;
    bool started = false;
    bool ended = false, gone = false, fellBack = false;
    double heldFrom = -1;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        const double now = clock.secondsSinceMidnight();
        if (ended) {
            if (!gone && !s.steps.held(w.data())) {
                gone = true;
                result.endedBy = fellBack ? LoopEnding::By::Fallback : LoopEnding::By::Input;
            }
            return;
        }
        if (!w || !w->isVisible() || !input.ready(*w)) return;
        if (!started) {
            started = true;
            // Its own turn: the loop runs inside the click.
            if (c.start) QTimer::singleShot(0, w, [&] { input.click(*c.start(*w)); });
            return;
        }
        if (!s.steps.held(w.data()) || (c.inRead && s.steps.running().empty())) return;
        if (heldFrom < 0) heldFrom = now;
        if (now - heldFrom > 0.4) {
            result.waited = true;
            ended = true;
            clock.standStill();
            input.end(*w);
        }
    });
    user.start(10);
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, &opener, [&] {
        if (gone) return;
        fellBack = true;
        ended = true;
        clock.goOn();
        s.comms.PortCheckCancel = 1;
        if (auto* f = qobject_cast<Form1*>(w.data())) f->CloseButton()->click();
        if (auto* r = qobject_cast<frmWeather2*>(w.data())) r->closeClick();
    });
    fallback.start(20000);
    if (c.modal) {
        opener.onRelease = [&] {
            w = c.open();
            static_cast<QDialog*>(w.data())->exec();
        };
        clickOpener();
    } else {
        w = c.open();
    }
    // What ended it is for the caller to judge, by `endedBy` and `open`.
    static_cast<void>(QTest::qWaitFor([&] { return gone; }, 40000));
    user.stop();
    fallback.stop();
    clock.goOn();
    result.open = w && w->isVisible();
    if (w) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

} // namespace zl::test
