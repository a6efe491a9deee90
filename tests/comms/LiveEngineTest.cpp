// The live-readings engine against simulated boxes in memory: the logger
// II's start and live values, its checksum retries, the port walk with no
// box, the demonstration readings, the port reassignment, the calibration
// reads and the recording control.
#include <gtest/gtest.h>

#include <algorithm>

#include "comms/LiveFixture.h"
#include "comms/LiveSerial.h"
#include "comms/RecordingControl.h"
#include "library/DataFile.h"

namespace zl {
namespace {

using test::RecordingDisplay;
using test::RecordingPanel;
using test::RoutedPorts;

struct LiveTest : ::testing::Test {
    test::FakeServices fx;
    RoutedPorts ports;
    Services services{fx.dialogs, fx.clock, fx.processes, fx.printer, &ports, &fx.drives};
    test::TempFolder folder;
    ProgramState s;
    RecordingDisplay display;
    LiveWindows windows;
    std::array<int16_t, 5> divisors{};
    int messageScreens = 0;

    // Ties the fakes together by pointer: the ports run on the same fake clock as the services,
    // and the display can set StopReadings, which is how a run with a working box comes to an end.
    LiveTest()
    {
        ports.clock = &fx.clock;
        s.programFolder = folder.path();
        windows.display = &display;
        // The message screen is only counted, so a test can tell giving up with it from an
        // ordinary dialog, which goes to fx.dialogs.
        windows.messageScreen = [this] { ++messageScreens; };
        display.stopFlag = &s.flags.StopReadings;
    }

    // A logger II test: engine RPM (8 cylinders, 4 pulses per revolution),
    // a custom-table analog channel 6 and a thermocouple on channel 7.
    void loggerIITest()
    {
        test::setUpLiveState(s, true);
        s.channels.ChannelInUse[6] = 1;
        s.channels.ChannelName[6] = "Oil Pres";
        // The type text carries the table: count 0 gives 0 and count 4095 gives 100, so a raw 2048
        // reads 100 x 2048 / 4095 = 50.01.
        s.channels.ChannelType[6] = "Cstm Table (4096) 0/0 4095/100 ";
        s.channels.ChannelInUse[7] = 1;
        s.channels.ChannelName[7] = "Exh #1";
        s.channels.ChannelType[7] = "Cstm Table (4096) 0/0 4095/2000 ";
    }

    // A version-1 test: its data file gives the clock.
    void version1Test(long clock = 1000000)
    {
        // Unlike the logger II, whose clock comes from a packet of the box, the clock here is read
        // from V1TEST.DAT. The file therefore has to lie in the program folder under the same base
        // name as CurrentTestPath before run is called.
        test::setUpLiveState(s, false);
        s.test.CurrentTestPath = "\\V1TEST.cfg";
        DatFileV1 f;
        f.header.Product = "Zephy-log v1.1 ";
        f.header.Copyright = defaultDatCopyright(28);
        f.header.Clock1 = static_cast<int32_t>(clock);
        f.header.FreqHz1 = 100;
        f.header.Channels = 1;
        f.header.EngPts = 1;
        f.channels.push_back({0});
        // An ASSERT inside a helper leaves only the helper: if the write fails, the test is marked
        // as failed but its body still goes on.
        ASSERT_TRUE(writeDatFile(folder.file("V1TEST.DAT"), f));
        s.channels.ChannelType[1] = "1 Cylinder,  2 Stroke";   // 1 pulse per revolution
    }

