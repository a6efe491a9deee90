// The weather station link against the simulated stations on
// pseudo-terminals: the LOOP station, the Mini weather box and the
// weather-sensor box, the port search and its messages.
#include "SimFixture.h"

#include <cstdio>

#include "comms/WeatherLink.h"
#include "core/PrefIndex.h"
#include "core/StepGate.h"
#include "core/SerialPorts.h"
#include "core/VbText.h"

namespace zl {
namespace {

struct WeatherLinkSim : test::SimWindowTest {
    std::unique_ptr<SerialPort> comm1 = home.ports.create();
    WeatherLinkPorts ports;
    std::string caption;

    WeatherLinkSim()
    {
        clock.setFactor(4);   // the silent boxes are waited out four times as fast
        ports.comm1 = comm1.get();
        ports.setCaption = [this](const std::string& c) { caption = c; };
        s.programFolder = home.home.path();
        s.layout = dynoEditionSpecLayout();
        setSlot(2, "5");   // the logger on port 6
        setSlot(3, "0");
        dialogs.autoOk = true;
        s.weather.WeatherLoopState = 0;   // as the callers start a search
        mapPorts();
    }
    void setSlot(int n, const std::string& v) { s.specs.SpecStrings[s.layout.slot(kSpecLogger, n)] = v; }
    std::string slot(int n) { return s.specs.SpecStrings[s.layout.slot(kSpecLogger, n)]; }

