// The weather-sensor box and its USB variant in the live readings, against
// the simulated boxes joined in memory: the set-up commands byte for byte,
// the "@" restart, the questions of a silent or confused box, the values of
// the stream (with the weather tail), the recording kept for the download,
// the variant's stream, and a calibration read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "comms/LiveEngine.h"
#include "comms/RecordedData.h"
#include "comms/WeatherBoxLive.h"
#include "comms/WeatherBoxStream.h"
#include "comms/WeatherLink.h"
#include "devsim/StreamBox.h"
#include "LiveFixture.h"

namespace zl {
namespace {

// Runs ReadCurrentValues against a StreamBox in memory, then checks the commands the box received,
// the passes and texts the display got, the program state and the dialogs. The fixture prepares a
// family 1 logger with two RPM and three weather channels. A test adjusts that state and the
// faults, calls plug to build the box, then run, which returns when the readings end. Anything
// that must happen during the readings goes through display.onPass, and dialog answers are queued
// beforehand. The command constants give their length because the closing zero byte would
// otherwise end the string early.
const std::string kSs5("SS\x05\x00", 4);
const std::string kSs25("SS\x19\x00", 4);

struct WeatherBoxLive : ::testing::Test {
    test::FakeServices fx;
    test::BoxPorts<devsim::StreamBox> ports;
    // Must stay below fx and ports: members are built in declaration order, and this one is built
    // from both.
    Services services{fx.dialogs, fx.clock, fx.processes, fx.printer, &ports, &fx.drives};
    test::TempFolder folder;
    ProgramState s;
    test::RecordingDisplay display;
    test::RecordingPanel panel;
    LiveWindows windows;
    std::array<int16_t, 5> divisors{};
    devsim::StreamFaults faults;
    std::unique_ptr<devsim::StreamBox> box;