    // Mode 0 is the ordinary screen reading; the calibration tests pass one of the kLiveMode
    // values and swap the display for a panel.
    void run(int mode = 0, int sub = 0) { ReadCurrentValues(s, services, windows, divisors, mode, sub); }
};

// Follows one complete logger II run, from the start commands to the converted values. Each raw
// count is chosen so that its result can be checked by hand, for example 1024 on channel 7: 2000 x
// 1024 / 4095 = 500.1, shown as "500".
TEST_F(LiveTest, LoggerIIStartsAndShowsTheBoxCountsConverted)
{
    loggerIITest();
    devsim::LiveScript script;
    script.raw = {{1, 12000}, {6, 2048}, {7, 1024}};
    script.state = 0;
    devsim::LiveBox box(test::liveRecording(true, {160, 176, 177}), {}, script, {});
    ports.boxes[1] = &box;
    run();
    // The clock packet "16000000, 8, 25, 1" gives 2,000,000 Hz: 2e6 / 4 x 60 / 12000.
    EXPECT_DOUBLE_EQ(TheLiveEngine(s).clock, 2000000);
    ASSERT_EQ(display.passes.size(), 3u);
    EXPECT_DOUBLE_EQ(display.values[1], 2500);
    EXPECT_EQ(display.texts[1], "2500");
    EXPECT_NEAR(display.values[6], 100.0 * 2048 / 4095, 0.01);
    EXPECT_EQ(display.texts[6], "50.01");
    EXPECT_NEAR(display.values[7], 2000.0 * 1024 / 4095, 0.1);
    EXPECT_EQ(display.texts[7], "500");   // a thermocouple: whole numbers
    EXPECT_EQ(display.layouts, 1);
    EXPECT_EQ(display.lastLayout.last, 30);
    // One letter per channel, counted from channel 1: Y stands at 1, 6 and 7, the channels in use.
    EXPECT_EQ(s.live.ChannelMask.substr(0, 7), "YNNNNYY");
    // The start: status, enables, clock, switches, the write-back, then 239.
    const std::string start = std::string{char(224), char(226), char(227), char(230), char(222)};
    // Picks the five start commands out of everything sent, skipping the bytes between them. Since
    // a repeated command would be picked up too, the comparison checks that each comes once and in
    // this order.
    std::string firstBytes;
    for (char c : ports.sent)
        if (std::string("\xE0\xE2\xE3\xE6\xDE").find(c) != std::string::npos && firstBytes.size() < 5) firstBytes += c;
    EXPECT_EQ(firstBytes, start);
    // The searched strings are built from character lists because their zero bytes count; a plain
    // literal would end at the first zero.
    EXPECT_NE(ports.sent.find(std::string{char(236), char(0)}), std::string::npos);
    EXPECT_NE(ports.sent.find(std::string{char(237), char(1)}), std::string::npos);
    EXPECT_NE(ports.sent.find(std::string{char(238), char(3), char(0), char(0), char(0)}), std::string::npos);
    // One 239 is sent for each pass, so three passes without a retry give exactly three.
    EXPECT_EQ(std::count(ports.sent.begin(), ports.sent.end(), char(239)), 3);
    EXPECT_EQ(s.live.ReadingsCount, 3);
    EXPECT_TRUE(fx.dialogs.shown.empty());
}

// A channel panel's "Read" while the live readings read the logger II,
// between their passes or inside one: refused with a word, and the
// readings go on with their own link.
TEST_F(LiveTest, ACalibrationReadWhileTheReadingsRunIsRefused)
{
    // Runs atDelay once, after the next delay, which places a call between two passes. The
    // exchange empties atDelay before the call, so a delay inside that call cannot start it a
    // second time.
    struct WaitingClock : test::FakeClock {
        std::function<void()> atDelay;
        void Delay(double s, const std::function<bool()>& stop = {}) override
        {
            test::FakeClock::Delay(s, stop);
            if (auto f = std::exchange(atDelay, nullptr)) f();
        }
    } clock;
    clock.seconds = fx.clock.seconds;
    // The ports and the engine must run on the same clock. The fixture's services refer to
    // fx.clock, so a second set is built around this one, starting at the same time.
    ports.clock = &clock;
    Services sv{fx.dialogs, clock, fx.processes, fx.printer, &ports, &fx.drives};
    loggerIITest();
    devsim::LiveScript script;
    script.raw = {{1, 12000}, {6, 2048}, {7, 1024}};
    devsim::LiveBox box(test::liveRecording(true, {160, 176, 177}), {}, script, {});
    ports.boxes[1] = &box;
    test::RecordingPanel panel;
    LiveWindows panelWindows;
    panelWindows.calibration = &panel;
    // Stands for the panel's "Read": it has its own divisors and windows but the same state s,
    // which is how the second call can find the readings already running.
    const auto read = [&] {
        std::array<int16_t, 5> d{};
        ReadCurrentValues(s, sv, panelWindows, d, kLiveModeAnalog, 0);
    };
    display.stopAfter = 6;
    display.onPass = [&](int pass) {
        // Here the outer ReadCurrentValues is still on the call stack, inside its display call. On
        // pass 4 the read is only armed, and it runs from the next delay.
        if (pass == 2) read();                              // inside a pass
        if (pass == 4) clock.atDelay = read;                // between passes
    };
    fx.dialogs.autoOk = true;
    ReadCurrentValues(s, sv, windows, divisors, kLiveModeScreen, 0);
    EXPECT_EQ(display.passes.size(), 6u);
    const auto texts = fx.dialogs.texts();
    // One refusal for each of the two attempts and no other message; together with the six passes
    // above, this shows that the outer run was not cut short.
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    for (const std::string& t : texts) EXPECT_EQ(t.rfind("The Current Readings screen is reading the Zephlog now.", 0), 0u);
    EXPECT_TRUE(panel.inputs.empty());
    EXPECT_DOUBLE_EQ(display.values[1], 2500);
}

// Eleven failures in a row are one more than the retries cover. The pass is still shown, but with
// the values of the pass before, and the user is told once.
TEST_F(LiveTest, ElevenBadChecksumsKeepThePreviousValues)
{
    loggerIITest();
    devsim::LiveScript script;
    script.raw = {{1, 12000}, {6, 2048}, {7, 1024}};
    devsim::LiveFaults faults;
    // The first pass has to succeed, otherwise there would be no previous values to keep; the bad
    // replies are switched on after it.
    faults.badSumReplies = 0;
    devsim::LiveBox box(test::liveRecording(true, {160, 176, 177}), {}, script, faults);
    ports.boxes[1] = &box;
    display.stopAfter = 2;
    display.onPass = [&](int pass) {
        if (pass == 1) {
            // The next eleven replies are bad, and would say 3750 RPM.
            box.setBadSums(11);
            // 2,000,000 / 4 x 60 / 8000 = 3750, clearly different from the 2500 of pass 1, so a
            // value taken from a bad reply would show up.
            box.setRaw(1, 8000);
        }
    };
    fx.dialogs.answer(MsgAnswer::OK);
    run();
    ASSERT_EQ(display.passes.size(), 2u);
    EXPECT_DOUBLE_EQ(display.passes[1].at(1), 2500);
    EXPECT_EQ(fx.dialogs.texts(), std::vector<std::string>{"10 Check Sum Errors."});
    // One request for the good first pass, then the second pass's first request and its ten
    // retries.
    EXPECT_EQ(std::count(ports.sent.begin(), ports.sent.end(), char(239)), 1 + 11);
}

// The other side of the limit: ten bad replies are followed by a good eleventh, so 239 goes out
// eleven times, the value is right and no message appears.
TEST_F(LiveTest, TenBadChecksumsAreAskedAgainSilently)
{
    loggerIITest();
    devsim::LiveScript script;
    script.raw = {{1, 12000}};
    devsim::LiveFaults faults;
    faults.badSumReplies = 10;
    devsim::LiveBox box(test::liveRecording(true, {160, 176, 177}), {}, script, faults);
    ports.boxes[1] = &box;
    display.stopAfter = 1;
    run();
    EXPECT_DOUBLE_EQ(display.values[1], 2500);
    EXPECT_TRUE(fx.dialogs.shown.empty());
    EXPECT_EQ(std::count(ports.sent.begin(), ports.sent.end(), char(239)), 11);
}

TEST_F(LiveTest, WithNoBoxThePortsAreWalkedUntilCommunicationIsGivenUp)
{
    version1Test();
    fx.dialogs.answer(MsgAnswer::OK);
    run();
    EXPECT_EQ(fx.dialogs.texts(), std::vector<std::string>{"Lost (or never established) Communications."});
    // After giving up, the port number is -1 and not 3, the last one tried.
    EXPECT_EQ(TheLiveEngine(s).port, -1);
    EXPECT_EQ(s.flags.StopReadings, 1);
    // The engine's own open of port 1, then ten re-openings walking 2, 3, 4, 1 ...
    const std::vector<int> expected{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3};
    EXPECT_EQ(ports.opened, expected);
    EXPECT_TRUE(display.passes.empty());
}

TEST_F(LiveTest, TheBoxOnAnotherPortIsFoundIdentifiedAndReassignedOnce)
{
    version1Test();
    devsim::LiveScript script;
    script.raw = {{1, 20000}};
    devsim::LiveBox box(test::liveRecording(false, {160}), {}, script, {});
    devsim::LiveBox other(test::liveRecording(false, {160}), {}, script, {});
    ports.boxes[3] = &box;
    // The question about the port comes only after more than three good passes, so five are
    // allowed here; the next test stops at three and expects none.
    display.stopAfter = 5;
    fx.dialogs.answer(MsgAnswer::No);
    run();
    // Port 1 has no device, port 2 none either; the box answers on port 3.
    EXPECT_EQ(TheLiveEngine(s).port, 3);
    EXPECT_DOUBLE_EQ(display.values[1], 3000);   // 1 MHz, 1 pulse: 60e6 / 20000
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].title, "Reassign Com Port # ?");
    EXPECT_NE(fx.dialogs.shown[0].text.find("Com Port  1 is connected"), std::string::npos);
    EXPECT_NE(fx.dialogs.shown[0].text.find("set to Com Port  3."), std::string::npos);
    // Set although the answer was No: the mark records that the question was put, not that the
    // port was changed.
    EXPECT_EQ(s.live.PortReassignAsked, 1);
    // A second run while the window stays loaded asks no more.
    s.flags.StopReadings = 0;
    s.live.ReadingsCount = 0;
    display.passes.clear();
    run();
    EXPECT_EQ(fx.dialogs.shown.size(), 1u);
    (void)other;
}