    // A station of `mode` on port `n` with the script lines.
    void station(int n, const std::string& mode, const std::string& script, std::vector<std::string> extra = {})
    {
        const std::string path = home.home.file("weather" + std::to_string(n) + ".txt");
        test::writeFile(path, script);
        std::vector<std::string> args{"--mode", mode, "--weather-script", path, "--log", home.log(n)};
        args.insert(args.end(), extra.begin(), extra.end());
        home.sims.push_back(std::make_unique<test::DevSim>(args));
        ASSERT_TRUE(home.sims.back()->started());
        devices[n] = home.sims.back()->device();
        mapPorts();
    }
    // Every port names a device: the stations, else one that is not there
    // (never a serial line of the machine).
    std::map<int, std::string> devices;
    void mapPorts()
    {
        std::string text;
        for (int n = 1; n <= kMaxComPort; ++n)
            text += "COM" + std::to_string(n) + "=" + (devices.count(n) ? devices[n] : "/nonexistent/ttyZL") + "\n";
        test::writeFile(home.home.file(kComPortsFile), text);
    }
    // The USB weather box on port 1, sending the record given.
    void usbWeatherBox(const std::string& record)
    {
        const std::string rec = home.home.file("usbweather.txt");
        test::writeFile(rec, record);
        home.sims.push_back(std::make_unique<test::DevSim>(std::vector<std::string>{
            "--mode", "usb", "--usb-small", "--recording", rec, "--log", home.log(1)}));
        ASSERT_TRUE(home.sims.back()->started());
        devices[1] = home.sims.back()->device();
        mapPorts();
    }
    WeatherStationReading read(int mode, double elevation = 0)
    {
        WeatherStationReading r;
        r.port = last.port;
        ReadWeatherStation(s, services, ports, mode, r, elevation);
        last = r;
        return r;
    }
    WeatherStationReading last;
    // The "LOOP" commands the station on port n received.
    int loopsAsked(int n)
    {
        int loops = 0;
        const auto rx = home.received(n);
        for (size_t i = 0; i + 3 < rx.size(); ++i) loops += rx[i] == 'L' && rx[i + 1] == 'O' && rx[i + 2] == 'O';
        return loops;
    }
};

TEST_F(WeatherLinkSim, LoopStationReadsAndAReadingOutOfRangeIsReadAgain)
{
    s.weather.WeatherKind = 0;
    station(1, "loop", "loop 72.4 40 29.92\nloop 72.4 40 9.5\nloop 72.4 40 29.92\n", {"--bad-crc", "1"});
    const auto r = read(0, 1000);
    ASSERT_EQ(r.failed, 0);
    EXPECT_EQ(r.port, 1);
    EXPECT_NEAR(r.temperature, 72.4, 1e-9);
    EXPECT_EQ(r.humidity, 40);
    EXPECT_NEAR(r.barometer, 29.92, 1e-9);
    EXPECT_GT(r.correctedBarometer, r.barometer);
    EXPECT_GT(r.dewPoint, 40);
    EXPECT_LT(r.dewPoint, 50);
    EXPECT_EQ(s.weather.WeatherPortOpen, 1);
    EXPECT_TRUE(dialogs.shown.empty());
    // Three packets were asked for: a bad CRC, the 9.5 and the good one.
    EXPECT_EQ(loopsAsked(1), 3);
    EXPECT_EQ(read(1).failed, 0);
}

TEST_F(WeatherLinkSim, DamagedOrShortLoopPacketsAreReportedAfterThreeInARow)
{
    s.weather.WeatherKind = 0;
    // Only damaged packets: the station is there, and each call says so
    // after the third in a row, on its port, without a message.
    station(1, "loop", "", {"--bad-crc", "1000"});
    auto r = read(0);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(r.damaged, 1);
    EXPECT_EQ(r.port, 1);
    EXPECT_EQ(loopsAsked(1), 3);
    r = read(1);
    EXPECT_EQ(r.damaged, 1);
    EXPECT_EQ(loopsAsked(1), 6);
    EXPECT_TRUE(dialogs.shown.empty());

    // Good readings, then short replies: the values of the call stay the
    // ones it had, and the next good packet is read again.
    home.sims.clear();
    std::remove(home.log(1).c_str());
    station(1, "loop", "loop 72.4 40 29.92\nloop 80.1 45 30.01\n", {"--short-after", "1"});
    r = read(0);
    ASSERT_EQ(r.failed, 0);
    EXPECT_EQ(r.damaged, 0);
    // A call that finds the packets damaged leaves the values it had.
    WeatherStationReading again = r;
    ReadWeatherStation(s, services, ports, 1, again, 0);
    EXPECT_EQ(again.damaged, 1);
    EXPECT_NEAR(again.temperature, 72.4, 1e-9);
    EXPECT_EQ(loopsAsked(1), 4);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WeatherLinkSim, SearchSkipsTheLoggersPortAndUpdatesTheSpecs)
{
    s.weather.WeatherKind = 0;
    setSlot(2, "1");   // the logger on port 2: the search tries 1, 3
    station(2, "loop", "");   // a station on the logger's port is not looked at
    station(3, "loop", "");
    const auto r = read(0);
    ASSERT_EQ(r.failed, 0);
    EXPECT_EQ(r.port, 3);
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "Weather Station found on Com Port 3, not Com Port 1 as shown in the Zephlog specs.  "
                                  "Your Zephlog Specs will be updated to show this Com Port for the Weather Station.");
    EXPECT_EQ(slot(3), " 2");
    EXPECT_TRUE(home.received(2).empty());
}

TEST_F(WeatherLinkSim, FoundOnPortFourTellsNothingAndNoStationNamesThePortsTried)
{
    s.weather.WeatherKind = 0;
    station(4, "loop", "");
    EXPECT_EQ(read(0).port, 4);
    EXPECT_TRUE(dialogs.shown.empty());

    s.weather.WeatherPortOpen = 0;
    home.sims.clear();
    devices.clear();
    mapPorts();
    setSlot(3, "25");   // outside the ports: the search starts at port 1
    setSlot(2, "1");
    const auto none = read(0);
    EXPECT_EQ(none.failed, 1);
    ASSERT_FALSE(dialogs.texts().empty());
    EXPECT_EQ(dialogs.texts().back(), "Weather device not found on Coms 1, 3, 4, 5, 6, 7, 8, 9, 10, 11");
}

TEST_F(WeatherLinkSim, MiniBoxTakesTheCalibrationAndRefusesImpossibleReadings)
{
    s.weather.WeatherKind = 1;
    s.calc.WeatherCalOffsets = {14, 0, 0};
    station(1, "mini", "mini 1500 600 0 2048\nmini 1500 600 0 100\n");
    const auto r = read(0);
    ASSERT_EQ(r.failed, 0);
    EXPECT_EQ(caption, "Current Weather Readings-NMB1");
    EXPECT_NEAR(r.barometer, 30.04, 0.005);
    EXPECT_EQ(s.weather.WeatherBoxText, 0);
    // The next counts give a barometer of 14 + 2 x (-0.5) - 15: read three times, then told.
    const auto bad = read(1);
    EXPECT_EQ(bad.failed, 1);
    ASSERT_FALSE(dialogs.texts().empty());
    EXPECT_EQ(dialogs.texts().back().rfind("The weather box reads an impossible barometer -", 0), 0u);
}

TEST_F(WeatherLinkSim, SensorBoxSetsUpAndReadsTheCountsAroundAPromptByte)
{
    s.weather.WeatherKind = 1;
    // The barometer count's low byte is 62 (">", the first character of
    // the box's prompt).
    station(1, "weatherbox", "ra 3646 1597 427\n", {"--unknown", "1", "--wrong-echo", "1"});
    const auto r = read(0);
    ASSERT_EQ(r.failed, 0);
    EXPECT_EQ(caption, "Current Weather Readings-NMB2");
    EXPECT_EQ(s.weather.WeatherBoxText, 1);
    // The counts through the conversion the set-up looked up: about 32.3 in
    // Hg, 52 % and 70 F.
    const auto& w = s.weather;
    EXPECT_NEAR(r.barometer, w.WeatherOffset[0] + w.WeatherSlope[0] * 3646, 1e-9);
    EXPECT_NEAR(r.humidity, w.WeatherOffset[1] + w.WeatherSlope[1] * 1597, 1e-9);
    EXPECT_NEAR(r.temperature, w.WeatherOffset[2] + w.WeatherSlope[2] * 427, 1e-9);
    EXPECT_NEAR(r.temperature, 70, 0.1);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WeatherLinkSim, SensorBoxReadsInMetricUnitsAndChecksThemAsSuch)
{
    s.prefs.Pref[kPrefMetric] = 1;
    s.weather.WeatherKind = 1;
    station(1, "weatherbox", "ra 3646 1597 427\nra 8254 4500 7244\n");
    const auto r = read(0);
    ASSERT_EQ(r.failed, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    // The same counts as in inches and F: about 1094 mBar and 21 C.
    EXPECT_NEAR(r.barometer, 32.3 * 33.864, 2);
    EXPECT_NEAR(r.temperature, (70 - 32) / 1.8, 0.1);
    EXPECT_NEAR(r.humidity, 52, 1);
    // 69.23 in Hg in millibars is as impossible.
    const auto bad = read(1);
    EXPECT_EQ(bad.failed, 1);
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0].rfind("The weather box reads an impossible barometer 69.2", 0), 0u);
}

