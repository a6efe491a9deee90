// The USB logger box against the simulated box in memory: the service
// commands byte for byte (a silent box, firmware 1.06, the calibration
// modes, the fan at exit), the stream driving the engine every
// UsbPacketsPerUpdate + 1 frames, the watchdog's lost link (and a stop
// asked inside its step), the stuck clearing loop, the single-record
// calibration read, and a recording taken into the sample table and
// converted.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "comms/CalibrationRead.h"
#include "comms/LiveEngine.h"
#include "comms/RecordedData.h"
#include "comms/UsbBox.h"
#include "comms/UsbFrame.h"
#include "comms/UsbLive.h"
#include "core/DatHeader.h"
#include "devsim/UsbBox.h"
#include "LiveFixture.h"
#include "UsbFixture.h"

namespace zl {
namespace usblive_test {

using test::UsbDisplay;
using test::UsbPorts;

struct UsbLive : ::testing::Test {
    test::FakeServices fx;
    UsbPorts ports;
    Services services{fx.dialogs, fx.clock, fx.processes, fx.printer, &ports, &fx.drives};
    ProgramState s;
    UsbDisplay display;
    LiveWindows windows;
    std::array<int16_t, 5> divisors{};
    std::unique_ptr<devsim::UsbBox> box;

    UsbLive()
    {
        ports.clock = &fx.clock;
        test::setUpLiveState(s, true);
        s.dat.LoggerFamily = 3;
        s.specs.SpecStrings[s.layout.slot(1, 0)] = "4";
        s.specs.SpecStrings[s.layout.slot(1, 2)] = "4";   // Com 5
        s.specs.SpecStrings[s.layout.slot(1, 5)] = "2";   // 50 per second
        s.channels.ChannelType[1] = "1 Cylinder,  2 Stroke";
        windows.display = &display;
        display.stopAfter = 1000000;
    }
    devsim::UsbBox& boxOn(int port, devsim::UsbBoxFaults f = {}, std::vector<devsim::UsbRecordLine> records = {})
    {
        box = std::make_unique<devsim::UsbBox>(std::move(records), std::move(f));
        ports.boxes[port] = box.get();
        return *box;
    }
    std::vector<std::string> commands() const { return box->commands(); }
    bool sentCommand(const std::string& prefix) const
    {
        const auto c = box->commands();
        return std::any_of(c.begin(), c.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    // The receive events of `seconds` of stream, one per 20 ms.
    void streamFor(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.02) {
            fx.clock.seconds += 0.02;
            if (ports.handler) ports.handler(kCommEventReceive);
        }
    }
    // A take of about a second of `lines` on the box at Com 5, recorded from
    // the live display and converted as the download does (50 a second).
    RecordedDataResult recordAndConvert(std::vector<devsim::UsbRecordLine> lines)
    {
        s.flags.StopReadings = 0;
        s.flags.UsbStreamState = 0;
        s.comms.RecordingStarted = 0;
        boxOn(5, {}, std::move(lines));
        s.channels.ChannelInUse[4] = 1;
        ReadCurrentValues(s, services, windows, divisors, kLiveModeScreen, 0);
        EXPECT_EQ(s.flags.UsbStreamState, 1);
        streamFor(0.2);
        s.flags.StartRecordingRequest = 1;
        streamFor(1.0);
        EXPECT_EQ(s.comms.RecordingStarted, 1);
        s.flags.StopReadings = 1;
        ports.handler(kCommEventReceive);
        RecordedDataInput in;
        in.channelMask = s.live.ChannelMask;
        in.rpmClockRate = s.usb.RpmClockRate;
        in.sampleRate = 50;
        return ConvertSampleTable(s.usb.UsbSamples, s.usb.UsbSampleCount, in);
    }
};

TEST_F(UsbLive, ServiceCommandsOfASilentBoxAndOfFirmware106)
{
    boxOn(5, {.version = ""});
    UsbReceiver rx;
    auto port = ports.create();
    SetUsbPortSettings(*port, 5);
    port->setPortOpen(true);
    EXPECT_DOUBLE_EQ(ConfigureUSBBox(s, services, *port, rx, 0), 1.03);
    ASSERT_FALSE(ports.sent.empty()) << port->fault();
    const auto c = commands();
    EXPECT_EQ(std::count(c.begin(), c.end(), "cmd 14"), 5);
    EXPECT_TRUE(sentCommand("cmd 12 255"));
    EXPECT_FALSE(sentCommand("cmd 17"));
    EXPECT_FALSE(sentCommand("cmd 18"));
    EXPECT_EQ(s.usb.UsbBoxIdentified, 1);

    boxOn(5, {.version = "1.06"});
    s.prefs.Pref[40] = 250;
    s.prefs.Pref[39] = 1;
    EXPECT_NEAR(ConfigureUSBBox(s, services, *port, rx, 0), 1.06, 1e-9);
    EXPECT_EQ(commands(), (std::vector<std::string>{"cmd 14", "cmd 12 171", "cmd 17 1 1 1", "cmd 18 0 0 0"}));

    // The calibrations: read (the box reports the configuration it was sent) and load.
    fx.dialogs.autoOk = true;
    ConfigureUSBBox(s, services, *port, rx, 25);
    ASSERT_FALSE(fx.dialogs.shown.empty());
    const std::string shown = fx.dialogs.shown.back().text;
    EXPECT_EQ(shown.rfind("TC # 1     -.0339   .008480    4    4721\r\rTC # 2  ", 0), 0u) << shown;
    EXPECT_NE(shown.find("Firmware Version # 1.06\rRPM Config =  171"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 17), "RPM Config =  171");
    EXPECT_EQ(s.flags.StopReadings, 1);
    s.flags.StopReadings = 0;
    boxOn(5, {.version = "1.06"});
    ConfigureUSBBox(s, services, *port, rx, 26);
    EXPECT_EQ(fx.dialogs.shown.back().text, "4 Thermocouple calibrations loaded.");
    const auto loaded = commands();
    EXPECT_EQ(std::count_if(loaded.begin(), loaded.end(), [](const std::string& l) { return l.rfind("cmd 3 ", 0) == 0; }),
              5);
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "cmd 19"), 4);
}

TEST_F(UsbLive, FanIsSwitchedOffAtExitOnlyWithAPort)
{
    boxOn(3);
    s.usb.UsbComPort = 0;
    EXPECT_FALSE(CloseUSBBox(s, services));
    EXPECT_TRUE(ports.sent.empty());
    s.usb.UsbComPort = 3;
    EXPECT_TRUE(CloseUSBBox(s, services));
    EXPECT_EQ(ports.sent, BuildUSBPacket(9, {0, 0, 255, 255}));
    EXPECT_EQ(ports.sent.substr(0, 7), std::string("\x7E\x09\x04\x00\x00\xFF\xFF", 7));
    EXPECT_EQ(commands(), std::vector<std::string>{"cmd 9 0 0 255 255"});
}

TEST_F(UsbLive, StreamRunsTheEngineEveryFifthFrameAndTheWatchdogReportsSilence)
{
    boxOn(5);
    ReadCurrentValues(s, services, windows, divisors, kLiveModeScreen, 0);
    ASSERT_EQ(s.flags.UsbStreamState, 1);
    EXPECT_TRUE(sentCommand("cmd 10 2"));
    EXPECT_EQ(s.live.UsbPacketsPerUpdate, 4);
    // The gauge quantities after the 27 channels, named for the readings;
    // the test's own channel 28 keeps the name it has.
    EXPECT_EQ(s.live.LiveChannelNames[28], "HorsePower");
    EXPECT_EQ(s.channels.ChannelName[28], "");
    EXPECT_EQ(display.watchdogMs, kUsbWatchdogMs);
    ASSERT_TRUE(ports.handler);
    const int before = box->recordsSent();
    streamFor(1.0);
    const int received = box->recordsSent() - before;
    EXPECT_GE(received, 48);   // 50 a second, and what piled up while the start waited
    EXPECT_LE(received, 62);
    EXPECT_EQ(static_cast<int>(display.passes.size()), received / 5);
    ASSERT_FALSE(display.passes.empty());
    EXPECT_GT(display.passes.back().at(1), 0);
    EXPECT_NE(std::find(display.statuses.begin(), display.statuses.end(),
                        "USB Communications Established, Com Port # 5"),
              display.statuses.end());

    // Silence: every third watchdog tick runs a time-out step.
    box->receive(BuildUSBPacket(10, {0}), fx.clock.secondsSinceMidnight());
    const size_t passesBefore = display.passes.size();
    for (int i = 0; i < 3; ++i) display.tick();
    EXPECT_EQ(display.passes.size(), passesBefore + 1);
    EXPECT_EQ(display.statuses.back(), "No USB Communications, Com Port # 5");
    EXPECT_EQ(display.passes.back().at(1), 0);

    // Stopping: the next event closes the port and the stream ends.
    s.flags.StopReadings = 1;
    ports.handler(kCommEventReceive);
    EXPECT_EQ(s.flags.UsbStreamState, 0);
}

// A sampling rate the box does not offer (none chosen, as an older test or
// the master specs may hold): the message, the logger item and the screen's
// list set to 50 a second, and the stream at 50. The test is saved nowhere:
// the correction stays in memory until the user keeps specs.
TEST_F(UsbLive, AnOfferedRateIsSetInMemoryAndNothingIsSaved)
{
    for (const char* rate : {"-1", "", "7"}) {
        SCOPED_TRACE(rate);
        boxOn(5);
        s.flags.StopReadings = 0;
        s.flags.UsbStreamState = 0;
        s.specs.SpecStrings[s.layout.slot(1, 5)] = rate;
        int saves = 0, listEntry = -1;
        windows.saveCurrentTest = [&] { ++saves; };
        windows.setLoggerSampleRateChoice = [&](int entry) { listEntry = entry; };
        fx.dialogs.shown.clear();
        fx.dialogs.answer(MsgAnswer::OK);
        ReadCurrentValues(s, services, windows, divisors, kLiveModeScreen, 0);
        ASSERT_EQ(s.flags.UsbStreamState, 1);
        ASSERT_EQ(fx.dialogs.shown.size(), 1u);
        EXPECT_EQ(fx.dialogs.shown.front().text,
                  "Highest Sampling Frequency for Zephlog USB is limited to 50 and will be changed accordingly.");
        EXPECT_EQ(s.specs.SpecStrings[s.layout.slot(1, 5)], "2");
        EXPECT_EQ(listEntry, 2);
        EXPECT_EQ(s.live.SampleRate, 50);
        EXPECT_TRUE(sentCommand("cmd 10 2"));
        streamFor(1.0);
        s.flags.StopReadings = 1;
        ports.handler(kCommEventReceive);
        EXPECT_EQ(s.flags.UsbStreamState, 0);
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(s.test.TestChanged, 0);
    }
}

// The box falls silent while a take records; in the watchdog's time-out
// step the user asks to stop and the box's data come back (receive events
// inside the step's yields). The stream ends once, after the step that
// holds the window; the window hears nothing after it was told; the take
// keeps every record the box delivered, in order, and no made-up one.
TEST_F(UsbLive, AStopAskedInsideAWatchdogStepEndsTheStreamAfterThatStep)
{
    struct Watch : UsbDisplay {
        int afterEnd = 0;
        void showChannel(int ch, double v, const std::string& t) override
        {
            afterEnd += ended.empty() ? 0 : 1;
            UsbDisplay::showChannel(ch, v, t);
        }
        bool endPass(double now) override
        {
            afterEnd += ended.empty() ? 0 : 1;
            return UsbDisplay::endPass(now);
        }
        void setStatus(const std::string& t) override
        {
            afterEnd += ended.empty() ? 0 : 1;
            UsbDisplay::setStatus(t);
        }
    } watch;
    watch.stopAfter = 1000000;
    windows.display = &watch;
    std::vector<devsim::UsbRecordLine> lines(1);
    lines[0].rows = {{1, 1250}, {4, 512}};
    boxOn(5, {}, lines);
    s.channels.ChannelInUse[4] = 1;
    ReadCurrentValues(s, services, windows, divisors, kLiveModeScreen, 0);
    ASSERT_EQ(s.flags.UsbStreamState, 1);
    s.flags.StartRecordingRequest = 1;
    streamFor(0.5);
    ASSERT_EQ(s.comms.RecordingStarted, 1);
    const int before = s.usb.UsbSampleCount;
    ASSERT_GT(before, 10);
    fx.clock.seconds += 1.0;   // the silence
    fx.clock.atYield = [&] {
        s.flags.LoggerCommandRequest = 1;
        for (int i = 0; i < 3 && ports.handler; ++i) {
            fx.clock.seconds += 0.1;
            ports.handler(kCommEventReceive);
        }
    };
    for (int i = 0; i < kUsbWatchdogTicks; ++i) watch.tick();
    EXPECT_EQ(s.flags.UsbStreamState, 0);
    EXPECT_EQ(watch.ended.size(), 1u);
    EXPECT_EQ(watch.afterEnd, 0);
    ASSERT_GE(s.usb.UsbSampleCount, before);
    for (int k = 2; k <= s.usb.UsbSampleCount; ++k) {
        const auto& t = s.usb.UsbSamples;
        const long step = (t.at(kUsbCounterRow, k) - t.at(kUsbCounterRow, k - 1) + 256) % 256;
        ASSERT_EQ(step, 1) << "column " << k;
        ASSERT_EQ(s.usb.UsbSamples.at(4, k), 512) << "column " << k;
    }
}

TEST_F(UsbLive, RecordingFillsTheTableThatTheDownloadConverts)
{
    std::vector<devsim::UsbRecordLine> lines(6);
    for (size_t i = 0; i < lines.size(); ++i) {
        // 20 ms a record at 50 a second; the jump of 3 took three records' time.
        const long ms = 20 * static_cast<long>(i) + (i >= 3 ? 40 : 0);
        lines[i].rows = {{1, 1250}, {4, 100 + static_cast<long>(i)}, {kUsbTimerRow, 1 + ms}};
        lines[i].step = i == 3 ? 3 : 1;
    }
    const RecordedDataResult r = recordAndConvert(std::move(lines));
    const int recorded = s.usb.UsbSampleCount;
    ASSERT_GT(recorded, 30);
    ASSERT_TRUE(r.ok);
    const auto h = readDatHeader2(r.fileBytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Product, "Zephy-log v23.1");
    EXPECT_EQ(h->Rpm.Freq[1], 640000);
    // Every recorded column after the first, the one after a jump of 3 three times.
    long expected = 0, jumps = 0;
    for (int k = 2; k <= recorded; ++k) {
        long step = s.usb.UsbSamples.at(kUsbCounterRow, k) - s.usb.UsbSamples.at(kUsbCounterRow, k - 1);
        if (step < 0) step += 256;
        expected += step;
        jumps += step > 1 ? 1 : 0;
    }
    EXPECT_EQ(h->Analog.Pts[1], expected);
    EXPECT_GT(expected, recorded - 1);   // the jumps of 3 added samples
    // Each gap filled is counted in the one message.
    EXPECT_EQ(r.gapsFilled, jumps);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "This recording has " + std::to_string(jumps) +
                                 " gaps where the box's records do not follow on: in all of them the value that ends "
                                 "the gap is repeated for the samples missed.");
}

