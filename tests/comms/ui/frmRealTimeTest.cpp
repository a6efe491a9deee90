// The Current Readings window offscreen: the engine's demonstration
// readings moving its gauges, its dialogs, its settings files, its commands,
// the USB box's stream (a close inside its step) and the dyno RPM limit
// screen.
#include <gtest/gtest.h>

#include <algorithm>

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
#include "devsim/StreamBox.h"
#include "comms/ReadingsSettings.h"
#include "comms/ui/ReadingsGauges.h"
#include "comms/ui/frmRealTime.h"
#include "core/TextFile.h"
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

// The fake clock that raises StopReadings once `stopAt` is reached.
class StoppingClock : public test::FakeClock {
public:
    double stopAt = 1e9;
    int* stop = nullptr;
    void Delay(double s, const std::function<bool()>& until = {}) override
    {
        test::FakeClock::Delay(s, until);
        if (stop && seconds >= stopAt) *stop = 1;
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

TEST_F(RealTime, UsbBoxStreamDrivesTheWindowUntilItCloses)
{
    // The USB box on Com 1: its stream runs the window's passes from the
    // port's receive events; the analog view shows its channels.
    test::UsbPorts usbPorts;
    usbPorts.clock = &clock;
    Services usbServices{fx.dialogs, clock, fx.processes, fx.printer, &usbPorts, &fx.drives};
    std::vector<devsim::UsbRecordLine> lines(1);
    lines[0].rows = {{1, 1250}, {6, 512}, {7, 300}, {8, 320}, {9, 340}, {10, 360}};
    devsim::UsbBox box(lines, {});
    usbPorts.boxes[1] = &box;
    s.dat.LoggerFamily = 3;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = "4";
    s.specs.SpecStrings[s.layout.slot(1, 5)] = "2";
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
    test::UsbPorts usbPorts;
    usbPorts.clock = &clock;
    Services usbServices{fx.dialogs, clock, fx.processes, fx.printer, &usbPorts, &fx.drives};
    devsim::UsbBox box({}, {});
    usbPorts.boxes[1] = &box;
    s.dat.LoggerFamily = 3;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = "4";
    s.specs.SpecStrings[s.layout.slot(1, 5)] = "2";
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
