// The weather readings window against the simulated weather-sensor box:
// its fields and formats, one loop only, the close and its message.
#include "SimFixture.h"

#include <cstdio>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "calc/WeatherCorrection.h"
#include "comms/WeatherLink.h"
#include "comms/ui/frmWeather2.h"
#include "core/Cp1252.h"
#include "core/PrefIndex.h"
#include "core/SerialPorts.h"
#include "core/VbText.h"
#include "platform/PaletteColor.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/ClockWait.h"

namespace zl {
namespace {

// Common ground for the tests below. The constructor prepares settings, a calibration file and a
// simulated box on port 1 before any window exists. Each test may change these, then opens the
// window, queues its checks with `whenReady` and blocks in `runUntil` until the window has gone.
struct WeatherWindow : test::SimWindowTest {
    // Turns null by itself when the window is deleted, so `!w` is how the tests recognise a
    // finished close.
    QPointer<frmWeather2> w;

    WeatherWindow()
    {
        s.programFolder = home.home.path();
        s.layout = dynoEditionSpecLayout();
        // Returns a reference, so the assignments below write straight into the settings.
        auto slot = [this](int section, int n) -> std::string& { return s.specs.SpecStrings[s.layout.slot(section, n)]; };
        // The LOOP tests overwrite this same entry with "1" before they open the window.
        slot(kSpecLogger, 1) = "2";     // a serial weather box
        slot(kSpecLogger, 2) = "0";     // the logger on port 1 too
        slot(kSpecLogger, 3) = "0";
        slot(kSpecConditions, 4) = "0";
        test::writeFile(home.home.file("WethrCal.KVO"), "01/02/2026\r\n0\r\n0\r\n0\r\n");
        for (size_t k = 0; k < 3; ++k) s.weather.WeatherSlope[k] = 0.01;
        s.edition.CpuSpeedCount = 100;
        const std::string script = home.home.file("weather.txt");
        test::writeFile(script, "ra 3646 1597 427\n");   // 32.3 in Hg, 52 %, 70 F
        // The simulator has to exist before the mapping, because port 1 is pointed at the device
        // name it reports.
        home.sims.push_back(std::make_unique<test::DevSim>(
            std::vector<std::string>{"--mode", "weatherbox", "--weather-script", script, "--log", home.log(1)}));
        home.map(1, home.sims.back()->device());
    }
    // A test that timed out can leave its window open. It is closed here and events are pumped
    // until it is deleted, while the base fixture's state still exists. The limit of 100 rounds
    // keeps a window that won't close from hanging the run.
    ~WeatherWindow() override
    {
        if (w) w->closeClick();
        for (int i = 0; i < 100 && w; ++i) QApplication::processEvents();
    }
    // Qt hands out UTF-8, where the degree sign takes two bytes. After conversion it is the single
    // byte "\xb0" that the expected strings use.
    std::string text(QLabel* l) { return utf8ToCp1252(l->text().toStdString()); }
    // Runs the event loop until `done` or `seconds` pass. The window's
    // loop runs inside it, so checks on the running window go through
    // `whenReady`, called from the event loop once `ready` holds.
    void runUntil(const std::function<bool()>& done, double seconds) { test::WaitOn(clock, done, seconds); }
    // Polls `ready` every 20 ms. The timer is stopped before `then` runs, so `then` is called once
    // even if it processes events itself. Deletion is deferred because this code runs inside the
    // timer's own signal.
    void whenReady(std::function<bool()> ready, std::function<void()> then)
    {
        auto* t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [t, ready, then] {
            if (!ready()) return;
            t->stop();
            t->deleteLater();
            then();
        });
        t->start(20);
    }
};

TEST_F(WeatherWindow, ShowsTheReadingsInTheirFormatsWithOneLoop)
{
    s.weather.WeatherFromReadings = 1;
    w = ShowWeatherReadings(s, services, nullptr);
    bool checked = false;
    // The `!w` alternative ends the polling if the window closes early; the callback must then
    // return before touching it.
    whenReady([this] { return !w || w->passes() >= 2; }, [this, &checked] {
        checked = true;
        if (!w) return;
        EXPECT_TRUE(w->loopRunning());
        EXPECT_EQ(utf8ToCp1252(w->windowTitle().toStdString()), "Current Weather Readings-NMB2");
        // The box's counts through the conversion the set-up looked up.
        const auto& k = s.weather;
        // Index 0 is the barometer, 1 the humidity and 2 the temperature, the same order as the
        // counts in the script line "ra 3646 1597 427".
        const double temperature = k.WeatherOffset[2] + k.WeatherSlope[2] * 427;
        const double humidity = k.WeatherOffset[1] + k.WeatherSlope[1] * 1597;
        const double barometer = k.WeatherOffset[0] + k.WeatherSlope[0] * 3646;
        EXPECT_EQ(text(w->Label1(0)), Format(temperature, ".0") + "\xb0");
        EXPECT_EQ(text(w->Label1(1)), Format(humidity, "0") + "%");
        EXPECT_EQ(text(w->Label1(3)), Format(barometer, ".00") + " in.");
        EXPECT_EQ(text(w->Label1(4)), text(w->Label1(3)));   // at 0 feet both barometers agree
        EXPECT_EQ(text(w->Label2(5)), "* Corr. Baro. for 0 feet elevation.");
        const double dew = DewPointFromHumidity(temperature, humidity, false);
        EXPECT_EQ(text(w->Label1(2)), Format(dew, "0.0") + "\xb0");
        const WeatherResult c = CalcWeatherCorrection(WeatherInputFromStation(s, barometer, temperature, dew));
        // The label shows the reciprocal of the factor: 0.98 would read 1.020.
        EXPECT_EQ(text(w->Label1(6)), Format(1 / c.factor, "##.000"));
        EXPECT_FALSE(w->Label3()->isVisible());
        ZL_EXPECT_WINDOW_FITS(*w, "frmWeather2, readings");
        EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("frmWeather2.png"))));