// A box whose record counter jumps while its millisecond timer says one
// sample's time went by, or jumps where the take carries no timer at all
// (the time of the gap is not known): the converted take holds one sample a
// record, never the jump's worth of made-up ones, and the gaps, capped by
// the timer or closed, are counted in one message.
TEST_F(UsbLive, ACounterThatJumpsWithinOneSamplesTimeAddsNoSamples)
{
    // 4096 records of 16 ms stepping 8: the box's 16-bit timer comes round with the lines.
    std::vector<devsim::UsbRecordLine> timed(4096);
    for (size_t i = 0; i < timed.size(); ++i) {
        timed[i].rows = {{1, 1250}, {4, 100}, {kUsbTimerRow, static_cast<long>(16 * i)}};
        timed[i].step = 8;
    }
    // The recording line "1=1250 4=100 step=255": no row 32.
    std::vector<devsim::UsbRecordLine> untimed(1);
    untimed[0].rows = {{1, 1250}, {4, 100}};
    untimed[0].step = 255;
    for (const bool hasTimer : {true, false}) {
        SCOPED_TRACE(hasTimer ? "timed, stepping 8" : "no timer, stepping 255");
        const RecordedDataResult r = recordAndConvert(hasTimer ? timed : untimed);
        const int recorded = s.usb.UsbSampleCount;
        ASSERT_GT(recorded, 30);
        ASSERT_TRUE(r.ok);
        const auto h = readDatHeader2(r.fileBytes);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->Rpm.Pts[1], recorded - 1);
        EXPECT_EQ(h->Analog.Pts[1], recorded - 1);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_NE(r.messages[0].find(std::to_string(recorded - 1) + " gaps"), std::string::npos) << r.messages[0];
        EXPECT_NE(r.messages[0].find("not made up"), std::string::npos) << r.messages[0];
    }
}