TEST_F(LiveTest, NoQuestionBeforeMoreThanThreeGoodPasses)
{
    version1Test();
    devsim::LiveScript script;
    script.raw = {{1, 20000}};
    devsim::LiveBox box(test::liveRecording(false, {160}), {}, script, {});
    ports.boxes[2] = &box;
    display.stopAfter = 3;
    run();
    EXPECT_EQ(TheLiveEngine(s).port, 2);
    EXPECT_TRUE(fx.dialogs.shown.empty());
}

// An answer alone is not enough to settle on a port. The device on port 2 replies with model 99,
// so the walk goes on past the empty port 3 to the box on port 4.
TEST_F(LiveTest, APortWithAnotherDeviceIsPassedOver)
{
    version1Test();
    devsim::LiveScript script;
    script.raw = {{1, 20000}};
    devsim::Faults wrongModel;
    wrongModel.model = 99;   // answers, but is no Zephlog
    devsim::LiveBox stranger(test::liveRecording(false, {160}), wrongModel, script, {});
    devsim::LiveBox box(test::liveRecording(false, {160}), {}, script, {});
    ports.boxes[2] = &stranger;
    ports.boxes[4] = &box;
    display.stopAfter = 1;
    run();
    EXPECT_EQ(TheLiveEngine(s).port, 4);
    EXPECT_DOUBLE_EQ(display.values[1], 3000);
}

