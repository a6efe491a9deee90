// The Current Readings window offscreen: the engine's demonstration
// readings moving its gauges, its dialogs, its settings files, its commands,
// the USB box's stream (a close inside its step) and the dyno RPM limit
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "comms/LiveFixture.h"
#include "comms/UsbFixture.h"
#include "devsim/LiveBox.h"
#include "comms/ReadingsDisplay.h"
#include "comms/ReadingsSettings.h"
#include "comms/ui/ReadingsGauges.h"
#include "comms/ui/frmRealTime.h"
#include "calcmenu/CalcModes.h"
#include "core/PrefIndex.h"
#include "core/SoundInput.h"
#include "core/TextFile.h"
#include "core/WavFile.h"
#include "devsim/StreamBox.h"
#include "library/DataFile.h"
#include "core/state/UsbState.h"
#include "platform/PaletteColor.h"
#include "support/qt/BuildFolder.h"
#if __has_include("support/qt/LayoutCheck.h")
#include "support/qt/LayoutCheck.h"
#define ZL_READINGS_WINDOW_FITS(window, what) ZL_EXPECT_WINDOW_FITS(window, what)
#else
#define ZL_READINGS_WINDOW_FITS(window, what) (void)(window)
#endif

namespace zl {
namespace {

// The fake clock that raises StopReadings once `stopAt` is reached, and
// counts the waits of the code under test (every yield and Delay), running
// `atWait` at each: what the event loop would deliver there.
class StoppingClock : public test::FakeClock {
public:
    double stopAt = 1e9;
    int* stop = nullptr;
    int waits = 0;
    std::function<void()> atWait;
    void Delay(double s, const std::function<bool()>& until = {}) override
    {
        test::FakeClock::Delay(s, until);
        if (stop && seconds >= stopAt) *stop = 1;
        waited();
    }
    void yield() override
    {
        test::FakeClock::yield();
        waited();
    }

private:
    void waited()
    {
        ++waits;
        if (atWait) atWait();
    }
};

struct RealTime : ::testing::Test {
    test::FakeServices fx;
    StoppingClock clock;
    test::RoutedPorts ports;
    Services services{fx.dialogs, clock, fx.processes, fx.printer, &ports, &fx.drives};
    test::TempFolder folder;
    ProgramState s;

    RealTime()
    {
        ports.clock = &clock;
        clock.stop = &s.flags.StopReadings;
        s.programFolder = folder.path();
        s.ui.ChildFormOpen = 1;
        test::setUpLiveState(s, true);
        s.channels.ChannelName[1] = "Engine RPM";
        s.channels.ChannelInUse[6] = 1;
        s.channels.ChannelName[6] = "Oil Pres";
        s.channels.ChannelType[6] = "Cstm Table (4096) 0/0 4095/100 ";
        for (int ch = 7; ch <= 10; ++ch) {
            s.channels.ChannelInUse[static_cast<size_t>(ch)] = 1;
            s.channels.ChannelName[static_cast<size_t>(ch)] = "Exh " + std::to_string(ch - 6);
            s.channels.ChannelType[static_cast<size_t>(ch)] = "Std Thermocouple (K) Exh #" + std::to_string(ch - 6);
        }
        s.config.GaugeChannel = {1, 6, 1, 6, 1, 6, 0, 0};
        s.config.GaugeHigh = {8000, 100, 8000, 100, 8000, 100, 0, 0};
        s.config.ExhaustBarScale = {0, 1500};
        s.config.TraceSeconds = 5;
    }
    // The window's calculation menu as the gauge-settings panel: it stops
    // the readings and asks for their restart; Keep Options stores `high`
    // as the first dial's top. `meanwhile` runs while it is open.
    ReadingsWindows gaugeSettingsPanel(int& panels, std::function<double()> high,
                                       std::function<void()> meanwhile = {})
    {
        ReadingsWindows windows;
        windows.calculatorAvailable = [](int) { return true; };
        windows.showCalculator = [this, &panels, high, meanwhile](int) {
            ++panels;
            s.flags.StopReadings = 1;
            s.flags.RestartReadings = 1;
            s.config.GaugeHigh[0] = high();
            if (meanwhile) meanwhile();
        };
        return windows;
    }
    QAction* item(frmRealTime& w, const char* name)
    {
        QAction* a = w.menuItem(name);
        EXPECT_TRUE(a) << name;
        return a;
    }
};

TEST_F(RealTime, DemonstrationReadingsMoveDialsBarsTraceAndExhaustBars)
{
    frmRealTime w(s, services, {});
    w.show();
    w.RefreshReadingsWindow();
    item(w, "mnuShowDemo")->trigger();
    item(w, "mnuShowTrace")->trigger();
    clock.stopAt = clock.seconds + 12;   // about a hundred passes and two pane switches
    w.runReadings();
    EXPECT_EQ(s.comms.DemoReadingsActive, 1);
    EXPECT_FALSE(w.engineRunning());
    EXPECT_TRUE(w.Dial(0)->look().needle);
    EXPECT_EQ(w.Dial(0)->look().caption, "Engine RPM");
    EXPECT_EQ(w.Bar(0)->caption, "Fuel Pres");
    EXPECT_EQ(w.Bar(1)->caption, "Oil Pres");
    EXPECT_GT(w.Bar(0)->fraction, 0.4);
    EXPECT_EQ(w.TraceRecorderState, 1);
    EXPECT_GE(w.trace().currentPane(), 1);
    int used = 0;
    for (bool u : w.Exhaust()->used) used += u ? 1 : 0;
    EXPECT_EQ(used, 4);
    EXPECT_GT(w.Exhaust()->values[0], 0);
    EXPECT_EQ(w.Label1(28)->text(), "Eng RPM   8 Cylinder,  4 Stroke");
    EXPECT_FALSE(w.Label4(8)->text().isEmpty());
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(test::buildFolderFile("frmRealTime-demo.png"))));
    // The window check (ZL_EXPECT_WINDOW_FITS(w, "frmRealTime, ...") once it is built).
    ZL_READINGS_WINDOW_FITS(w, "frmRealTime, logger II with the trace recorder");

    // The two dial faces with needles at the low end, mid-scale and the top.
    QImage faces(3 * 240, 2 * 228, QImage::Format_RGB32);
    faces.fill(Qt::white);
    QPainter p(&faces);
    for (int g = 0; g < 2; ++g) {
        const GaugeScale& scale = w.Dial(g)->scale();
        for (int k = 0; k < 3; ++k) {
            DialLook look;
            look.caption = g == 0 ? "Engine RPM" : "Oil Pres";
            look.needle = true;
            look.end = DialNeedle(scale, scale.low + (scale.high - scale.low) * k / 2);
            PaintDial(p, QRectF(k * 240, g * 228, 240, 228), scale, look);
        }
    }
    p.end();
    EXPECT_TRUE(faces.save(QString::fromStdString(test::buildFolderFile("frmRealTime-dials.png"))));
}