    WeatherBoxLive()
    {
        s.programFolder = folder.path();
        test::setUpLiveState(s, true);
        // Family 1 selects the sensor box; the variant's tests set 4 before they plug their box.
        s.dat.LoggerFamily = 1;
        s.channels.ChannelType[1] = "4 Cylinder,  4 Stroke";   // 2 pulses per revolution
        s.channels.ChannelType[2] = "Driveshaft RPM 1";
        s.channels.ChannelInUse[2] = 1;
        for (int ch : {12, 13, 14}) s.channels.ChannelInUse[static_cast<size_t>(ch)] = 1;
        s.channels.ChannelType[12] = "Barometer";
        s.channels.ChannelType[13] = "Humidity";
        s.channels.ChannelType[14] = "Air Temp";
        s.specs.SpecStrings[s.layout.slot(1, 5)] = "3";   // 25 samples a second
        windows.display = &display;
        windows.calibration = &panel;
        // Lets the display end the readings through the program's own stop flag once stopAfter
        // passes are reached; without it run would have no normal end.
        display.stopFlag = &s.flags.StopReadings;
        // Channel 14 carries a real reading in every record. With 4 it does so in every fourth,
        // and the others hold the tail bytes 254, 255 in its place.
        faults.weatherEvery = 1;
        // The ports share the program's fake clock, so both sides agree on how much time has
        // passed.
        ports.clock = &fx.clock;
    }
    // Set faults before calling this, as they are handed over when the box is built. The fixture
    // owns the box and port entry 1 holds a bare pointer to it, so box must outlive the run.
    void plug(devsim::StreamBox::Kind kind = devsim::StreamBox::Kind::SensorBox, devsim::StreamScript script = {})
    {
        box = std::make_unique<devsim::StreamBox>(kind, std::move(script), faults);
        ports.boxes[1] = box.get();
    }
    void run(int mode = 0, int subIndex = 0) { ReadCurrentValues(s, services, windows, divisors, mode, subIndex); }
    const std::vector<std::string>& commands() const { return box->commands(); }
};

TEST_F(WeatherBoxLive, SetsTheBoxUpByteForByteAndShowsItsStream)
{
    s.edition.CommDebugMode = 1;
    plug();
    display.stopAfter = 5;
    run();
    // CD takes the first two letters of the channel mask and CA the other twelve, for channels 3
    // to 14. CP21 is 2 pulses for channel 1 and 1 for channel 2. The rate goes out twice, 5 at
    // first and the chosen 25 just before RCRA starts the stream.
    EXPECT_EQ(commands(), (std::vector<std::string>{kSs5, "CDYY", "CP21", "CANNNNNNNNNYYY", kSs25, "RCRA"}));
    EXPECT_TRUE(fx.dialogs.shown.empty());
    EXPECT_EQ(s.live.SampleRate, 25);
    EXPECT_EQ(s.live.ChannelMask, "YYNNNNNNNNNYYY");
    // 2 bytes of stamp plus 2 for each of the 5 channels in use; the two marker bytes are not
    // counted.
    EXPECT_EQ(s.comms.LivePacketLength, 12);
    ASSERT_EQ(display.passes.size(), 5u);
    // The box's periods at its 444444 Hz clock: 2 pulses a revolution on
    // channel 1, 1 on channel 2.
    EXPECT_EQ(display.texts[1], "6001");
    // A period of 3000 gives 444444 / 3000 * 60 = 8888.9 rpm. Channel 1's 2222 gives 12001.1
    // pulses a minute, halved to 6000.5 and shown as 6001.
    EXPECT_EQ(display.texts[2], "8889");
    EXPECT_EQ(s.live.LiveRawValues[12], 3380);
    EXPECT_EQ(s.live.LiveRawValues[13], 2000);
    EXPECT_EQ(s.live.LiveRawValues[14], 500);
    // The exchange's dump holds every command with its reply.
    std::ifstream dump(folder.path() + "/DebugNMB2.txt", std::ios::binary);
    std::stringstream text;
    text << dump.rdbuf();
    // The reply is the command's echo, a line end and the box's prompt, so the command stands
    // twice in the dump.
    EXPECT_NE(text.str().find("CP21 CP21\r\n> "), std::string::npos);
    EXPECT_NE(text.str().find("CANNNNNNNNNYYY CANNNNNNNNNYYY"), std::string::npos);
}

TEST_F(WeatherBoxLive, TheWeatherTailNeverShowsAsAReading)
{
    faults.weatherEvery = 4;
    plug();
    display.stopAfter = 30;
    run();
    ASSERT_EQ(display.passes.size(), 30u);
    for (const auto& pass : display.passes) {
        // Holds from the first pass on: channel 14 must have a value even when the newest record
        // carried the tail.
        ASSERT_TRUE(pass.count(14));
        EXPECT_LT(pass.at(14), 100.0);   // 254, 255 would read thousands of degrees
    }
    EXPECT_EQ(s.live.LiveRawValues[1], 2222);
    EXPECT_EQ(s.live.LiveRawValues[12], 3380);
    EXPECT_EQ(s.live.LiveRawValues[14], 500);
    // 500 counts become 22 + 56.25 = 78.25 degrees. The tail read as a number, 65534, would give
    // about 7395.
    EXPECT_NEAR(display.passes.back().at(14), 22 + 0.1125 * 500, 0.01);
}

TEST_F(WeatherBoxLive, AnAtReplyRestartsFromTheStreamCommand)
{
    faults.restart = 1;
    plug();
    display.stopAfter = 2;
    run();
    // The first CP21 draws the "@", so the whole sequence begins again at the SS command instead
    // of repeating CP21 alone.
    EXPECT_EQ(commands(), (std::vector<std::string>{kSs5, "CDYY", "CP21", kSs5, "CDYY", "CP21", "CANNNNNNNNNYYY", kSs25,
                                                    "RCRA"}));
    EXPECT_EQ(display.texts[1], "6001");
}

TEST_F(WeatherBoxLive, WithoutAnalogChannelsCaSaysNoToAll)
{
    for (int ch : {12, 13, 14}) s.channels.ChannelInUse[static_cast<size_t>(ch)] = 0;
    s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
    plug();
    display.stopAfter = 4;
    run();
    // CA is still sent with no analog channel in use, as twelve N. Eight cylinders in four strokes
    // fire 4 times a revolution, hence CP41.
    EXPECT_EQ(commands(), (std::vector<std::string>{kSs5, "CDYY", "CP41", "CANNNNNNNNNNNN", kSs25, "RCRA"}));
    EXPECT_EQ(s.comms.LivePacketLength, 6);
    // The same period of 2222 now counts 4 pulses a revolution: 12001.1 / 4 = 3000.3.
    EXPECT_EQ(display.texts[1], "3000");
    EXPECT_EQ(display.texts[2], "8889");
}

TEST_F(WeatherBoxLive, ASilentBoxAsksTryAgainAndNoAbortsTheReadings)
{
    faults.silent = true;
    plug();
    fx.dialogs.answer(MsgAnswer::No);
    run();
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].title, "Try Again?");
    // rfind with position 0 matches at the start alone, so this checks how the message begins.
    EXPECT_EQ(fx.dialogs.shown[0].text.rfind(kNoResponseFromNimbulus, 0), 0u);
    EXPECT_NE(fx.dialogs.shown[0].text.find("Current Command: " + kSs5), std::string::npos);
    EXPECT_EQ(s.flags.AbortRequest, 1);
    EXPECT_TRUE(display.passes.empty());
    // Each wait gave up after its 2 seconds: more than 5 failures in more than 2 cycles.
    const auto sent = commands();
    EXPECT_GE(std::count(sent.begin(), sent.end(), kSs5), 9);
}