TEST_F(LiveTest, DemonstrationReadingsStartAtTheFirstTimeOut)
{
    loggerIITest();
    devsim::LiveFaults silent;
    silent.silentLive = true;
    devsim::LiveBox box(test::liveRecording(true, {160, 176}), {}, {}, silent);
    ports.boxes[1] = &box;
    // This switch alone separates the test from the next one: with it a silent box leads to
    // demonstration readings, without it to the message screen.
    s.comms.ShowDemoReadings = 1;
    display.stopAfter = 30;
    run();
    EXPECT_EQ(s.comms.DemoReadingsActive, 1);
    EXPECT_EQ(messageScreens, 0);
    // Pass 25 is read below, and 2000 + 25 x 40 = 3000 RPM. Stopping here if there are too few
    // passes keeps that index inside the list.
    ASSERT_GE(display.passes.size(), 27u);
    // 2000 RPM first, then 40 RPM more every pass at 10 updates a second.
    EXPECT_DOUBLE_EQ(display.passes[0].at(1), 2000);
    // 2040 RPM is 29411.76 microseconds per revolution. Taken as a whole 29412 it reads back as
    // 2039.98, hence the tolerance; 2000 and 3000 RPM give whole periods and are compared exactly.
    EXPECT_NEAR(display.passes[1].at(1), 2040, 0.05);
    // 3000 RPM is a period of 20000 microseconds.
    EXPECT_DOUBLE_EQ(display.passes[25].at(1), 3000);
    EXPECT_EQ(TheLiveEngine(s).demoStep, 40);
}