// Closing the window while the weather window's loop runs inside the
// readings' wait (Escape, the Close item, the close box) ends that loop at
// once: the readings' loop can return only after it, and both windows go.
TEST_F(RealTime, ClosingItEndsTheWeatherWindowsLoop)
{
    int weatherClosed = 0;
    ReadingsWindows windows;
    windows.closeWeather = [&] { ++weatherClosed; };
    frmRealTime w(s, services, windows);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    {
        // The readings' loop waits, and the weather loop inside that wait.
        StepGate::Hold readings(s.steps, &w);
        QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
        EXPECT_EQ(weatherClosed, 1) << "the weather loop goes on; the readings' loop cannot return";
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_FALSE(w.isVisible());
}

// Showing the trace recorder talks to no device: it turns no event loop.
TEST_F(RealTime, ShowingTheTraceRecorderWaitsForNothing)
{
    frmRealTime w(s, services, {});
    w.show();
    const int before = clock.waits;
    item(w, "mnuShowTrace")->trigger();
    EXPECT_EQ(clock.waits, before);
    EXPECT_EQ(w.TraceRecorderState, 2);
}

TEST_F(RealTime, UpdateRateTraceSpeedAndExhaustScaleDialogs)
{
    frmRealTime w(s, services, {});
    for (const char* a : {"0", "11", "abc", "7.6"}) {
        fx.dialogs.answerText(a);
        fx.dialogs.answer(MsgAnswer::OK);   // the refusal, and last the note on re-entering
    }
    w.updateRateDialog();
    EXPECT_EQ(s.config.ScreenUpdatesPerSec, 8);
    const std::vector<std::string> texts = fx.dialogs.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "You must enter a number between 1 and 10.  Click on 'Cancel' to close this screen with no "
                         "changes."),
              3);
    EXPECT_EQ(s.flags.StopReadings, 0);
    EXPECT_EQ(item(w, "mnuUpdateRate")->text(), "Update Rate (currently  8 per sec)");

    struct Speed {
        const char* answer;
        int seconds;
    };
    for (const Speed& c : {Speed{"20", 5}, Speed{"23", 10}, Speed{"1500", 500}}) {
        fx.dialogs.answerText(c.answer);
        w.traceSpeedDialog();
        EXPECT_EQ(s.config.TraceSeconds, c.seconds) << c.answer;
        EXPECT_EQ(w.TraceRecorderState, 2);
    }
    const size_t before = fx.dialogs.shown.size();
    fx.dialogs.answerText("14");
    fx.dialogs.answer(MsgAnswer::OK);
    fx.dialogs.answerText("1501");
    fx.dialogs.answer(MsgAnswer::OK);
    fx.dialogs.answerCancel();
    w.traceSpeedDialog();
    EXPECT_EQ(s.config.TraceSeconds, 500);
    EXPECT_EQ(fx.dialogs.shown[before + 1].text, "Number must be between 15 and 1500.  Try again.");

    s.config.ExhaustBarScale = {200, 1200};
    fx.dialogs.answerText("-5");
    fx.dialogs.answer(MsgAnswer::OK);
    fx.dialogs.answerText("400");
    fx.dialogs.answerText("299");
    fx.dialogs.answer(MsgAnswer::OK);
    fx.dialogs.answerText("450");   // under bottom + 100: drawn up to 1500
    w.exhaustScaleDialog();
    EXPECT_EQ(s.config.ExhaustBarScale, (std::array<int, 2>{400, 450}));
    EXPECT_EQ(w.Exhaust()->scale.top, 1500);
    fx.dialogs.answerText("600");
    fx.dialogs.answerCancel();      // the second prompt cancelled: the old bottom stays
    w.exhaustScaleDialog();
    EXPECT_EQ(s.config.ExhaustBarScale, (std::array<int, 2>{400, 450}));
}

TEST_F(RealTime, SettingsFilesSavedAndOpened)
{
    frmRealTime w(s, services, {});
    s.config.WarningHigh[7] = 1400;
    s.config.WarningLow[9] = -300;
    s.config.AnalogFiltering = 3;
    const std::string path = folder.file("Current Readings Configs/Dyno One");
    fx.dialogs.answerText(path);
    w.SaveSettings(0);
    EXPECT_EQ(fx.dialogs.shown.back().kind, "save");
    EXPECT_EQ(fx.dialogs.shown.back().title, "Save a File");
    ProgramState saved = s;
    const std::string bytes = test::readFile(path);
    EXPECT_EQ(splitLines(bytes).size(), 129u);

    s.config.GaugeChannel = {};
    s.config.WarningHigh[7] = 0;
    s.config.AnalogFiltering = 0;
    fx.dialogs.answerText(path);
    w.SaveSettings(1);
    EXPECT_EQ(fx.dialogs.shown.back().title, "Open a File");
    EXPECT_EQ(s.config.GaugeChannel, saved.config.GaugeChannel);
    EXPECT_EQ(s.config.WarningHigh[7], 1400);
    EXPECT_EQ(s.config.WarningLow[9], -300);
    EXPECT_EQ(s.config.AnalogFiltering, 3);

    // A failed write is reported, not passed over.
    fx.dialogs.answerText(folder.file("no-such-folder/x/settings"));
    fx.dialogs.autoOk = true;
    w.SaveSettings(0);
    EXPECT_EQ(fx.dialogs.shown.back().text.rfind("The settings were not saved: ", 0), 0u);
}

TEST_F(RealTime, CommandsPostRequestsForTheEngine)
{
    s.dat.DatIsV2 = 0;   // a version-1 box with its recording controls
    s.specs.SpecStrings[s.layout.slot(kSpecLogger, 4)] = "1";
    s.config.GaugeChannel[0] = 0;   // loads as channel 1, 0 to 6000
    s.config.GaugeHigh[0] = 50;
    s.config.GaugeLow[0] = 10;
    frmRealTime w(s, services, {});
    w.show();
    EXPECT_EQ(s.config.GaugeChannel[0], 1);
    EXPECT_EQ(s.config.GaugeHigh[0], 6000);
    EXPECT_EQ(s.config.GaugeLow[0], 0);
    QTest::mouseClick(w.Label18(0), Qt::LeftButton);   // "Clear Memory"
    EXPECT_EQ(s.flags.LoggerCommandRequest, 99);
    s.flags.LoggerCommandRequest = 0;
    w.showRecording({"Recording: No", "Record", 0, "F1"});
    QTest::mouseClick(w.Label18(1), Qt::LeftButton);   // beside the first button: as F1
    EXPECT_EQ(s.flags.StartRecordingRequest, 1);
    w.showRecording({"Recording: Yes", "Pause", 12, "F2"});
    w.Command3(0)->click();
    EXPECT_EQ(s.flags.LoggerCommandRequest, 1);
    s.flags.LoggerCommandRequest = 0;
    item(w, "mnuNextChannel")->trigger();                // F5 and F6 without the setup panel
    item(w, "mnuExitSetup")->trigger();
    EXPECT_EQ(s.flags.LoggerCommandRequest, 0);
    w.showSetupPanel(true);
    item(w, "mnuNextChannel")->trigger();
    EXPECT_EQ(s.flags.LoggerCommandRequest, 96);
    item(w, "mnuExitSetup")->trigger();
    EXPECT_EQ(s.flags.LoggerCommandRequest, 97);
    w.showSetupPanel(false);

    fx.dialogs.answer(MsgAnswer::Yes);
    s.config.WarningLow[3] = 5;
    item(w, "mnuWarningsOff")->trigger();
    EXPECT_EQ(fx.dialogs.shown.back().title, "Turn OFF ALL Color Warnings");
    EXPECT_EQ(s.config.WarningLow[3], 0);
    EXPECT_TRUE(w.grab().save(QString::fromStdString(test::buildFolderFile("frmRealTime-version1.png"))));
    ZL_READINGS_WINDOW_FITS(w, "frmRealTime, version-1 box");
}

// The USB box on Com 1, in memory, as the program's logger.
struct UsbOnCom1 {
    test::UsbPorts ports;
    devsim::UsbBox box;
    Services services;
    UsbOnCom1(RealTime& t, std::vector<devsim::UsbRecordLine> lines = {}, devsim::UsbBoxFaults faults = {})
        : box(std::move(lines), std::move(faults)),
          services{t.fx.dialogs, t.clock, t.fx.processes, t.fx.printer, &ports, &t.fx.drives}
    {
        ports.clock = &t.clock;
        ports.boxes[1] = &box;
        t.s.dat.LoggerFamily = 3;
        t.s.specs.SpecStrings[t.s.layout.slot(1, 0)] = "4";
        t.s.specs.SpecStrings[t.s.layout.slot(1, 5)] = "2";
    }
    // `n` receive events, one per 20 ms, `between` running before each.
    void stream(StoppingClock& clock, int n, const std::function<void(int)>& between = {})
    {
        for (int i = 1; i <= n; ++i) {
            if (between) between(i);
            clock.seconds += 0.02;
            if (ports.handler) ports.handler(kCommEventReceive);
        }
    }
};

TEST_F(RealTime, UsbBoxStreamDrivesTheWindowUntilItCloses)
{
    // The USB box on Com 1: its stream runs the window's passes from the
    // port's receive events; the analog view shows its channels.
    std::vector<devsim::UsbRecordLine> lines(1);
    lines[0].rows = {{1, 1250}, {6, 512}, {7, 300}, {8, 320}, {9, 340}, {10, 360}};
    UsbOnCom1 usb(*this, lines);
    test::UsbPorts& usbPorts = usb.ports;
    Services& usbServices = usb.services;
    s.live.ReadingsViewAnalog = 1;
    frmRealTime w(s, usbServices, {});
    w.show();
    w.RefreshReadingsWindow();
    w.runReadings();
    ASSERT_EQ(s.flags.UsbStreamState, 1);
    EXPECT_FALSE(w.engineRunning());
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(usbPorts.handler);
    for (int i = 0; i < 60; ++i) {
        clock.seconds += 0.02;
        usbPorts.handler(kCommEventReceive);
    }
    EXPECT_GT(s.live.ReadingsCount, 5);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(test::buildFolderFile("frmRealTime-usb-stream.png"))));
    ZL_READINGS_WINDOW_FITS(w, "frmRealTime, USB box stream in the analog view");
    // Closing the window stops the stream and lets the port go at once.
    w.close();
    EXPECT_EQ(s.flags.UsbStreamState, 0);
    EXPECT_FALSE(usbPorts.handler);
}

