// Current Readings with the logger boxes played by the device simulator on
// a pseudo-terminal, clicked as a person clicks it. The USB box: takes
// recorded with the window's own button while the box's stream stalls,
// clicks before the stream is up, the first layout of the gauges, the
// gauge settings, and what the download makes of each take; the last USB
// test starts and stops a take again and again while the stream stalls
// (ZEPHLOG_USB_STRESS_TAKES takes, a few by default). The logger II: its
// recording label.
#include "SimFixture.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "comms/ui/ReadingsGauges.h"
#include "comms/ui/frmComPort.h"
#include "comms/ui/frmRealTime.h"
#include "core/PrefIndex.h"
#include "core/state/UsbState.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/ClockWait.h"

namespace zl {
namespace {

// The USB box's recording (test::UsbBoxRecording): RPM periods on channels 1
// to 3, the analog channels their own number plus 100 (channel 4 counting,
// the board temperature at 25.00 degrees, the thermocouples in tenths),
// channel 28.
constexpr int kRowOf28 = 128;          // channel 28's reading in every record
constexpr int kChannel4Base = 1000;    // channel 4 counts 1000 to 1009 record by record

struct UsbReadings : test::SimWindowTest {
    std::string folder;
    QPointer<frmRealTime> window;
    ReadingsWindows windows;