// With no demonstration readings asked for, a box that sends no live values ends the run before
// the first pass, with the message screen called once and both the abort and the stop flag set.
TEST_F(LiveTest, ASilentLoggerIIGivesUpWithTheMessageScreen)
{
    loggerIITest();
    devsim::LiveFaults silent;
    silent.silentLive = true;
    devsim::LiveBox box(test::liveRecording(true, {160}), {}, {}, silent);
    ports.boxes[1] = &box;
    run();
    EXPECT_EQ(messageScreens, 1);
    EXPECT_EQ(s.ui.MessageNumber, 51);
    EXPECT_EQ(s.flags.AbortRequest, 1);
    EXPECT_EQ(s.flags.StopReadings, 1);
    EXPECT_TRUE(display.passes.empty());
}

TEST_F(LiveTest, CalibrationReadOfAnAnalogChannel)
{
    loggerIITest();
    devsim::LiveScript script;
    script.raw = {{1, 12000}, {6, 2048}};
    devsim::LiveBox box(test::liveRecording(true, {160, 176, 177}), {}, script, {});
    ports.boxes[1] = &box;
    RecordingPanel panel;
    panel.range = 1;
    // A calibration read has no display; its result goes into the panel's input, here the one
    // numbered like CalChannel.
    windows.display = nullptr;
    windows.calibration = &panel;
    s.logger.CalChannel = 6;
    run(kLiveModeAnalog, 1);
    // Ten readings of 2048 on the 5 V range: 20480 x 5 / 4096 / 10.
    EXPECT_EQ(panel.inputs, (std::map<int, std::string>{{6, "2.500"}}));
    // The voltage is the mean of ten readings, each asked for with its own 239.
    EXPECT_EQ(std::count(ports.sent.begin(), ports.sent.end(), char(239)), 10);
}

TEST_F(LiveTest, SlipMeasurementFillsInputsTwoAndThree)
{
    loggerIITest();
    s.channels.ChannelInUse[2] = 1;
    s.channels.ChannelType[2] = "Dyno Wheel RPM, 2 Magnets";
    s.specs.SpecStrings[s.layout.slot(6, 61)] = "1";
    devsim::LiveScript script;
    // Both speeds come to 2500 RPM: the engine has 4 pulses per revolution, 2,000,000 / 4 x 60 /
    // 12000, and the dyno wheel 2, 2,000,000 / 2 x 60 / 24000.
    script.raw = {{1, 12000}, {2, 24000}};
    devsim::LiveBox box(test::liveRecording(true, {160, 161, 176, 177}), {}, script, {});
    ports.boxes[1] = &box;
    RecordingPanel panel;
    windows.display = nullptr;
    windows.calibration = &panel;
    run(kLiveModeSlip, 0);
    // The count is checked first because reading a missing key with [] would add an empty entry to
    // the map.
    ASSERT_EQ(panel.inputs.count(2), 1u);
    EXPECT_EQ(panel.inputs[2], "2500");
    ASSERT_EQ(panel.inputs.count(3), 1u);
    EXPECT_NE(panel.inputs[3], "");
}