TEST_F(WeatherBoxLive, WrongEchoesRestartThreeTimesThenAsk)
{
    // High enough that the attempt after the Yes fails too, which brings up the second question.
    faults.wrongEcho = 1000;
    plug();
    fx.dialogs.answer(MsgAnswer::Yes);
    fx.dialogs.answer(MsgAnswer::No);
    run();
    ASSERT_EQ(fx.dialogs.shown.size(), 2u);
    EXPECT_EQ(fx.dialogs.shown[0].text.rfind(std::string(kWeatherSensorBoxNotResponding) + "\r\rPrevious Command: ", 0),
              0u);
    EXPECT_NE(fx.dialogs.shown[0].text.find("Do you want to try again?"), std::string::npos);
    EXPECT_EQ(s.flags.AbortRequest, 1);
}

TEST_F(WeatherBoxLive, RecordingKeepsTheStreamForTheDownload)
{
    faults.weatherEvery = 10;
    plug();
    // run does not return until the readings end, so the recording has to be requested from inside
    // a pass.
    display.onPass = [this](int pass) {
        if (pass == 3) s.flags.StartRecordingRequest = 1;
    };
    display.stopAfter = 40;
    run();
    EXPECT_EQ(s.comms.RecordingStarted, 1);
    ASSERT_GT(s.comms.StreamLineCount, 10);
    std::string stream;
    // Lines are kept from index 1, and the count is one past the last. They are joined with
    // nothing between them so that the records' bytes stay contiguous.
    for (int i = 1; i < s.comms.StreamLineCount; ++i) stream += s.comms.StreamLines[static_cast<size_t>(i)];
    // About 3.7 seconds at 25 records a second, each of 12 bytes after its marker.
    EXPECT_GT(stream.size(), 60u * 14u);
    RecordedDataInput in;
    in.family = 1;
    in.sampleRate = s.live.SampleRate;
    // Mask and packet length must be those of the live run, or the converter would cut the records
    // at the wrong places.
    in.channelMask = s.live.ChannelMask;
    in.ppr1 = 2;
    in.divisors = {0, 1, 0, 0, 0};
    std::vector<std::string> kept;
    const RecordedDataResult r = ConvertStream(stream, s.comms.LivePacketLength, in, &kept);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_GT(kept.size(), 60u);
}