TEST_F(RealTime, ClosedDuringAUsbStreamStepTheWindowGoesAfterTheStep)
{
    // The window as its menus open it (deleted on close), on the USB box.
    UsbOnCom1 usb(*this);
    test::UsbPorts& usbPorts = usb.ports;
    Services& usbServices = usb.services;
    QPointer<frmRealTime> w = ShowCurrentReadings(s, usbServices, {}, 0, nullptr);
    w->runReadings();
    ASSERT_EQ(s.flags.UsbStreamState, 1);
    ASSERT_TRUE(usbPorts.handler);
    // The user closes the window while a step of the stream yields, and
    // the event loop there deletes what was closed.
    bool closedInStep = false, thereAfterClose = false;
    clock.atYield = [&] {
        closedInStep = true;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        thereAfterClose = !w.isNull();
    };
    for (int i = 0; i < 20 && !closedInStep; ++i) {
        clock.seconds += 0.02;
        usbPorts.handler(kCommEventReceive);
    }
    ASSERT_TRUE(closedInStep);
    EXPECT_TRUE(thereAfterClose);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(s.flags.UsbStreamState, 0);
    EXPECT_FALSE(usbPorts.handler);
}

// The recording button obeys every click from the moment the window
// opens: clicks before the engine starts, at each wait of the USB box's
// start (before the stream is up) and once the stream runs are carried out
// in order. An odd number of clicks leaves the take recording; an even
// number ends it (the box's stop ends the readings and the window goes).
// No order or timing of clicks leaves a take recording.
TEST_F(RealTime, RecordingButtonObeysEveryClickFromTheMomentTheWindowOpens)
{
    UsbOnCom1 usb(*this);
    constexpr int kEvents = 12;
    QPointer<frmRealTime> w;
    const auto closeWindow = [&] {
        if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.isNull());
    };
    // The waits of a start without clicks.
    w = ShowCurrentReadings(s, usb.services, {}, 0, nullptr);
    int before = clock.waits;
    w->runReadings();
    const int startWaits = clock.waits - before;
    ASSERT_EQ(s.flags.UsbStreamState, 1);
    ASSERT_GT(startWaits, 5);
    closeWindow();

    // A click's moment: 0 as soon as the window is open, 1 to startWaits
    // at that wait of the start, startWaits + n before the n-th receive
    // event of the stream.
    std::vector<std::vector<int>> cases;
    for (int k = 0; k <= startWaits; ++k) {
        cases.push_back({k});
        cases.push_back({k, startWaits + 4});
        cases.push_back({0, k});
    }
    cases.push_back({0, 1, 3});
    cases.push_back({startWaits + 2, startWaits + 2});
    cases.push_back({startWaits + 2, startWaits + 2, startWaits + 2});
    cases.push_back({1, startWaits + 2, startWaits + 2, startWaits + 6});
    for (const std::vector<int>& clicks : cases) {
        SCOPED_TRACE(::testing::PrintToString(clicks) + " of a start of " + std::to_string(startWaits) + " waits");
        const auto clickAt = [&](int moment) {
            for (int at : clicks)
                if (at == moment && w) w->Command3(0)->click();
        };
        w = ShowCurrentReadings(s, usb.services, {}, 0, nullptr);
        clickAt(0);
        before = clock.waits;
        clock.atWait = [&] {
            const int k = clock.waits - before;
            if (k >= 1 && k <= startWaits) clickAt(k);
        };
        w->runReadings();
        clock.atWait = nullptr;
        ASSERT_EQ(s.flags.UsbStreamState, 1);
        usb.stream(clock, kEvents, [&](int n) { clickAt(startWaits + n); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (clicks.size() % 2 == 1) {
            ASSERT_TRUE(w) << "the take ended";
            EXPECT_EQ(s.comms.RecordingStarted, 1);
            EXPECT_EQ(w->Label16()->text(), "Recording: Yes");
            EXPECT_EQ(s.flags.UsbStreamState, 1);
            closeWindow();
        } else {
            EXPECT_TRUE(w.isNull()) << "the take was left recording: " << w->Label16()->text().toStdString();
            EXPECT_EQ(s.flags.UsbStreamState, 0);
            EXPECT_FALSE(usb.ports.handler);
            closeWindow();
        }
    }

    // The menus while recording: F2 and then F1 before the stop is carried
    // out. The start is done already; the stop ends the take.
    w = ShowCurrentReadings(s, usb.services, {}, 0, nullptr);
    w->Command3(0)->click();
    w->runReadings();
    usb.stream(clock, kEvents);
    ASSERT_EQ(s.comms.RecordingStarted, 1);
    w->menuItem("mnuStopRecording")->trigger();
    w->menuItem("mnuStartRecording")->trigger();
    usb.stream(clock, kEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "the stop waited behind the start";
    closeWindow();
}

// "Std Analog Channels" and back, then a new update rate: the readings run
// on and the values of each view are shown, for every logger whose window
// offers the two views (the logger II, the USB box, the USB variant of the
// weather-sensor box). Every wait of the code under test delivers what the
// box has sent, as the event loop does, so a stream step may come while
// the view or the rate changes.
TEST_F(RealTime, ViewChoiceKeepsTheReadingsRunningForEveryLoggerType)
{
    struct Logger {
        const char* name;
        int family;
        const char* type;   // logger item 0
        int analogChannel, rpmChannel;
    };
    const Logger loggers[] = {
        {"logger II", 0, "2", 6, 1},
        {"USB box", 3, "4", 6, 1},
        {"USB variant", 4, "6", 4, 1},
    };
    for (const Logger& l : loggers) {
        SCOPED_TRACE(l.name);
        ProgramState fresh;
        s = fresh;
        test::setUpLiveState(s, true);
        s.programFolder = folder.path();
        s.ui.ChildFormOpen = 1;
        s.dat.LoggerFamily = l.family;
        s.specs.SpecStrings[s.layout.slot(1, 0)] = l.type;
        s.specs.SpecStrings[s.layout.slot(1, 5)] = "2";
        s.channels.ChannelName[1] = "Engine RPM";
        s.channels.ChannelInUse[static_cast<size_t>(l.analogChannel)] = 1;
        s.channels.ChannelName[static_cast<size_t>(l.analogChannel)] = "Oil Pres";
        s.channels.ChannelType[static_cast<size_t>(l.analogChannel)] = "Cstm Table (4096) 0/0 4095/100 ";
        s.config.GaugeChannel = {1, 1, 0, 0, 0, 0, 0, 0};
        s.config.GaugeHigh = {8000, 8000, 0, 0, 0, 0, 0, 0};

        devsim::LiveScript script;
        script.raw = {{1, 12000}, {l.analogChannel, 2048}};
        devsim::LiveBox loggerII(test::liveRecording(true, {160, 176}), {}, script, {});
        std::vector<devsim::UsbRecordLine> lines(1);
        lines[0].rows = {{1, 1250}, {l.analogChannel, 512}};
        UsbOnCom1 usb(*this, lines);
        devsim::StreamBox variant(devsim::StreamBox::Kind::Variant, {}, {});
        test::BoxPorts<devsim::StreamBox> variantPorts;
        variantPorts.clock = &clock;
        ports.boxes[1] = &loggerII;
        variantPorts.boxes[1] = &variant;
        s.dat.LoggerFamily = l.family;
        s.specs.SpecStrings[s.layout.slot(1, 0)] = l.type;
        Services& sv = l.family == 3 ? usb.services : services;
        Services variantServices{fx.dialogs, clock, fx.processes, fx.printer, &variantPorts, &fx.drives};
        frmRealTime w(s, l.family == 4 ? variantServices : sv, {});
        w.show();
        w.RefreshReadingsWindow();

        // The view is switched after a few passes, and back after a few
        // more; each view must then show its channel's value anew.
        int phase = 0, countAt = 0;
        bool receiving = false, deciding = false;
        std::vector<std::string> shown;
        const auto valueOf = [&](int ch) {
            const auto at = ValueLabel(ReadingsView{true, l.family, 0, s.live.ReadingsViewAnalog == 1}, ch);
            return at ? w.Label4(*at)->text().toStdString() : std::string("(no label)");
        };
        // The USB box's receive event (never inside itself, as the serial
        // layer delivers it).
        const auto deliver = [&] {
            if (l.family != 3 || !usb.ports.handler || receiving) return;
            receiving = true;
            usb.ports.handler(kCommEventReceive);
            receiving = false;
        };
        const auto decide = [&] {
            if (deciding) return;
            deciding = true;
            const int n = s.live.ReadingsCount;
            if (phase == 0 && n >= 4) {
                w.Option3D1(1)->click();
                phase = 1;
                countAt = n;
            } else if (phase == 1 && n >= countAt + 4) {
                w.Label4(8)->clear();
                w.Label4(9)->clear();
                countAt = n;
                phase = 2;
            } else if (phase == 2 && n >= countAt + 2) {
                shown.push_back(valueOf(l.analogChannel));
                w.Option3D1(0)->click();
                phase = 3;
                countAt = n;
            } else if (phase == 3 && n >= countAt + 4) {
                for (int i = 8; i < 24; ++i) w.Label4(i)->clear();
                countAt = n;
                phase = 4;
            } else if (phase == 4 && n >= countAt + 2) {
                shown.push_back(valueOf(l.rpmChannel));
                fx.dialogs.answerText("5");
                fx.dialogs.answer(MsgAnswer::OK);   // the note on re-entering
                w.menuItem("mnuUpdateRate")->trigger();
                countAt = n;
                phase = 5;
            } else if (phase == 5 && n >= countAt + 4) {
                phase = 6;
                if (l.family != 3) s.flags.StopReadings = 1;
            }
            deciding = false;
        };
        // The loggers whose engine loops decide at its waits; the USB box's
        // stream between its receive events, which every wait delivers.
        clock.atWait = l.family == 3 ? std::function<void()>(deliver) : std::function<void()>(decide);
        w.runReadings();
        if (l.family == 3) {
            ASSERT_EQ(s.flags.UsbStreamState, 1);
            for (int i = 0; i < 600 && phase < 6; ++i) {
                clock.seconds += 0.02;
                decide();
                deliver();
            }
        }
        clock.atWait = nullptr;
        EXPECT_EQ(phase, 6) << "the readings stopped after " << s.live.ReadingsCount << " passes";
        EXPECT_EQ(s.config.ScreenUpdatesPerSec, 5);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_FALSE(shown[0].empty()) << "the analog view shows no value";
        EXPECT_FALSE(shown[1].empty()) << "the RPM view shows no value";
        EXPECT_EQ(s.live.ReadingsViewAnalog, 0);
        w.close();
    }
}

// Takes recorded at random moments of the USB box's stream while the box
// stalls, with Gauge Settings (the readings restart), the view choice, Esc
// and Close in between; the user's clicks come between the stream's steps
// and inside them (the event loop runs at a step's waits). The step guard
// is on: no step runs inside another, no window goes under its step. A
// stop asked is carried out within a few passes and ends the window, so is
// a close; every take can be stopped; and each take's records stay in the
// order the box counted them. ZEPHLOG_LIVE_STRESS_ROUNDS sets the number of
// windows (a second or two by default).
TEST_F(RealTime, StressOfTakesSettingsViewsAndClosesAtRandomMoments)
{
    int rounds = 120;
    if (const char* n = std::getenv("ZEPHLOG_LIVE_STRESS_ROUNDS")) rounds = std::max(1, std::atoi(n));
    devsim::UsbBoxFaults faults;
    faults.stallAfter = 9;
    faults.stallSeconds = 0.2;
    faults.stallEvery = 13;
    faults.stallStep = 0.05;
    UsbOnCom1 usb(*this, {}, faults);
    int panels = 0;
    ReadingsWindows windows = gaugeSettingsPanel(panels, [&] { return 6000 + 1000 * (panels % 4); });
    std::mt19937 random(60);
    // Gauge Settings during a take asks first: either answer at random.
    int questions = 0;
    fx.dialogs.onShow = [&](const test::ShownDialog& d) {
        if (d.title != "Stop Recording?") return;
        ++questions;
        fx.dialogs.answer(random() % 2 ? MsgAnswer::Yes : MsgAnswer::No);
    };
    constexpr int kPassesForAStop = 12, kEventsForAClose = 4;
    QPointer<frmRealTime> w;
    int event = 0, stopPendingSince = -1, closeAskedAt = -1, stops = 0, closes = 0, inStep = 0;
    bool acting = false;
    const auto act = [&] {
        if (!w || acting) return;
        acting = true;
        switch (random() % 16) {
        case 0: case 1: case 2: case 3: w->Command3(0)->click(); break;
        case 14: w->menuItem("mnuStartRecording")->trigger(); break;   // F1
        case 15: w->menuItem("mnuStopRecording")->trigger(); break;    // F2
        case 4: w->Option3D1(static_cast<int>(random() % 2))->click(); break;
        case 5: w->menuItem("mnuGaugeSettings")->trigger(); break;
        case 6:
            if (random() % 3 == 0) {
                w->menuItem("mnuClose")->trigger();
                if (closeAskedAt < 0) closeAskedAt = event;
            }
            break;
        case 7:
            if (random() % 3 == 0) {
                QTest::keyClick(w, Qt::Key_Escape);
                if (closeAskedAt < 0) closeAskedAt = event;
            }
            break;
        default: break;
        }
        acting = false;
    };
    // Inside the stream's steps, now and then.
    clock.atWait = [&] {
        if (s.steps.busy() && random() % 6 == 0) {
            ++inStep;
            act();
        }
    };
    const auto columnsInOrder = [&] {
        const UsbSampleTable& t = s.usb.UsbSamples;
        for (int k = 2; k <= s.usb.UsbSampleCount; ++k) {
            const long step = (t.at(kUsbCounterRow, k) - t.at(kUsbCounterRow, k - 1) + 256) % 256;
            if (step != 1) return false;
        }
        return true;
    };
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("window " + std::to_string(round));
        w = ShowCurrentReadings(s, usb.services, windows, 0, nullptr);
        stopPendingSince = closeAskedAt = -1;
        long takeRecords = -1;   // the take's records so far, once one records
        if (random() % 3 == 0) act();   // before the readings start
        w->runReadings();
        for (int n = 0; w && n < 300; ++n) {
            ++event;
            if (random() % 4 == 0) act();
            clock.seconds += 0.02;
            if (usb.ports.handler) usb.ports.handler(kCommEventReceive);
            QCoreApplication::processEvents();   // the restart's timer
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!w) break;
            // A take recording is never dropped nor started again while the
            // window stays.
            if (takeRecords >= 0)
                ASSERT_TRUE(s.comms.RecordingStarted == 1 && s.usb.UsbSampleCount >= takeRecords)
                    << "a take of " << takeRecords << " records was dropped";
            if (s.comms.RecordingStarted == 1) takeRecords = s.usb.UsbSampleCount;
            // A stop asked is carried out; the readings do not run on with
            // it pending.
            if (s.flags.LoggerCommandRequest == 1 && s.flags.UsbStreamState == 1) {
                if (stopPendingSince < 0) stopPendingSince = s.live.ReadingsCount;
                ASSERT_LE(s.live.ReadingsCount - stopPendingSince, kPassesForAStop) << "a stop was not carried out";
            } else {
                stopPendingSince = -1;
            }
            if (closeAskedAt >= 0)
                ASSERT_LE(event - closeAskedAt, kEventsForAClose) << "a close was not carried out";
        }
        // The take is stopped (or the window closed) if it still runs.
        for (int click = 0; w && click < 2; ++click) {
            w->Command3(0)->click();
            for (int n = 0; w && n < kPassesForAStop * 4; ++n) {
                clock.seconds += 0.02;
                if (usb.ports.handler) usb.ports.handler(kCommEventReceive);
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
        if (w) {
            ADD_FAILURE() << "the take could not be stopped: " << w->Label16()->text().toStdString();
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            ++(closeAskedAt >= 0 ? closes : stops);
        }
        ASSERT_TRUE(w.isNull());
        EXPECT_EQ(s.flags.UsbStreamState, 0);
        EXPECT_FALSE(usb.ports.handler);
        EXPECT_TRUE(columnsInOrder()) << "the take's records are out of order";
    }
    clock.atWait = nullptr;
    fx.dialogs.onShow = nullptr;
    EXPECT_GT(panels, 0);
    EXPECT_GT(questions, 0);
    EXPECT_GT(inStep, 0);
    std::printf("%d windows: %d ended by a stop, %d by a close; %d gauge settings, %d questions, %d acts inside "
                "steps\n",
                rounds, stops, closes, panels, questions, inStep);
}

// ---- a take while the settings change --------------------------------------------------

// A machine without sound inputs: the EZ box plays a sound file.
struct NoSoundInputs : SoundInput {
    std::vector<std::string> devices(int) override { return {}; }
    std::unique_ptr<SoundCapture> start(int, int, std::string& error) override
    {
        error = "no device";
        return nullptr;
    }
};

struct TakeLogger {
    const char* name;
    int family;
    bool v2;
    const char* type;   // logger item 0
};

// Every live screen of the window.
const TakeLogger kEveryLogger[] = {
    {"version-1 box", 0, false, "1"}, {"logger II", 0, true, "2"}, {"weather-sensor box", 1, true, "3"},
    {"EZ box", 2, true, "7"},         {"USB box", 3, true, "4"},   {"USB variant", 4, true, "6"},
};

std::string loggerName(const ::testing::TestParamInfo<TakeLogger>& info)
{
    std::string n;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
    return n;
}

// A command of the window while a take records.
struct TakeCommand {
    const char* name;
    const char* menu;
    bool asksRestart;   // its panel asks for the readings to start again
    MsgAnswer answer;   // to "Stop Recording?" where it is asked
};

// One logger of the window on Com 1 with its box played in memory: the
// program state set up for it (afresh), the box, and what a take of it
// has recorded.
struct LoggerOnCom1 {
    RealTime& t;
    const TakeLogger l;
    devsim::LiveBox classic;
    devsim::StreamBox stream;
    test::BoxPorts<devsim::StreamBox> streamPorts;
    NoSoundInputs sound;
    Services loggerServices, streamServices;
    std::unique_ptr<UsbOnCom1> usb;
    std::string wav;

    LoggerOnCom1(RealTime& rt, const TakeLogger& logger, devsim::UsbBoxFaults usbFaults = {})
        : t(rt), l(logger), classic(test::liveRecording(l.v2, {160}), {}, script(), {}),
          stream(l.family == 4 ? devsim::StreamBox::Kind::Variant : devsim::StreamBox::Kind::SensorBox, {}, {}),
          loggerServices{t.fx.dialogs, t.clock, t.fx.processes, t.fx.printer, &t.ports, &t.fx.drives, &sound},
          streamServices{t.fx.dialogs, t.clock, t.fx.processes, t.fx.printer, &streamPorts, &t.fx.drives}
    {
        ProgramState& s = t.s;
        ProgramState fresh;
        s = fresh;
        test::setUpLiveState(s, l.v2);
        s.programFolder = t.folder.path();
        s.ui.ChildFormOpen = 1;
        s.dat.LoggerFamily = l.family;
        s.specs.SpecStrings[s.layout.slot(1, 0)] = l.type;
        s.specs.SpecStrings[s.layout.slot(1, 4)] = "1";   // the recording controls
        s.specs.SpecStrings[s.layout.slot(1, 5)] = "2";
        s.config.GaugeChannel = {1, 1, 0, 0, 0, 0, 0, 0};
        s.config.GaugeHigh = {8000, 8000, 0, 0, 0, 0, 0, 0};
        t.ports.boxes[1] = &classic;
        streamPorts.clock = &t.clock;
        streamPorts.boxes[1] = &stream;
        if (l.family == 3) usb = std::make_unique<UsbOnCom1>(t, std::vector<devsim::UsbRecordLine>{}, usbFaults);
        if (!l.v2) {
            s.test.CurrentTestPath = "\\V1TEST.cfg";
            DatFileV1 f;
            f.header.Product = "Zephy-log v1.1 ";
            f.header.Copyright = defaultDatCopyright(28);
            f.header.Clock1 = 1000000;
            f.header.FreqHz1 = 100;
            f.header.Channels = 1;
            f.header.EngPts = 1;
            f.channels.push_back({0});
            EXPECT_TRUE(writeDatFile(t.folder.file("V1TEST.DAT"), f));
        }
        if (l.family == 2) {
            s.channels.ChannelType[1] = "4 Cylinder,  4 Stroke";
            const int rate = 11025;
            std::string frames(static_cast<size_t>(rate * 20) * 2, '\x80');
            for (size_t i = 20; i + 3 < frames.size() / 2; i += 100)
                for (size_t k = i; k < i + 3; ++k) frames[2 * k] = '\xf0';
            wav = t.folder.file("pulses.wav");
            test::writeFile(wav, MakeWav8Stereo(frames, rate));
        }
    }
    ~LoggerOnCom1() { t.ports.boxes.clear(); }
    static devsim::LiveScript script()
    {
        devsim::LiveScript script;
        script.raw = {{1, 12000}, {2, 12000}, {3, 12000}, {4, 12000}};
        return script;
    }
    Services& services()
    {
        if (l.family == 3) return usb->services;
        return l.family == 1 || l.family == 4 ? streamServices : loggerServices;
    }
    // The PC records the takes of this logger (the classic boxes keep their own).
    bool pcTake() const { return l.family != 0; }
    // What a take has recorded.
    long recorded() const
    {
        switch (l.family) {
        case 1: case 4: return t.s.comms.StreamLineCount;
        case 2: return t.s.sound.WaveBlockNo;
        case 3: return t.s.usb.UsbSampleCount;
        default: return 0;
        }
    }
    // The sound file the EZ box plays, when the window asks for it.
    void answerSoundFile(const test::ShownDialog& d)
    {
        if (d.kind == "open" && d.title == "Play a Sound File") t.fx.dialogs.answerText(wav);
    }
    // The box is unplugged.
    void unplug()
    {
        t.ports.boxes.erase(1);
        streamPorts.boxes.erase(1);
        if (usb) usb->ports.boxes.erase(1);
    }
    // The USB box's receive event, as the serial layer delivers it.
    void receive()
    {
        if (usb && usb->ports.handler) usb->ports.handler(kCommEventReceive);
    }
};

struct TakeAcrossSettings : RealTime, ::testing::WithParamInterface<TakeLogger> {};

// A take recorded in Current Readings while the user changes settings, on
// every logger, with every command that starts the readings again or might:
// the three gauge-settings panels, a panel that asks for the restart by
// itself, a settings file opened, the update rate. A new start begins with
// an empty recording, so a take the PC records is never dropped: the user
// is asked first, and keeps recording (nothing changes) or stops (the take
// is kept as after Stop Recording, the readings end); whatever asks for the
// restart otherwise ends the readings as a stop does. The classic boxes
// keep their own recording: their readings start again as before, the box
// recording on.
TEST_P(TakeAcrossSettings, NoSettingsChangeDropsATake)
{
    const TakeLogger l = GetParam();
    const TakeCommand commands[] = {
        {"Gauge Settings, stop recording", "mnuGaugeSettings", true, MsgAnswer::Yes},
        {"Bar Gauge Settings, keep recording", "mnuBarGaugeSettings", true, MsgAnswer::No},
        {"Trace Recorder Data, stop recording", "mnuTraceData", true, MsgAnswer::Yes},
        {"a panel asking for the restart by itself", "mnuAdjustWarnings", true, MsgAnswer::OK},
        {"Open Settings", "mnuOpenSettings", false, MsgAnswer::OK},
        {"Update Rate", "mnuUpdateRate", false, MsgAnswer::OK},
    };
    const bool pcTake = l.family != 0;
    for (const TakeCommand& cmd : commands) {
        SCOPED_TRACE(std::string(l.name) + ", " + cmd.name);
        LoggerOnCom1 logger(*this, l);
        devsim::LiveBox& classic = logger.classic;
        const std::string settingsFile = folder.file("settings.txt");
        test::writeFile(settingsFile, ReadingsSettingsBytes(s));
        std::unique_ptr<UsbOnCom1>& usb = logger.usb;
        Services& sv = logger.services();
        const std::string& wav = logger.wav;

        // The dialogs on the way: the sound file, the settings file, the
        // update rate, the question.
        int questions = 0, panels = 0;
        fx.dialogs.autoOk = true;
        fx.dialogs.onShow = [&](const test::ShownDialog& d) {
            if (d.kind == "open") fx.dialogs.answerText(d.title == "Play a Sound File" ? wav : settingsFile);
            if (d.kind == "input") fx.dialogs.answerText("5");
            if (d.title == "Stop Recording?") {
                ++questions;
                fx.dialogs.answer(cmd.answer);
            }
        };
        ReadingsWindows windows;
        windows.calculatorAvailable = [](int) { return true; };
        windows.showCalculator = [&](int mode) {
            ++panels;
            if (mode == kCalcGaugeSettings || cmd.asksRestart) {
                s.flags.StopReadings = 1;
                s.flags.RestartReadings = 1;
                s.config.GaugeHigh[0] = 6000;
            }
        };

        const auto recorded = [&] { return logger.recorded(); };
        const auto recording = [&] {
            return pcTake ? s.comms.RecordingStarted == 1 && recorded() > 1 : (classic.stateByte() & 1) == 1;
        };
        QPointer<frmRealTime> w = ShowCurrentReadings(s, sv, windows, 0, nullptr);
        const double begin = clock.seconds;
        double at = begin;
        int phase = 0;
        long recordedAtCommand = 0;
        const LiveBackend* backendAtCommand = nullptr;
        bool deciding = false;
        // The take is dropped when, between the command and the user's
        // stop, the recording is cleared or its count starts again.
        std::string dropped;
        const auto decide = [&] {
            if (deciding || !w) return;
            deciding = true;
            if (pcTake && phase == 2 && dropped.empty() && (s.comms.RecordingStarted != 1 || recorded() < recordedAtCommand))
                dropped = "recording " + std::to_string(s.comms.RecordingStarted) + ", " +
                          std::to_string(recorded()) + " recorded of " + std::to_string(recordedAtCommand);
            if (clock.seconds > begin + 30) {
                // Never ended: the readings go, and the checks say why.
                s.flags.StopReadings = 1;
                w->menuItem("mnuClose")->trigger();
            } else if (phase == 0 && clock.seconds > at + 1) {
                w->Command3(0)->click();   // the take starts
                phase = 1;
                at = clock.seconds;
            } else if (phase == 1 && clock.seconds > at + 1 && recording()) {
                recordedAtCommand = recorded();
                backendAtCommand = TheLiveEngine(s).backend.get();
                phase = 2;
                at = clock.seconds;
                w->menuItem(cmd.menu)->trigger();
            } else if (phase == 2 && clock.seconds > at + 1) {
                // The take ends as the user ends it.
                phase = 3;
                if (pcTake) w->Command3(0)->click();
                else w->menuItem("mnuClose")->trigger();
            }
            deciding = false;
        };
        clock.atWait = decide;
        w->runReadings();
        for (int i = 0; l.family == 3 && w && i < 1000; ++i) {
            clock.seconds += 0.02;
            decide();
            if (usb->ports.handler) usb->ports.handler(kCommEventReceive);
            QCoreApplication::processEvents();   // the first timer of a restart
        }
        clock.atWait = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_GE(phase, 2) << "the take never recorded";

        const bool panelRestarts = cmd.asksRestart;
        const bool asked = pcTake && std::string(cmd.menu) != "mnuAdjustWarnings" && panelRestarts;
        EXPECT_EQ(questions, asked ? 1 : 0);
        EXPECT_EQ(panels, panelRestarts && !(asked && cmd.answer == MsgAnswer::No) ? 1 : 0);
        if (w) {
            ADD_FAILURE() << "the readings did not end: " << w->Label16()->text().toStdString();
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (pcTake) {
            // Kept for the download, whole.
            EXPECT_EQ(dropped, "") << "the take was dropped";
            EXPECT_EQ(s.comms.RecordingStarted, 1) << "the take was dropped";
            EXPECT_GE(recorded(), recordedAtCommand) << "the take was dropped";
            EXPECT_EQ(TheLiveEngine(s).backend.get(), backendAtCommand) << "the readings started again";
            const bool wentOn = !panelRestarts || cmd.answer == MsgAnswer::No;
            if (wentOn) {
                EXPECT_EQ(phase, 3) << "the readings ended with the command";
                EXPECT_GT(recorded(), recordedAtCommand) << "the take did not go on";
            }
            if (l.family == 3) {
                const UsbSampleTable& t = s.usb.UsbSamples;
                for (int k = 2; k <= s.usb.UsbSampleCount; ++k)
                    ASSERT_EQ((t.at(kUsbCounterRow, k) - t.at(kUsbCounterRow, k - 1) + 256) % 256, 1) << k;
            }
        } else {
            // The box records on, and the readings started again when asked.
            EXPECT_EQ(phase, 3);
            EXPECT_EQ(classic.stateByte() & 1, 1) << "the box's recording was ended";
            EXPECT_EQ(TheLiveEngine(s).backend.get() != backendAtCommand, panelRestarts);
        }
        fx.dialogs.onShow = nullptr;
        fx.dialogs.dropUnusedAnswers();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLogger, TakeAcrossSettings,
                         ::testing::ValuesIn(kEveryLogger), loggerName);

// ---- every way the readings end ------------------------------------------------------

// The ways a live screen's readings end or start again.
enum class Ending {
    WindowStop,     // Stop Recording <F2> (the PC's take ends the readings; a classic box stops recording)
    OtherWindow,    // a stop asked by another window (the main window's redraw, the download window)
    Unplugged,      // the box taken from its port
    GaugeSettings,  // Gauge Settings, Keep Options: the readings start again
    ViewChange,     // the other view option
    Close,          // Close (back / escape) or Esc
};

const char* endingName(Ending e)
{
    switch (e) {
    case Ending::WindowStop: return "Stop Recording";
    case Ending::OtherWindow: return "a stop asked by another window";
    case Ending::Unplugged: return "the box unplugged";
    case Ending::GaugeSettings: return "Gauge Settings";
    case Ending::ViewChange: return "the view changed";
    case Ending::Close: return "Close";
    }
    return "";
}

struct EveryEnding : RealTime, ::testing::WithParamInterface<TakeLogger> {};

// Each live screen, each way its readings end or start again, at a random
// moment from the window's opening on (the box's start included), with a
// take started at a random moment before it or none, the USB box's stream
// stalling now and then, and the closing frame of the Windows 7 fix on or
// off. Afterwards the window and the box agree: a window still open has
// readings running (the stream up, or the engine's loop), shows a take
// recording only while one records, and is not left with a take on a
// stream that has ended; a window gone has let go of the port and the
// stream. The readings end where they must (a stop, a stop asked by another
// window, an unplugged box, a close, a take's stop or a restart the user
// declined while a take records), and run on after a restart or a view
// change. A take the PC recorded is kept whole: a USB take holds the box's
// records in the order it counted them. ZEPHLOG_LIVE_ENDINGS sets the
// number of episodes per ending (a few by default).
TEST_P(EveryEnding, WindowAndBoxAgreeAfterEveryEndingAtAnyMoment)
{
    const TakeLogger l = GetParam();
    int episodes = 3;
    if (const char* n = std::getenv("ZEPHLOG_LIVE_ENDINGS")) episodes = std::max(1, std::atoi(n));
    std::mt19937 random(66 + l.family * 7 + (l.v2 ? 1 : 0));
    std::uniform_real_distribution<double> moment(0, 6);
    const Ending endings[] = {Ending::WindowStop, Ending::OtherWindow, Ending::Unplugged,
                              Ending::GaugeSettings, Ending::ViewChange, Ending::Close};
    for (const Ending ending : endings)
        for (int episode = 1; episode <= episodes; ++episode) {
            if (ending == Ending::Unplugged && l.family == 2) continue;   // the EZ box plays through the sound input
            devsim::UsbBoxFaults stalls;
            stalls.stallAfter = 20;
            stalls.stallSeconds = 0.4;
            stalls.stallEvery = 40;
            LoggerOnCom1 logger(*this, l, stalls);
            const bool closingFrame = random() % 3 == 0;
            s.prefs.Pref[kPrefWindows7Fix] = closingFrame ? 1 : 0;
            const bool take = random() % 4 != 0;
            const double endAt = moment(random), takeAt = take ? moment(random) * endAt / 6 : -1;
            const MsgAnswer stopRecording = random() % 2 ? MsgAnswer::Yes : MsgAnswer::No;
            SCOPED_TRACE(std::string(endingName(ending)) + ", episode " + std::to_string(episode) + ": take " +
                         (take ? "at " + std::to_string(takeAt) : std::string("none")) + ", ending at " +
                         std::to_string(endAt) + (closingFrame ? ", closing frame" : ""));
            int panels = 0;
            bool askedToStop = false;
            fx.dialogs.autoOk = true;
            fx.dialogs.onShow = [&](const test::ShownDialog& d) {
                logger.answerSoundFile(d);
                if (d.title == "Stop Recording?") {
                    askedToStop = true;
                    fx.dialogs.answer(stopRecording);
                }
                else if (d.buttons == MsgButtons::YesNo) fx.dialogs.answer(MsgAnswer::No);   // try again?
            };
            // The panel is modal: the USB box's records come while it is open.
            ReadingsWindows windows = gaugeSettingsPanel(panels, [] { return 7000; }, [&] {
                clock.seconds += 0.02;
                logger.receive();
            });
            QPointer<frmRealTime> w = ShowCurrentReadings(s, logger.services(), windows, 0, nullptr);
            const double begin = clock.seconds;
            bool taken = false, ended = false, acting = false, checked = false;
            bool recordingAtEnd = false, openAtCheck = false;
            std::string stateAtCheck;   // of a window still open
            long recordedAtEnd = 0;
            std::string disagreement;
            // The readings run (the stream is up, or the engine's loop runs).
            const auto running = [&] {
                if (l.family == 3)
                    return s.flags.UsbStreamState == 1 && logger.usb->ports.handler != nullptr &&
                           TheLiveEngine(s).comm1 && TheLiveEngine(s).comm1->portOpen();
                return w && w->engineRunning() && s.flags.StopReadings == 0;
            };
            const auto recording = [&] {
                return logger.pcTake() ? s.comms.RecordingStarted == 1 : (logger.classic.stateByte() & 1) == 1;
            };
            // The window and the box agree (a window on its way out is gone).
            const auto agree = [&]() -> std::string {
                if (!w || w->closing()) return {};
                const std::string label = w->Label16()->text().toStdString();
                if (w->endShown()) {
                    if (running()) return "the closing frame is shown while the readings run";
                    if (label == "Recording: Yes") return "the closing frame shows a take recording";
                    return {};
                }
                if (!running() && !w->engineBusy() && s.flags.RestartReadings == 0)
                    return "the window stays with no readings running (" + label + ", stop " +
                           std::to_string(s.flags.StopReadings) + ", loop " + std::to_string(w->engineRunning()) +
                           ", stream " + std::to_string(s.flags.UsbStreamState) + ")";
                if (label == "Recording: Yes" && !recording()) return "\"Recording: Yes\" while nothing records";
                return {};
            };
            const auto act = [&] {
                if (acting || !w) return;
                acting = true;
                const double now = clock.seconds - begin;
                if (take && !taken && now >= takeAt) {
                    taken = true;
                    w->Command3(0)->click();
                }
                if (!ended && now >= endAt) {
                    ended = true;
                    recordingAtEnd = logger.pcTake() && s.comms.RecordingStarted == 1;
                    recordedAtEnd = logger.recorded();
                    switch (ending) {
                    case Ending::WindowStop: w->menuItem("mnuStopRecording")->trigger(); break;
                    case Ending::OtherWindow: s.flags.StopReadings = 1; break;
                    case Ending::Unplugged: logger.unplug(); break;
                    case Ending::GaugeSettings: w->menuItem("mnuGaugeSettings")->trigger(); break;
                    case Ending::ViewChange: w->Option3D1(s.live.ReadingsViewAnalog == 1 ? 0 : 1)->click(); break;
                    case Ending::Close:
                        if (random() % 2) w->menuItem("mnuClose")->trigger();
                        else QTest::keyClick(w, Qt::Key_Escape);
                        break;
                    }
                }
                // The port search of an unplugged box takes up to a minute.
                const double settle = ending == Ending::Unplugged ? 75 : 8;
                if (ended && now > endAt + settle + 30 && w && !w->closing()) {
                    // Never ended: the readings go, and the checks say why.
                    s.flags.StopReadings = 1;
                    w->menuItem("mnuClose")->trigger();
                }
                if (ended && !checked && now >= endAt + settle) {
                    // Long enough for any ending to be carried out.
                    checked = true;
                    openAtCheck = w && !w->closing() && !w->endShown();
                    if (openAtCheck)
                        stateAtCheck = w->Label16()->text().toStdString() + ", command " +
                                       std::to_string(s.flags.LoggerCommandRequest) + ", start " +
                                       std::to_string(s.flags.StartRecordingRequest) + ", stream " +
                                       std::to_string(s.flags.UsbStreamState) + ", passes " +
                                       std::to_string(s.live.ReadingsCount);
                    disagreement = agree();
                    if (w && !w->closing()) w->menuItem("mnuClose")->trigger();
                }
                acting = false;
            };
            clock.atWait = act;
            w->runReadings();
            for (int i = 0; w && i < 6000; ++i) {
                clock.seconds += 0.02;
                act();
                logger.receive();
                QCoreApplication::processEvents();   // the first timer of a restart
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            clock.atWait = nullptr;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(disagreement, "");
            const bool mustEnd = ending == Ending::OtherWindow || ending == Ending::Unplugged ||
                                 ending == Ending::Close ||
                                 (ending == Ending::WindowStop && logger.pcTake()) ||
                                 (ending == Ending::GaugeSettings && askedToStop && stopRecording == MsgAnswer::Yes);
            if (checked) {
                EXPECT_EQ(openAtCheck, !mustEnd) << (mustEnd ? "the readings did not end: " + stateAtCheck
                                                             : std::string("the readings ended"));
            } else {
                EXPECT_TRUE(mustEnd) << "the readings ended";
            }
            if (w) {
                // Only the closing frame stays.
                EXPECT_TRUE(closingFrame && w->endShown()) << "the window stayed";
                w->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            ASSERT_TRUE(w.isNull());
            // Gone, the window has let go of everything.
            EXPECT_EQ(s.flags.UsbStreamState, 0);
            EXPECT_FALSE(LiveReadingsRun(s));
            if (logger.usb) {
                EXPECT_FALSE(logger.usb->ports.handler);
            }
            // A take the PC recorded is kept whole.
            if (recordingAtEnd) {
                EXPECT_EQ(s.comms.RecordingStarted, 1) << "the take was dropped";
                EXPECT_GE(logger.recorded(), recordedAtEnd) << "the take was dropped";
            }
            if (l.family == 3) {
                const UsbSampleTable& table = s.usb.UsbSamples;
                for (int k = 2; k <= s.usb.UsbSampleCount; ++k)
                    ASSERT_EQ((table.at(kUsbCounterRow, k) - table.at(kUsbCounterRow, k - 1) + 256) % 256, 1) << k;
            }
            // A request made while the box starts is carried out.
            if (ending != Ending::GaugeSettings) {
                EXPECT_EQ(panels, 0);
            } else if (!(askedToStop && stopRecording == MsgAnswer::No)) {
                EXPECT_EQ(panels, 1) << "the panel never opened";
            }
            fx.dialogs.onShow = nullptr;
            fx.dialogs.dropUnusedAnswers();
        }
}

INSTANTIATE_TEST_SUITE_P(EveryLogger, EveryEnding,
                         ::testing::ValuesIn(kEveryLogger), loggerName);

// The window system makes `w` active.
bool Activate(QWidget* w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Current Readings' weather window, a plain window it opens and closes.
ReadingsWindows WeatherWindow(QPointer<QWidget>& weather)
{
    ReadingsWindows windows;
    windows.showWeather = [&weather] {
        weather = new QWidget;
        weather->setAttribute(Qt::WA_DeleteOnClose);
        weather->resize(300, 200);
        weather->show();
        weather->activateWindow();
    };
    windows.closeWeather = [&weather] {
        if (weather) weather->close();
    };
    return windows;
}

// Current Readings goes when the user leaves it for another window, but
// not for the windows it opened itself: its weather window keeps it
// whatever the flags of other windows' activations say (a spec screen's
// activation clears ChildFormOpen), and so does leaving it while that
// window stays open beside it. With the weather window closed, leaving it
// for the window it was opened from ends the readings.
TEST_F(RealTime, ItsOwnWindowsKeepItOpenAWindowThereBeforeEndsIt)
{
    fx.dialogs.autoOk = true;   // the weather station on the logger's port
    QWidget opener;             // the screen Current Readings was opened from
    opener.resize(300, 200);
    opener.show();
    ASSERT_TRUE(Activate(&opener));
    QPointer<QWidget> weather;
    QPointer<frmRealTime> w = new frmRealTime(s, services, WeatherWindow(weather));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    ASSERT_TRUE(Activate(w));
    const auto stays = [&] {
        QTest::qWait(30);
        return w && !w->closing() && s.flags.StopReadings == 0;
    };

    w->menuItem("mnuWeather")->trigger();
    ASSERT_TRUE(weather);
    ASSERT_TRUE(QTest::qWaitForWindowActive(weather));
    EXPECT_TRUE(stays());
    // The opener's activation clears the flag; back to the readings, then
    // to the weather window.
    ASSERT_TRUE(Activate(&opener));
    s.ui.ChildFormOpen = 0;
    EXPECT_TRUE(stays()) << "left while its weather window stays open";
    ASSERT_TRUE(Activate(w));
    ASSERT_TRUE(Activate(weather));
    EXPECT_TRUE(stays()) << "its own weather window closed it";
    ASSERT_TRUE(Activate(w));
    ASSERT_TRUE(Activate(&opener));
    EXPECT_TRUE(stays()) << "left while its weather window stays open";

    // The weather window closed, the user leaves for the opener: it goes.
    weather->close();
    ASSERT_TRUE(Activate(w));
    ASSERT_TRUE(Activate(&opener));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w || w->closing(); }, 2000)) << "it stayed when left for good";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    delete w.data();
}

// A leaving is carried out once no command runs, and only if the user is
// away from the window for good then. The window system's changes that
// come while a command runs (the opener made active again late, before
// the user is back in Current Readings and goes on to its weather window)
// close nothing; nor does an activation of the opener before the window
// was ever active.
TEST_F(RealTime, ALeavingStandsOnlyIfTheUserIsStillAwayWhenItIsCarriedOut)
{
    fx.dialogs.autoOk = true;   // the weather station on the logger's port
    s.ui.ChildFormOpen = 0;
    QWidget opener;
    opener.resize(300, 200);
    opener.show();
    ASSERT_TRUE(Activate(&opener));
    QPointer<QWidget> weather;
    QPointer<frmRealTime> w = new frmRealTime(s, services, WeatherWindow(weather));
    w->setAttribute(Qt::WA_DeleteOnClose);
    const auto stays = [&] {
        QTest::qWait(30);
        return w && !w->closing() && s.flags.StopReadings == 0;
    };
    {
        // Shown while a command of the opener runs; the opener is made
        // active again before the window's own activation.
        StepGate::Command running(s.steps, "a command of the opener", &opener);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(Activate(&opener));
        QTest::qWait(30);
        ASSERT_TRUE(Activate(w));
        ASSERT_TRUE(Activate(&opener));
        QTest::qWait(30);
        ASSERT_TRUE(Activate(w));
        w->menuItem("mnuWeather")->trigger();
        ASSERT_TRUE(weather);
        ASSERT_TRUE(QTest::qWaitForWindowActive(weather));
        s.ui.ChildFormOpen = 0;
    }
    EXPECT_TRUE(stays()) << "closed by a leaving the user had come back from";
    ASSERT_TRUE(weather);
    EXPECT_TRUE(weather->isVisible());

    // Left for good, it still goes.
    weather->close();
    ASSERT_TRUE(Activate(w));
    ASSERT_TRUE(Activate(&opener));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w || w->closing(); }, 2000)) << "it stayed when left for good";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete w.data();
}

// The weather window opened from here on a serial logger runs its loop
// inside the readings' wait (one thread): the readings stand still until
// it returns, and the status line says they are paused meanwhile; then the
// engine's own status comes back and the readings go on.
TEST_F(RealTime, ReadingsSayTheyArePausedWhileTheWeatherLoopRuns)
{
    for (const TakeLogger& l : {kEveryLogger[0], kEveryLogger[1], kEveryLogger[2]}) {
        SCOPED_TRACE(l.name);
        LoggerOnCom1 logger(*this, l);
        fx.dialogs.autoOk = true;
        bool weatherAsked = false, weatherRan = false;
        ReadingsWindows windows;
        windows.showWeather = [&] { weatherAsked = true; };
        QPointer<frmRealTime> w = ShowCurrentReadings(s, logger.services(), windows, 0, nullptr);
        const int weatherOwner = 0;
        const double begin = clock.seconds;
        std::string before, during, after;
        long countAtStart = -1, countAtEnd = -1, countAfter = -1;
        bool acting = false;
        clock.atWait = [&] {
            if (acting || !w) return;
            acting = true;
            if (!weatherAsked && s.live.ReadingsCount >= 3) {
                w->menuItem("mnuWeather")->trigger();
            } else if (weatherAsked && !weatherRan) {
                // The weather window's loop, started inside this wait.
                weatherRan = true;
                before = w->Label6()->text().toStdString();
                s.steps.drive("weather readings", &weatherOwner, [&] {
                    countAtStart = s.live.ReadingsCount;
                    QTest::qWait(600);
                    during = w->Label6()->text().toStdString();
                    countAtEnd = s.live.ReadingsCount;
                });
            } else if (weatherRan && countAfter < 0 && s.live.ReadingsCount >= countAtEnd + 3) {
                QTest::qWait(300);
                after = w->Label6()->text().toStdString();
                countAfter = s.live.ReadingsCount;
                w->menuItem("mnuClose")->trigger();
            } else if (clock.seconds > begin + 60) {
                w->menuItem("mnuClose")->trigger();
            }
            acting = false;
        };
        w->runReadings();
        clock.atWait = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(weatherRan);
        EXPECT_EQ(countAtEnd, countAtStart) << "the readings went on inside the weather loop";
        EXPECT_EQ(during, kReadingsPaused);
        EXPECT_NE(before, kReadingsPaused);
        EXPECT_EQ(after, before) << "the engine's status did not come back";
        EXPECT_GT(countAfter, countAtEnd) << "the readings did not go on";
        if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RealTime, WeatherSensorBoxShowsItsStreamAndTheWeatherFigures)
{
    // The logger with internal weather sensors on Com 1, its own sensors as
    // the weather station: the set-up commands, then its stream in the
    // window with the correction factor of its weather readings.
    test::BoxPorts<devsim::StreamBox> boxPorts;
    boxPorts.clock = &clock;
    Services boxServices{fx.dialogs, clock, fx.processes, fx.printer, &boxPorts, &fx.drives};
    devsim::StreamBox box(devsim::StreamBox::Kind::SensorBox, {}, {});
    boxPorts.boxes[1] = &box;
    s.dat.LoggerFamily = 1;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = "3";
    s.specs.SpecStrings[s.layout.slot(1, 1)] = "3";
    s.specs.SpecStrings[s.layout.slot(1, 5)] = "2";
    for (int ch = 6; ch <= 10; ++ch) s.channels.ChannelInUse[static_cast<size_t>(ch)] = 0;
    const char* names[] = {"Barometer", "Humidity", "Air Temp"};
    for (int ch = 12; ch <= 14; ++ch) {
        s.channels.ChannelInUse[static_cast<size_t>(ch)] = 1;
        s.channels.ChannelName[static_cast<size_t>(ch)] = names[ch - 12];
    }
    s.config.GaugeChannel = {1, 1, 0, 0, 1, 0, 0, 0};
    frmRealTime w(s, boxServices, {});
    w.show();
    w.RefreshReadingsWindow();
    clock.stopAt = clock.seconds + 6;
    w.runReadings();
    ASSERT_FALSE(box.commands().empty());
    EXPECT_EQ(box.commands().back(), "RCRA");
    EXPECT_GT(s.live.ReadingsCount, 10);
    EXPECT_EQ(s.live.LiveRawValues[12], box.raw(12));
    for (int i : {19, 20, 21, 22, 23}) EXPECT_FALSE(w.Label4(i)->text().isEmpty()) << i;
    EXPECT_EQ(w.Label4(21)->text().left(2), "78");   // air temperature, F
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(test::buildFolderFile("frmRealTime-weather-box.png"))));
    ZL_READINGS_WINDOW_FITS(w, "frmRealTime, weather-sensor box with its weather figures");
}