        // Activating again while the loop runs starts no second loop.
        const int before = w->passes();
        s.weather.WeatherLoopState = 2;
        // The pass count is read just before and just after this call, so a pass run by the
        // activation itself would show as a difference.
        w->activate();
        EXPECT_EQ(w->passes(), before);
        s.weather.WeatherLoopState = 0;

        // Closing while the logger shares the port asks to switch back.
        dialogs.autoOk = true;
        w->Command1()->click();
    });
    // Both conditions are needed: the checks have run and the window is deleted. The two
    // expectations that follow tell which one failed on a timeout.
    runUntil([this, &checked] { return checked && !w; }, 20);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(w);
    // The window's formats on the readings of the tables.
    EXPECT_EQ(Format(1 / 0.98, "##.000"), "1.020");
    // The last digit is rounded, not cut: 45.6 with "0" gives 46, while 72.44 with ".0" gives
    // 72.4.
    EXPECT_EQ(Format(72.44, ".0"), "72.4");
    EXPECT_EQ(Format(45.6, "0"), "46");
    EXPECT_EQ(Format(29.92, ".00"), "29.92");
    // An assertion, not an expectation, so the test stops here rather than index an empty list.
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "Since the Zephlog and Weather Station are using the same Com Port, switch  back to "
                                  "the Zephlog now, if necessary.");
}