    void SetUp() override
    {
        s.programFolder = home.home.path();
        s.layout = dynoEditionSpecLayout();
        s.dat.DatIsV2 = 1;
        s.dat.LoggerFamily = 3;
        loggerSlot(0) = "4";   // Zephlog III USB
        loggerSlot(2) = "0";   // Com 1
        loggerSlot(5) = "2";   // 50 records a second
        s.config.ScreenUpdatesPerSec = 10;
        s.channels.ChannelType[1] = "1 Cylinder,  2 Stroke";
        s.channels.ChannelInUse[1] = 1;
        s.channels.ChannelName[1] = "Engine RPM";
        folder = home.home.path() + "/zlgdata/My-Tests";
        std::filesystem::create_directories(folder);
        s.comms.NewTestDataPath = folder + "/NEW1.CFG";
        s.comms.SelectedTestFolder = "My-Tests";
        s.prefs.Pref[kPrefAutoEditNoise] = 0;
    }
    void TearDown() override
    {
        if (window) {
            // A window still open goes now, before the program state it
            // shows (a deferred delete would wait for the end of the tests).
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    std::string& loggerSlot(int item) { return s.specs.SpecStrings[s.layout.slot(kSpecLogger, item)]; }

    // The box on Com 1 with the extra devsim arguments.
    test::DevSim& usbBox(std::vector<std::string> extra = {})
    {
        const std::string rec = home.home.file("usb.rec");
        test::writeFile(rec, test::UsbBoxRecording());
        std::vector<std::string> args{"--mode", "usb", "--recording", rec, "--log", home.log(1)};
        args.insert(args.end(), extra.begin(), extra.end());
        home.sims.push_back(std::make_unique<test::DevSim>(args));
        EXPECT_TRUE(home.sims.back()->started());
        home.map(1, home.sims.back()->device());
        return *home.sims.back();
    }
    // The lines of the box's log that begin with `prefix`.
    int logged(const std::string& prefix)
    {
        std::ifstream in(home.log(1));
        std::string line;
        int n = 0;
        while (std::getline(in, line)) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    bool waitFor(const std::function<bool()>& done, double seconds) { return test::WaitOn(clock, done, seconds); }
    // Opens Current Readings as its menus do.
    frmRealTime& open()
    {
        window = ShowCurrentReadings(s, services, windows, 0, nullptr);
        return *window;
    }
    bool streaming() { return s.flags.UsbStreamState == 1 && s.live.ReadingsCount >= 1; }
    void clickRecord() { window->Command3(0)->click(); }
    // What Current Readings recorded, handed over as the new-test window does.
    void download()
    {
        dialogs.allowUnusedAnswers("the noise-spike question comes only with spikes");
        dialogs.autoOk = true;
        s.ui.BoxCommand = 0;
        s.comms.NoiseEditMode = 0;
        s.flags.AbortRequest = 0;
        s.comms.DownloadStarted = 0;
        ShowDownloadWindow(s, services, {}, {}, nullptr);
    }
    // The box's record counter runs on by one from column to column of
    // the take (no column made up, none out of order).
    void expectCountedColumns()
    {
        const UsbSampleTable& t = s.usb.UsbSamples;
        for (int k = 2; k <= s.usb.UsbSampleCount; ++k) {
            const long step = (t.at(kUsbCounterRow, k) - t.at(kUsbCounterRow, k - 1) + 256) % 256;
            ASSERT_EQ(step, 1) << "column " << k << " of " << s.usb.UsbSampleCount;
            ASSERT_GE(t.at(4, k), kChannel4Base) << "column " << k;
        }
    }
};

// The stream stops for 1.6 s in the middle of a take and for 3.5 s at its
// end, and the user stops the take in that silence: the test gets exactly
// the records the box delivered, of every channel in use (channel 28 too),
// with no zero sample and no gap.
TEST_F(UsbReadings, StalledTakeKeepsTheRecordsOfEveryChannelTheBoxDelivered)
{
    for (int ch = 1; ch <= 28; ++ch) s.channels.ChannelInUse[static_cast<size_t>(ch)] = 1;
    usbBox({"--usb-stall", "100:1.6:150:1.9"});
    open();
    ASSERT_TRUE(waitFor([&] { return streaming(); }, 20));
    clickRecord();
    ASSERT_TRUE(waitFor([&] { return s.comms.RecordingStarted == 1; }, 2));
    EXPECT_EQ(window->Label16()->text(), "Recording: Yes");
    // Through the first stall, into the second, past a watchdog step in it.
    ASSERT_TRUE(waitFor([&] { return logged("stall") == 2; }, 20));
    clock.Delay(1.2);
    ASSERT_TRUE(window);
    clickRecord();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 5)) << "the stop was lost";
    const int recorded = s.usb.UsbSampleCount;
    ASSERT_GT(recorded, 150);
    expectCountedColumns();

    download();
    const auto texts = dialogs.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Data Download Complete.") << ::testing::PrintToString(texts);
    const auto dat = loadDatFile(folder + "/NEW1.DAT");
    ASSERT_TRUE(dat && dat->v2);
    const DatFileV2& f = dat->v2file;
    const size_t points = static_cast<size_t>(recorded - 1);   // the first column only starts the time base
    for (int ch = 1; ch <= 3; ++ch) {
        ASSERT_EQ(f.Rpm[static_cast<size_t>(ch)].size(), points) << "channel " << ch;
        for (int16_t v : f.Rpm[static_cast<size_t>(ch)]) ASSERT_GT(v, 0) << "channel " << ch;
    }
    EXPECT_EQ(f.Rpm[1].front(), 3000);
    for (int ch = 4; ch <= 28; ++ch) {
        const std::vector<int16_t>& v = f.Analog[static_cast<size_t>(ch - 3)];
        ASSERT_EQ(v.size(), points) << "channel " << ch;
        if (ch >= 25 && ch <= 27) continue;   // the GPS and speed channels this box does not fill
        for (size_t i = 0; i < v.size(); ++i) {
            if (ch == 4) ASSERT_EQ(v[i], kChannel4Base + (v[0] - kChannel4Base + static_cast<int>(i)) % 10) << i;
            else if (ch == 13) ASSERT_EQ(v[i], 2500) << i;
            else if (ch >= 18 && ch <= 21) ASSERT_NEAR(v[i], 300 + ch, 1) << "channel " << ch;
            else if (ch == 28) ASSERT_EQ(v[i], kRowOf28) << i;
            else ASSERT_EQ(v[i], 100 + ch) << "channel " << ch << " sample " << i;
        }
    }
}

// Clicks before the stream is up: the window's button twice, or F1 then
// F2. The take ends with the second click, and a take with no record is
// not saved.
TEST_F(UsbReadings, ClicksBeforeTheStreamIsUpEndTheTakeAndNothingIsSaved)
{
    struct Clicks {
        const char* what;
        std::function<void(frmRealTime&)> first, second;
    };
    const Clicks cases[] = {
        {"F1 then F2", [](frmRealTime& w) { w.menuItem("mnuStartRecording")->trigger(); },
         [](frmRealTime& w) { w.menuItem("mnuStopRecording")->trigger(); }},
        {"the button twice", [](frmRealTime& w) { w.Command3(0)->click(); },
         [](frmRealTime& w) { w.Command3(0)->click(); }},
    };
    usbBox();
    for (const Clicks& c : cases) {
        SCOPED_TRACE(c.what);
        const int versions = logged("cmd 14");
        open();
        // The clicks come while the engine talks to the box, before the
        // stream is up.
        bool clicked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (clicked || !window || logged("cmd 14") == versions) return;
            clicked = true;
            EXPECT_EQ(s.flags.UsbStreamState, 0);
            c.first(*window);
            c.second(*window);
        });
        poll.start(10);
        ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 20)) << "recording was left running";
        ASSERT_TRUE(clicked);
        dialogs.shown.clear();
        download();
        const auto texts = dialogs.texts();
        EXPECT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
        EXPECT_TRUE(!texts.empty() && texts[0].rfind("No data was recorded in the Current Readings screen", 0) == 0)
            << ::testing::PrintToString(texts);
        for (const char* name : {"/NEW1.DAT", "/NEW1.CFG"}) {
            EXPECT_FALSE(std::filesystem::exists(folder + name)) << name;
            std::filesystem::remove(folder + name);
        }
        dialogs.autoOk = false;
    }
}