TEST_F(RealTime, WarningsColourValuesAndTheDynoLimitHidesThePanels)
{
    s.live.ReadingsViewAnalog = 1;
    frmRealTime w(s, services, {});
    w.show();
    w.RefreshReadingsWindow();
    LiveLayout l;
    l.last = 30;
    l.analogView = true;
    l.engineRpmCaption = "Eng RPM   x";
    for (int ch = 2; ch <= 31; ++ch) l.channels.push_back({ch, ch == 6, "Oil Pres psi", "psi", false});
    w.layout(l);
    s.config.WarningLow[6] = -50;
    s.config.WarningHigh[6] = 90;
    w.showChannel(6, 40, "40.0");
    EXPECT_EQ(w.Label4(8)->text(), "40.0");
    EXPECT_EQ(w.Label4(8)->palette().color(QPalette::Window), PaletteColor(14));
    w.showChannel(6, 95, "95.0");
    EXPECT_EQ(w.Label4(8)->palette().color(QPalette::Window), PaletteColor(12));
    EXPECT_EQ(w.Dial(1)->look().ringWidth, 10);
    w.showChannel(6, 60, "60.0");
    EXPECT_EQ(w.Label4(8)->palette().color(QPalette::Window), PaletteColor(15));
    EXPECT_EQ(w.Dial(1)->look().ringWidth, 3);
    EXPECT_DOUBLE_EQ(w.Bar(1)->fraction, 0.6);

    w.showDynoLimit(DynoLimitText(8000));
    EXPECT_EQ(w.Label17()->text().toStdString(),
              "Dyno RPM of 8000 was exceeded!\nClick on 'Close' (upper left) to reset this screen.");
    EXPECT_TRUE(w.Label17()->isVisible());
    EXPECT_FALSE(w.Dial(0)->isVisible());
    EXPECT_FALSE(w.Bar(0)->isVisible());
    EXPECT_FALSE(w.Frame3D1()->isVisible());
    EXPECT_FALSE(w.Exhaust()->isVisible());
    EXPECT_TRUE(w.grab().save(QString::fromStdString(test::buildFolderFile("frmRealTime-dyno-limit.png"))));
}

} // namespace
} // namespace zl