// A take that reaches the most a test holds stops there as the Stop
// command stops it, says so once, and is kept whole: its conversion is cut
// nowhere. (The bound is lowered to keep the take small.)
TEST_F(UsbLive, ARecordingStopsAtItsBoundAndSaysSo)
{
    s.comms.TakeSampleLimit = 40;
    std::vector<devsim::UsbRecordLine> lines(1);
    lines[0].rows = {{1, 1250}, {4, 100}};
    fx.dialogs.autoOk = true;
    const RecordedDataResult r = [&] {
        boxOn(5, {}, lines);
        s.channels.ChannelInUse[4] = 1;
        ReadCurrentValues(s, services, windows, divisors, kLiveModeScreen, 0);
        s.flags.StartRecordingRequest = 1;
        streamFor(3.0);   // 150 records
        RecordedDataInput in;
        in.channelMask = s.live.ChannelMask;
        in.sampleRate = 50;
        return ConvertSampleTable(s.usb.UsbSamples, s.usb.UsbSampleCount, in);
    }();
    EXPECT_EQ(s.usb.UsbSampleCount, 41);
    EXPECT_EQ(s.flags.StopReadings, 1);
    EXPECT_EQ(s.flags.UsbStreamState, 0);
    EXPECT_EQ(s.comms.RecordingStarted, 1);   // the take waits for the new test
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text.rfind("Recording has stopped: a test holds at most 2000000 samples a channel "
                                             "(11.1 hours at 50 samples a second)", 0),
              0u)
        << fx.dialogs.shown[0].text;
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    const auto h = readDatHeader2(r.fileBytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Analog.Pts[1], 40);
}