TEST_F(LiveTest, AFrequencyAbove1100IsNotWritten)
{
    loggerIITest();
    s.channels.ChannelInUse[3] = 1;
    s.channels.ChannelType[3] = "Fuel Flow, 1 Magnet";
    devsim::LiveScript script;
    script.raw = {{1, 12000}, {3, 1000}};   // 2 MHz / 1000 = 2000 Hz
    devsim::LiveBox box(test::liveRecording(true, {160, 162, 176, 177}), {}, script, {});
    ports.boxes[1] = &box;
    RecordingPanel panel;
    // A value set beforehand shows that the input was left alone; an empty input could not be told
    // from one that was cleared.
    panel.inputs[8] = "old";
    windows.display = nullptr;
    windows.calibration = &panel;
    s.logger.CalChannel = 3;
    fx.dialogs.answer(MsgAnswer::OK);
    run(kLiveModeFrequency, 1);
    EXPECT_EQ(panel.inputs[8], "old");
    ASSERT_EQ(fx.dialogs.texts().size(), 1u);
    EXPECT_NE(fx.dialogs.texts()[0].find("2000.0 Hz, is above 1100"), std::string::npos);
}

// ---- recording control ----------------------------------------------------------------

struct RecordingTest : LiveTest {
    std::unique_ptr<devsim::LiveBox> box;
    std::unique_ptr<SerialPort> port;

    // Can be called repeatedly within a test. ports.boxes holds a bare pointer, so it is set again
    // whenever box is replaced, and the port is made and opened only once the new box is in place.
    void makeBox(bool v2, int state)
    {
        test::setUpLiveState(s, v2);
        devsim::LiveScript script;
        script.state = state;
        box = std::make_unique<devsim::LiveBox>(test::liveRecording(v2, {160}), devsim::Faults{}, script,
                                                devsim::LiveFaults{});
        ports.boxes[1] = box.get();
        port = ports.create();
        port->setCommPort(1);
        port->setPortOpen(true);
    }
    // The command bytes sent (the CR after each left out).
    std::string commands() const
    {
        std::string out;
        for (char c : ports.sent)
            if (c != '\r') out += c;
        return out;
    }
    // Makes a fresh context for each call around the same state and engine, so what one call
    // learns about the box is still there for the next.
    void control(int command, int mode = 0)
    {
        LiveContext c{s, services, TheLiveEngine(s), windows, 0, 0};
        RecordingControl(c, *port, command, mode);
    }
};

TEST_F(RecordingTest, StateAndRequestGiveTheBytesSent)
{
    // In each case 151 goes out first and the state decides the rest. 150 flips the recording bit,
    // the lowest one, so it serves for both start and stop and is left out when the box is already
    // as wanted. Version 1 is asked again with 151 afterwards, the logger II is not. Other bits
    // stay: 16 becomes 17 on a start and 17 becomes 16 on a stop.
    struct Case { bool v2; int state; bool start; std::string sent; int after; };
    const std::string s151(1, char(151)), s150(1, char(150));
    const Case cases[] = {
        {false, 0, true, s151 + s150 + s151, 1},  {false, 1, true, s151, 1},
        {false, 1, false, s151 + s150 + s151, 0}, {false, 0, false, s151, 0},
        {false, 16, true, s151 + s150 + s151, 17}, {false, 17, true, s151, 17},   // memory low: the recording bit counts
        {false, 17, false, s151 + s150 + s151, 16}, {true, 0, true, s151 + s150, 1},  // logger II: never 149 here
        {true, 1, true, s151, 1},                  {true, 0, false, s151, 0},
        {true, 1, false, s151 + s150, 0},
    };
    for (const Case& c : cases) {
        ports.sent.clear();
        makeBox(c.v2, c.state);
        s.flags.StartRecordingRequest = c.start ? 1 : 0;
        s.flags.LoggerCommandRequest = c.start ? 0 : 1;
        control(c.start ? 0 : 1);
        EXPECT_EQ(commands(), c.sent) << c.v2 << " " << c.state << " " << c.start;
        EXPECT_EQ(box->stateByte(), c.after) << c.v2 << " " << c.state << " " << c.start;
        // A request is used up even when the box was already in the wanted state and no 150 was
        // sent.
        EXPECT_EQ(s.flags.StartRecordingRequest, 0);
        EXPECT_EQ(s.flags.LoggerCommandRequest, 0);
    }
    EXPECT_TRUE(fx.dialogs.shown.empty());
}