// A take recording when another window asks the readings to stop (the
// main window's redraw raises the request when the user clicks it), in a
// stall of the stream, when only the window's watchdog still runs: the
// take ends in Current Readings, which goes, and the box stops streaming.
// The take keeps what the box sent. (Every live screen and every ending,
// records flowing or not, is the property test of frmRealTimeTest.)
TEST_F(UsbReadings, AStopAskedByAnotherWindowEndsTheTakeWhereTheUserSeesIt)
{
    usbBox({"--usb-stall", "40:2.5"});
    open();
    ASSERT_TRUE(waitFor([&] { return streaming(); }, 20));
    clickRecord();
    ASSERT_TRUE(waitFor([&] { return s.comms.RecordingStarted == 1; }, 2));
    ASSERT_TRUE(waitFor([&] { return logged("stall") > 0; }, 10));
    clock.Delay(0.2);
    ASSERT_TRUE(window);
    s.flags.StopReadings = 1;   // as the main window's redraw asks
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 3))
        << "the window stayed: " << window->Label16()->text().toStdString();
    EXPECT_EQ(s.flags.UsbStreamState, 0);
    EXPECT_EQ(s.comms.RecordingStarted, 1) << "the take was dropped";
    EXPECT_GT(s.usb.UsbSampleCount, 1);
    expectCountedColumns();
}

// The first layout: the bar gauges show their slots (channels the box
// does not use, under their own names and scales, not the design captions
// "Fuel Pres 0-10" and "Oil Pres 0-100"); the recording panel stands clear
// of the dials, and the window check sees a panel laid over a dial.
TEST_F(UsbReadings, FirstLayoutShowsTheSlotsAndThePanelCoversNoDial)
{
    s.config.GaugeChannel = {};   // loads as channels 1 to 4, 0 to 6000
    s.channels.ChannelName[3] = "Drum RPM";   // the bars' channels, not in use
    s.channels.ChannelName[4] = "Water Temp";
    usbBox();
    open();
    ASSERT_TRUE(waitFor([&] { return streaming(); }, 20));
    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(window->Bar(b)->caption, b == 0 ? "Drum RPM" : "Water Temp");
        EXPECT_EQ(window->Bar(b)->lowText, "0");
        EXPECT_EQ(window->Bar(b)->highText, "6000");
    }
    EXPECT_TRUE(window->Label16()->isVisible());
    EXPECT_TRUE(window->Picture7()->isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QString::fromStdString(test::buildFolderFile("frmRealTime-usb-box.png"))));
    ZL_EXPECT_WINDOW_FITS(*window, "frmRealTime, USB box on its first layout");

    // The same panel moved over the top of the Engine RPM dial.
    QWidget* panel = window->Picture7();
    const QRect dial = window->Dial(0)->geometry();
    panel->move(dial.center().x() - panel->width() / 2, dial.top());
    const auto faults = test::WindowLayoutFaults(*window);
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [](const std::string& f) {
        return f.find("Picture7") != std::string::npos && f.find("Picture5_0") != std::string::npos;
    })) << test::LayoutReport("the panel over the dial", faults);

    // And set between the two dials, across the first one's edge: it cuts
    // off that dial's corner.
    const QRect second = window->Dial(1)->geometry();
    panel->move((dial.right() + second.left()) / 2 - panel->width() / 2, dial.top());
    const auto across = test::WindowLayoutFaults(*window);
    EXPECT_TRUE(std::any_of(across.begin(), across.end(), [](const std::string& f) {
        return f.find("Picture7") != std::string::npos && f.find("across the edge of Picture5_0") != std::string::npos;
    })) << test::LayoutReport("the panel between the dials", across);
}