TEST_F(WeatherWindow, NoSwitchBackMessageOnceTheReadingsRestartedAndTheUncalibratedNote)
{
    // The fixture's constructor has already written this file, so it must go before the window
    // opens for the uncalibrated note to appear.
    std::remove(home.home.file("WethrCal.KVO").c_str());
    // The first test opens with 1 here and gets the message on closing; with 0 the close must
    // bring no dialog.
    s.weather.WeatherFromReadings = 0;
    w = ShowWeatherReadings(s, services, nullptr);
    bool checked = false;
    whenReady([this] { return !w || w->passes() >= 1; }, [this, &checked] {
        checked = true;
        if (!w) return;
        EXPECT_TRUE(w->Label3()->isVisible());
        ZL_EXPECT_WINDOW_FITS(*w, "frmWeather2, not calibrated");
        w->closeClick();
    });
    runUntil([this, &checked] { return checked && !w; }, 20);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(w);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WeatherWindow, DamagedPacketsShowTheValuesAsOldAndTheReadingsGoOn)
{
    // A LOOP station that turns to short packets after two good ones.
    home.sims.clear();
    // Replaces the "2" set by the constructor. The old simulator is dropped first, and port 1 is
    // then mapped to the new one.
    s.specs.SpecStrings[s.layout.slot(kSpecLogger, 1)] = "1";
    const std::string script = home.home.file("loop.txt");
    test::writeFile(script, "loop 72.4 40 29.92\n");
    home.sims.push_back(std::make_unique<test::DevSim>(std::vector<std::string>{
        "--mode", "loop", "--weather-script", script, "--short-after", "2", "--log", home.log(1)}));
    home.map(1, home.sims.back()->device());
    w = ShowWeatherReadings(s, services, nullptr);
    const std::string damaged = std::string(kWeatherDataDamaged) + "  The values shown are old.";
    // Belongs to the test body, not the outer callback, because the inner callback still reads it
    // after the outer one has returned.
    int damagedPasses = -1;
    bool checked = false;
    whenReady([&] { return !w || text(w->Label2(5)) == damaged; }, [&] {
        if (!w) return;
        // The wait that follows asks for more than one further pass: noted at 2, it goes on at 4.
        // That way at least one whole pass starts after the damage was first seen.
        damagedPasses = w->passes();
        // Still trying: a later pass finds the packets damaged again.
        whenReady([&] { return !w || w->passes() > damagedPasses + 1; }, [&] {
            checked = true;
            if (!w) return;
            EXPECT_EQ(text(w->Label2(5)), damaged);
            EXPECT_EQ(text(w->Label1(0)), "72.4\xb0");   // the last good values stay, marked old
            EXPECT_EQ(text(w->Label1(3)), "29.92 in.");
            EXPECT_EQ(w->Label1(0)->palette().color(QPalette::WindowText), PaletteColor(8));
            ZL_EXPECT_WINDOW_FITS(*w, "frmWeather2, damaged packets");
            EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("frmWeather2-damaged.png"))));
            w->closeClick();
        });
    });
    // Two waits are chained here, hence a longer limit than in the other tests.
    runUntil([&] { return checked && !w; }, 40);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(w);
    EXPECT_TRUE(dialogs.shown.empty()) << ::testing::PrintToString(dialogs.texts());
}

TEST_F(WeatherWindow, NoStationClosesTheWindow)
{
    home.sims.clear();
    test::writeFile(home.home.file(kComPortsFile), "");
    // Every port number leads to a device that doesn't exist, so the search can't succeed on any
    // of them.
    for (int n = 1; n <= kMaxComPort; ++n) home.map(n, "/nonexistent/ttyZL");
    s.specs.SpecStrings[s.layout.slot(kSpecLogger, 1)] = "1";   // the LOOP station
    dialogs.autoOk = true;
    w = ShowWeatherReadings(s, services, nullptr);
    // Nothing here asks the window to close; it has to go by itself once the search fails.
    runUntil([this] { return !w; }, 15);
    EXPECT_FALSE(w);
    ASSERT_FALSE(dialogs.texts().empty());
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the message and leaves the rest open.
    EXPECT_EQ(dialogs.texts()[0].rfind("Weather device not found on Coms 1, 2, 3", 0), 0u);
}

} // namespace
} // namespace zl