TEST_F(WeatherLinkSim, SensorBoxImpossibleReadingsAreRefusedAsTheMiniBoxs)
{
    s.weather.WeatherKind = 1;
    // Counts that read 69.23 in Hg, 218 % and 837 F (the box's prompt "> "
    // inside the barometer's bytes): read three times, then told, never used.
    station(1, "weatherbox", "ra 8254 4500 7244\n");
    const auto r = read(0);
    EXPECT_EQ(r.failed, 1);
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "The weather box reads an impossible barometer 69.23.  Check the weather box and "
                                  "its connections, then read the weather again.");
    const auto rx = home.received(1);
    int asked = 0;
    for (size_t i = 0; i + 2 < rx.size(); ++i) asked += rx[i] == 'R' && rx[i + 1] == 'A' && rx[i + 2] == '\r';
    EXPECT_EQ(asked, 3);
}

TEST_F(WeatherLinkSim, SilentSensorBoxAsksTryAgainAndNoEndsTheSearch)
{
    s.weather.WeatherKind = 1;
    station(1, "weatherbox", "", {"--silent"});
    s.comms.ShowDemoReadings = 1;   // every reply wait times out at once
    dialogs.answer(MsgAnswer::No);
    const auto r = read(0);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(s.flags.AbortRequest, 1);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().title, "Try Again?");
    EXPECT_EQ(dialogs.shown.back().text, std::string(kWeatherSensorBoxNotResponding) + "\r\rDo you want to try again?");
}