// Options > Gauge Settings, Keep Options: the readings restart and the
// dials take their new scales at once, whether the menu's command comes
// between the stream's steps, inside one (from the events a step yields
// to) or while the box starts (before the stream is up).
TEST_F(UsbReadings, GaugeSettingsTakeEffectWhenTheReadingsRestart)
{
    int panels = 0;
    windows.calculatorAvailable = [](int) { return true; };
    windows.showCalculator = [&](int mode) {
        // The gauge-settings panel: it stops the readings and asks for their
        // restart when it opens; Keep Options stores the new scale.
        EXPECT_EQ(mode, 4);
        ++panels;
        s.flags.StopReadings = 1;
        s.flags.RestartReadings = 1;
        s.config.GaugeLow[0] = 1000;
        s.config.GaugeHigh[0] = 10000;
    };
    usbBox();
    enum class When { BetweenSteps, InStep, AtTheStart };
    for (const When when : {When::BetweenSteps, When::InStep, When::AtTheStart}) {
        SCOPED_TRACE(when == When::InStep ? "inside a step" : when == When::AtTheStart ? "at the start" : "between steps");
        const bool inStep = when == When::InStep;
        s.config.GaugeChannel = {1, 4, 0, 0, 0, 0, 0, 0};
        s.config.GaugeLow = {};
        s.config.GaugeHigh = {8000, 100, 0, 0, 0, 0, 0, 0};
        panels = 0;
        const int versions = logged("cmd 14");
        open();
        auto choose = [&] { window->menuItem("mnuGaugeSettings")->trigger(); };
        QTimer poll;
        if (when == When::AtTheStart) {
            // While the engine talks to the box, before the stream is up.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (panels > 0 || !window || logged("cmd 14") == versions) return;
                poll.stop();
                EXPECT_EQ(s.flags.UsbStreamState, 0);
                choose();
            });
            poll.start(10);
        }
        ASSERT_TRUE(waitFor([&] { return !window || streaming(); }, 20));
        ASSERT_TRUE(window) << "the window closed";
        if (when == When::AtTheStart) {
            ASSERT_TRUE(waitFor([&] { return panels == 1; }, 5));
        } else if (inStep) {
            EXPECT_DOUBLE_EQ(window->Dial(0)->scale().high, 8000);
            clock.atYield = [&] {
                if (panels == 0 && window && window->engineBusy() && streaming()) choose();
            };
            ASSERT_TRUE(waitFor([&] { return panels == 1; }, 5));
            clock.atYield = nullptr;
        } else {
            EXPECT_DOUBLE_EQ(window->Dial(0)->scale().high, 8000);
            choose();
        }
        EXPECT_EQ(panels, 1);
        ASSERT_TRUE(waitFor([&] { return !window || (window->Dial(0)->scale().high == 10000 && streaming()); }, 20))
            << "high end " << window->Dial(0)->scale().high;
        ASSERT_TRUE(window) << "the window closed";
        EXPECT_DOUBLE_EQ(window->Dial(0)->scale().low, 1000);
        EXPECT_EQ(window->Dial(0)->scale().labels[5], "10000");
        EXPECT_EQ(s.flags.RestartReadings, 0);
        EXPECT_TRUE(window->isVisible());
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(window.isNull());
    }
}