// The stream's take stops at the most a test holds, once, with the
// message, and keeps what it recorded. (The bound is lowered to keep the
// take small.)
TEST_F(WeatherBoxLive, ARecordingStopsAtItsBound)
{
    faults.weatherEvery = 10;
    s.comms.TakeSampleLimit = 30;
    fx.dialogs.autoOk = true;
    plug();
    display.onPass = [this](int pass) {
        if (pass == 3) s.flags.StartRecordingRequest = 1;
    };
    // A backstop: ending in fewer than 400 passes shows that the bound, not the display, stopped
    // the readings.
    display.stopAfter = 400;
    run();
    EXPECT_EQ(s.comms.RecordingStarted, 1);
    EXPECT_EQ(s.flags.StopReadings, 1);
    EXPECT_LT(display.passes.size(), 400u);
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_EQ(fx.dialogs.shown[0].text.rfind("Recording has stopped: a test holds at most", 0), 0u)
        << fx.dialogs.shown[0].text;
    // Each record takes 12 bytes plus its 2 marker bytes, so 30 to 39 records are 420 to 559
    // bytes. The range leaves room for records that arrive together with the one reaching the
    // limit.
    const long long records = s.comms.StreamTakeBytes / (s.comms.LivePacketLength + 2);
    EXPECT_GE(records, 30);
    EXPECT_LT(records, 40);
}

TEST_F(WeatherBoxLive, TheVariantStreamsItsFramesAfterStream)
{
    s.dat.LoggerFamily = 4;
    plug(devsim::StreamBox::Kind::Variant);
    display.stopAfter = 4;
    run();
    // The variant gets none of the SS, CD, CP and CA set-up; one word starts its frames.
    EXPECT_EQ(commands(), (std::vector<std::string>{"stream"}));
    EXPECT_EQ(s.comms.LivePacketLength, kVariantPacketLength);
    EXPECT_EQ(s.live.LiveRawValues[1], 2222);   // the counter's step
    EXPECT_EQ(s.live.LiveRawValues[2], 3000);
    EXPECT_EQ(s.live.LiveRawValues[4], 400);    // from the frame's groups 23 and 24
    EXPECT_EQ(s.live.LiveRawValues[5], 500);
    EXPECT_EQ(display.texts[1], "6001");
    EXPECT_EQ(TheLiveEngine(s).scanCount, 14);
}

TEST_F(WeatherBoxLive, AVariantStillStreamingIsBrokenOffFirst)
{
    s.dat.LoggerFamily = 4;
    plug(devsim::StreamBox::Kind::Variant);
    // Puts the box into streaming before the program connects, so this "stream" is the first entry
    // in its command list.
    box->receive("stream\r", fx.clock.seconds);
    display.stopAfter = 2;
    run();
    const auto c = commands();
    // At least the early "stream", a "^Z" to break it off and the program's own "stream"; more
    // than one break is allowed.
    ASSERT_GE(c.size(), 3u);
    EXPECT_NE(std::find(c.begin(), c.end(), "^Z"), c.end());
    EXPECT_EQ(c.back(), "stream");
    EXPECT_EQ(s.live.LiveRawValues[2], 3000);
}

TEST_F(WeatherBoxLive, ACalibrationReadGoesFromCaToRcra)
{
    devsim::StreamScript script;
    script.raw[5] = 1234;
    plug(devsim::StreamBox::Kind::SensorBox, script);
    s.logger.CalChannel = 5;   // not in use: the read adds it
    run(2, 1);
    // Channel 5 is the third letter after CA, since those letters begin at channel 3. No second SS
    // is sent here, so the rate stays at 5.
    EXPECT_EQ(commands(), (std::vector<std::string>{kSs5, "CDYY", "CP21", "CANNYNNNNNNYYY", "RCRA"}));
    EXPECT_EQ(panel.inputs[6], "1234.0");
    EXPECT_EQ(s.live.ChannelMask, "YYNNYNNNNNNYYY");
}

} // namespace
} // namespace zl