TEST_F(WeatherLinkSim, UsbWeatherBoxSwitchesItsFanOnAndReadsOneRecord)
{
    s.weather.WeatherKind = 2;
    usbWeatherBox("13=7244 15=2992 16=4560\n");
    const auto r = read(0);
    ASSERT_EQ(r.failed, 0);
    const auto& w = s.weather;
    EXPECT_DOUBLE_EQ(r.barometer, w.WeatherOffset[0] + w.WeatherSlope[0] * 2992);
    EXPECT_DOUBLE_EQ(r.humidity, w.WeatherOffset[1] + w.WeatherSlope[1] * 4560);
    EXPECT_DOUBLE_EQ(r.temperature, w.WeatherOffset[2] + w.WeatherSlope[2] * 7244);
    EXPECT_EQ(s.usb.UsbWeatherFound, 1);
    EXPECT_EQ(s.usb.UsbComPort, 1);
    EXPECT_EQ(r.averageFull, 0);
    const std::string log = test::readFile(home.log(1));
    EXPECT_NE(log.find("cmd 9 255 255 0 0"), std::string::npos) << log;
    EXPECT_NE(log.find("cmd 16"), std::string::npos) << log;
}

// The weather window of Current Readings reads the USB weather box between
// the passes of a USB logger's take. Both boxes' records go through the one
// record table: the reading borrows it and leaves the take as it was (its
// records, its count, the logger's sub-model and stream flags), so the take
// neither starts again nor gets the weather box's record among its own.
TEST_F(WeatherLinkSim, UsbWeatherBoxBesideAUsbTakeLeavesTheTakeWhole)
{
    s.weather.WeatherKind = 2;
    usbWeatherBox("13=7244 15=2992 16=4560\n");

    // The logger's take so far: 40 records of the big box, streaming.
    s.dat.LoggerFamily = 3;
    s.dat.LoggerSubModel = 0;
    for (int k = 1; k <= 40; ++k) {
        s.usb.UsbSamples.set(kUsbCounterRow, k, (k + 250) % 256);
        s.usb.UsbSamples.set(1, k, 2000 + 10 * k);
        s.usb.UsbSamples.set(15, k, 3000 - k);
    }
    s.usb.UsbSampleCount = 40;
    s.comms.RecordingStarted = 1;
    s.flags.UsbStreamState = 1;
    s.live.UsbCommsShown = 1;
    const UsbSampleTable take = s.usb.UsbSamples;

    const int weatherWindow = 0;
    WeatherStationReading r;
    {
        StepGate::Step step(s.steps, "weather station reading", &weatherWindow);
        r = read(0);
    }
    ASSERT_EQ(r.failed, 0);
    const auto& w = s.weather;
    EXPECT_DOUBLE_EQ(r.barometer, w.WeatherOffset[0] + w.WeatherSlope[0] * 2992);
    EXPECT_DOUBLE_EQ(r.temperature, w.WeatherOffset[2] + w.WeatherSlope[2] * 7244);

    EXPECT_EQ(s.usb.UsbSampleCount, 40);
    ASSERT_EQ(s.usb.UsbSamples.columnCount(), take.columnCount());
    for (int k = 0; k < take.columnCount(); ++k)
        for (int row = 1; row <= kUsbRows; ++row)
            ASSERT_EQ(s.usb.UsbSamples.at(row, k), take.at(row, k)) << "record " << k << ", row " << row;
    EXPECT_EQ(s.dat.LoggerSubModel, 0);
    EXPECT_EQ(s.comms.RecordingStarted, 1);
    EXPECT_EQ(s.flags.UsbStreamState, 1);
    EXPECT_EQ(s.live.UsbCommsShown, 1);
    EXPECT_EQ(s.live.UsbEventsHeld, 0);
}

TEST_F(WeatherLinkSim, SilentUsbWeatherBoxFailsTheReadAfterItsWait)
{
    s.weather.WeatherKind = 2;
    s.usb.UsbBoxIdentified = 1;   // the fan is on already
    home.sims.push_back(std::make_unique<test::DevSim>(
        std::vector<std::string>{"--mode", "usb", "--usb-small", "--silent", "--log", home.log(1)}));
    ASSERT_TRUE(home.sims.back()->started());
    devices[1] = home.sims.back()->device();
    mapPorts();
    EXPECT_EQ(read(0).failed, 1);
}

} // namespace
} // namespace zl