// Erasing loses the recorded data, so 149 may go out only after a Yes. Afterwards the full state
// 32 has become 1: the memory is cleared and the box is recording again.
TEST_F(RecordingTest, EraseOnlyAfterItsQuestion)
{
    for (bool v2 : {false, true}) {
        ports.sent.clear();
        makeBox(v2, 32);
        s.flags.LoggerCommandRequest = kCmdEraseMemory;
        fx.dialogs.answer(MsgAnswer::No);
        control(1);
        EXPECT_EQ(commands().find(char(149)), std::string::npos) << v2;
        ports.sent.clear();
        s.flags.LoggerCommandRequest = kCmdEraseMemory;
        fx.dialogs.answer(MsgAnswer::Yes);
        control(1);
        EXPECT_NE(commands().find(char(149)), std::string::npos) << v2;
        EXPECT_EQ(box->stateByte(), 1);
        EXPECT_EQ(s.flags.LoggerCommandRequest, 0);
    }
    EXPECT_EQ(fx.dialogs.shown.back().title, "Erase Memory, Start Recording Again?");
}

TEST_F(RecordingTest, AFullMemoryRefusesAStart)
{
    makeBox(false, 32);
    int mode = 2;
    // This first call lets the program learn that the memory is full. The start below is then
    // refused from that knowledge, without a byte being sent.
    control(0, mode);
    EXPECT_EQ(display.memories.back().label, "Memory Full");
    ports.sent.clear();
    s.flags.StartRecordingRequest = 1;
    fx.dialogs.answer(MsgAnswer::OK);
    control(0);
    EXPECT_TRUE(ports.sent.empty());
    // A refused start is dropped, so the user is not asked again on the next call; compare the
    // test without a reply, where the request stays.
    EXPECT_EQ(s.flags.StartRecordingRequest, 0);
    EXPECT_NE(fx.dialogs.texts()[0].find("Memory is full of recorded data."), std::string::npos);
}

TEST_F(RecordingTest, SetupModeStepsThroughTheChannelsAndLeavesAfterTheFourth)
{
    makeBox(false, 0);
    display.onPass = nullptr;
    s.flags.LoggerCommandRequest = kCmdSetupMode;
    fx.dialogs.answer(MsgAnswer::Yes);
    // Each channel shown asks for the next one.
    struct Next : RecordingDisplay {
        int* request = nullptr;
        // Raising the request from inside the display call keeps the setup loop moving without a
        // user. The base method is still called because it records the channels compared below.
        void showSetupChannel(int ch, int input) override
        {
            RecordingDisplay::showSetupChannel(ch, input);
            *request = kCmdNextSetupChannel;
        }
    } next;
    next.request = &s.flags.LoggerCommandRequest;
    windows.display = &next;
    control(1);
    const std::vector<std::pair<int, int>> seen{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    EXPECT_EQ(next.setupChannels, seen);
    // The panel is opened once and closed once: the request made at the fourth channel leaves
    // setup mode instead of going back to channel 1.
    EXPECT_EQ(next.setupPanels, (std::vector<bool>{true, false}));
    EXPECT_FALSE(box->inSetupMode());
    EXPECT_EQ(s.flags.LoggerCommandRequest, 0);
}

TEST_F(RecordingTest, NoReplyEndsSilentlyWithTheRequestKept)
{
    makeBox(false, 0);
    // The answering box is taken off port 1 after the port was opened, and a silent one takes its
    // place.
    ports.boxes[1] = nullptr;
    devsim::Faults silent;
    silent.silent = true;
    devsim::LiveBox quiet(test::liveRecording(false, {160}), silent, {}, {});
    ports.boxes[1] = &quiet;
    s.flags.StartRecordingRequest = 1;
    const double before = fx.clock.seconds;
    control(0);
    EXPECT_EQ(s.flags.StartRecordingRequest, 1);
    EXPECT_TRUE(fx.dialogs.shown.empty());
    // The wait is measured on the fake clock, so at least two seconds pass for the program while
    // the test itself does not wait.
    EXPECT_GE(fx.clock.seconds - before, 2.0);
}

} // namespace
} // namespace zl