// The bound is on the samples a channel of the test the take makes, not on
// its records: a record after a jump of the box's counter brings the samples
// it missed (as many as the box's timer allows), so a take of such records
// stops at the record that reaches the bound, and one without the timer
// counts a sample a record. (The bound is lowered to keep the takes small.)
TEST(UsbLiveTake, StopsWhereItsSamplesAChannelReachTheBound)
{
    // Lines stepping the counter by `step`, the timer by `ms` (0: no timer).
    const auto lines = [](std::vector<int> steps, long ms, size_t n) {
        std::vector<devsim::UsbRecordLine> l(n);
        long timer = 0;
        for (size_t i = 0; i < n; ++i) {
            const int step = steps[i % steps.size()];
            timer += ms * step;
            l[i].rows = {{1, 1250}, {4, 100}};
            if (ms > 0) l[i].rows[kUsbTimerRow] = timer % 65536;
            l[i].step = step;
        }
        return l;
    };
    struct Case {
        const char* name;
        std::vector<devsim::UsbRecordLine> lines;
        long limit;
        long minSamples, maxSamples;   // the test made of the take
    };
    const Case cases[] = {
        {"a sample a record", lines({1}, 0, 1), 40, 40, 40},
        {"jumps without the timer: a sample a record", lines({255}, 0, 1), 40, 40, 40},
        {"jumps the timer caps at one sample", lines({8}, 2, 4096), 40, 40, 40},
        // 126 ms a record at 50 a second: six samples each.
        {"six samples a record, at the bound", lines({6}, 128 / 6, 400), 600, 600, 600},
        {"six samples a record, one past", lines({6}, 128 / 6, 400), 601, 606, 606},
        {"records of 1, 7 and 250 samples", lines({1, 7, 250}, 20, 300), 2000, 2000, 2249},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh box and program for each take.
        struct Take : UsbLive {
            void TestBody() override {}
        } f;
        ProgramState& s = f.s;
        test::FakeServices& fx = f.fx;
        s.comms.TakeSampleLimit = c.limit;
        fx.dialogs.shown.clear();
        fx.dialogs.autoOk = true;
        f.boxOn(5, {}, c.lines);
        s.channels.ChannelInUse[4] = 1;
        ReadCurrentValues(s, f.services, f.windows, f.divisors, kLiveModeScreen, 0);
        s.flags.StartRecordingRequest = 1;
        f.streamFor(4.0);   // 200 records
        EXPECT_EQ(s.flags.StopReadings, 1);
        EXPECT_EQ(s.comms.RecordingStarted, 1);
        ASSERT_EQ(fx.dialogs.shown.size(), 1u);
        EXPECT_EQ(fx.dialogs.shown[0].title, "Recording Stopped");
        RecordedDataInput in;
        in.channelMask = s.live.ChannelMask;
        in.sampleRate = 50;
        const RecordedDataResult r = ConvertSampleTable(s.usb.UsbSamples, s.usb.UsbSampleCount, in);
        ASSERT_TRUE(r.ok);
        const auto h = readDatHeader2(r.fileBytes);
        ASSERT_TRUE(h);
        EXPECT_GE(h->Analog.Pts[1], c.minSamples);
        EXPECT_LE(h->Analog.Pts[1], c.maxSamples);
    }
}