// Takes started and stopped again and again with the window's button
// while the stream stalls. The time-out steps of the silent link are held
// in their yields for up to 0.4 s, so that stalls end inside them (the
// box's records arrive while the step runs) and the user's stop comes
// inside one in two takes of three (the third take is a double click);
// the view is changed now and then, inside such steps too, and every
// fourth window is closed rather than stopped. Every take ends with its
// stop or close, the window goes, and each take holds its records in order.
TEST_F(UsbReadings, TakesStartedAndStoppedWhileTheStreamStalls)
{
    int takes = 3;
    if (const char* n = std::getenv("ZEPHLOG_USB_STRESS_TAKES")) takes = std::max(1, std::atoi(n));
    usbBox({"--usb-stall", "15:0.9:25:0.03"});
    std::mt19937 random(51);
    std::uniform_real_distribution<double> pause(0, 1.5), hold(0, 0.4);
    bool stopInStep = false;
    int held = 0, stopsInSteps = 0, views = 0;
    double heldUntil = 0;
    const auto changeView = [&] {
        if (!window) return;
        ++views;
        window->Option3D1(s.live.ReadingsViewAnalog == 1 ? 0 : 1)->click();
    };
    clock.atYield = [&] {
        // One hold in about every watchdog period of silence.
        const double now = clock.secondsSinceMidnight();
        if (s.usb.UsbRxTimedOut != 1 || s.flags.UsbStreamState != 1 || !window || now < heldUntil + 0.2) return;
        ++held;
        if (stopInStep) {
            stopInStep = false;
            ++stopsInSteps;
            clickRecord();
        }
        if (held % 3 == 0) changeView();
        clock.Delay(hold(random));
        heldUntil = clock.secondsSinceMidnight();
    };
    for (int take = 1; take <= takes; ++take) {
        SCOPED_TRACE("take " + std::to_string(take));
        open();
        ASSERT_TRUE(waitFor([&] { return streaming(); }, 30));
        clock.Delay(pause(random));
        clickRecord();
        if (take % 2 == 0) changeView();
        if (take % 4 == 0) {
            // Closed rather than stopped (a click: from the event loop).
            QTimer::singleShot(0, window, [&] { window->menuItem("mnuClose")->trigger(); });
        } else if (take % 3 == 0) {
            clickRecord();
        } else {
            clock.Delay(pause(random));
            // The stop, inside the next time-out step when one comes soon.
            stopInStep = true;
            waitFor([&] { return !stopInStep || window.isNull(); }, 3);
            ASSERT_TRUE(window) << "the window went before the stop";
            if (stopInStep) clickRecord();
            stopInStep = false;
        }
        ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 10)) << "recording was left running";
        EXPECT_EQ(s.flags.UsbStreamState, 0);
        expectCountedColumns();
    }
    clock.atYield = nullptr;
    EXPECT_GT(held, 0);
    std::printf("%d takes, %d time-out steps held, %d stops inside them, %d view changes\n", takes, held, stopsInSteps,
                views);
}

// The logger II: the recording label shows "Not Recording" from the start
// of the box's link, then the box's own state, and covers no dial.
struct LoggerIIReadings : test::SimWindowTest {};

TEST_F(LoggerIIReadings, RecordingLabelShowsTheBoxState)
{
    test::setUpLoggerII(s);
    s.programFolder = home.home.path();
    s.dat.DatIsV2 = 1;
    s.specs.SpecStrings[s.layout.slot(kSpecLogger, 2)] = "0";
    s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
    s.config.ScreenUpdatesPerSec = 10;
    s.ui.ChildFormOpen = 1;
    home.box(1, "logger2.rec");
    frmRealTime w(s, services, {});
    w.show();
    w.RefreshReadingsWindow();
    std::set<std::string> seen;
    std::vector<std::string> faults;
    QTimer poll;
    const double end = clock.secondsSinceMidnight() + 20;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (w.Label16()->isVisible()) seen.insert(w.Label16()->text().toStdString());
        if (seen.count("Recording: No") || clock.secondsSinceMidnight() > end) {
            if (seen.count("Recording: No")) faults = test::WindowLayoutFaults(w);
            s.flags.StopReadings = 1;
        }
    });
    poll.start(2);
    w.runReadings();
    EXPECT_TRUE(dialogs.shown.empty()) << ::testing::PrintToString(dialogs.texts());
    EXPECT_TRUE(seen.count("Not Recording")) << ::testing::PrintToString(seen);
    EXPECT_TRUE(seen.count("Recording: No")) << ::testing::PrintToString(seen);
    EXPECT_TRUE(faults.empty()) << test::LayoutReport("frmRealTime, logger II with its recording label", faults);
}

} // namespace
} // namespace zl