TEST_F(UsbLive, ABoxThatNeverStopsAndASilentCalibrationRead)
{
    // A box still streaming from an earlier run that ignores the stop: given up after 5 s.
    devsim::UsbBox& b = boxOn(5, {.ignoresStop = true});
    b.receive(BuildUSBPacket(10, {1}), fx.clock.secondsSinceMidnight());
    fx.dialogs.autoOk = true;
    s.logger.RezeroState = 1;
    const double start = fx.clock.seconds;
    ReadCurrentValues(s, services, windows, divisors, kLiveModeScreen, 0);
    EXPECT_EQ(s.flags.UsbStreamState, 0);
    EXPECT_EQ(s.flags.StopReadings, 1);
    EXPECT_EQ(s.logger.RezeroState, -5);
    EXPECT_LT(fx.clock.seconds - start, 7);
    ASSERT_FALSE(fx.dialogs.shown.empty());
    EXPECT_EQ(fx.dialogs.shown.back().text, "Not Responding on Com  5");

    // A calibration read of a silent box fails with a message instead of reading -99.
    boxOn(5, {.silent = true});
    s.flags.StopReadings = 0;
    s.flags.UsbStreamState = 0;
    s.logger.CalChannel = 4;
    s.channels.ChannelInUse[4] = 1;
    test::RecordingPanel panel;
    LiveWindows cal;
    cal.calibration = &panel;
    fx.dialogs.shown.clear();
    ReadCurrentValues(s, services, cal, divisors, kLiveModeAnalog, 1);
    EXPECT_TRUE(panel.inputs.empty());
    ASSERT_FALSE(fx.dialogs.shown.empty());
    EXPECT_EQ(fx.dialogs.shown.back().text.rfind("No reading came from the Zephlog USB box on Com Port # 5", 0), 0u)
        << fx.dialogs.shown.back().text;

    // A box that answers: one record per request, its channel 4 read.
    boxOn(5, {}, {{{{1, 1250}, {4, 512}}, 1}});
    fx.dialogs.shown.clear();
    ReadCurrentValues(s, services, cal, divisors, kLiveModeAnalog, 1);
    EXPECT_TRUE(sentCommand("cmd 16"));
    ASSERT_EQ(panel.inputs.size(), 1u);
    EXPECT_EQ(panel.inputs.begin()->second, "512.0");
}

} // namespace usblive_test
} // namespace zl
