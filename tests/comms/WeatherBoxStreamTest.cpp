// The weather-sensor box's live codec: the markers from the channels in use,
// the set-up commands byte for byte, the echo rule, and the packet reader
// on clean streams, on the weather tail, on damaged text and on the
// variant's ":::" frames (also against the simulated boxes' own streams).
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "comms/WeatherBoxStream.h"
#include "devsim/StreamBox.h"

namespace zl {
namespace {

std::array<bool, kWeatherBoxChannels + 1> used(std::initializer_list<int> channels)
{
    std::array<bool, kWeatherBoxChannels + 1> u{};
    for (int ch : channels) u[static_cast<size_t>(ch)] = true;
    return u;
}

std::string word(long v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; }

// One record after its marker: the stamp, then the values.
std::string record(int stamp, std::initializer_list<long> values)
{
    std::string r = "\xff\xff" + word(stamp);
    for (long v : values) r += word(v);
    return r;
}

TEST(WeatherBoxMarkers, FollowTheChannelsInUse)
{
    struct Case {
        std::initializer_list<int> channels;
        const char* mask;
        int count, length, weatherStart;
        bool noAnalogs;
    } cases[] = {
        {{1}, "YNNNNNNNNNNNNN", 1, 4, 0, true},
        {{1, 2}, "YYNNNNNNNNNNNN", 2, 6, 0, true},
        // Barometer high byte: stamp, channels 1 and 2, then channel 12's two bytes.
        {{1, 2, 12, 13, 14}, "YYNNNNNNNNNYYY", 5, 12, 8, false},
        {{1, 5, 9, 12}, "YNNNYNNNYNNYNN", 4, 10, 10, false},
        {{3}, "YNYNNNNNNNNNNN", 2, 6, 0, false},   // channel 1 is always in the mask
    };
    for (const Case& c : cases) {
        const WeatherBoxMarkers m = WeatherBoxMarkersFor(used(c.channels));
        EXPECT_EQ(m.channelMask, c.mask);
        EXPECT_EQ(m.channelCount, c.count) << c.mask;
        EXPECT_EQ(m.packetLength, c.length) << c.mask;
        EXPECT_EQ(m.weatherStart, c.weatherStart) << c.mask;
        EXPECT_EQ(m.noAnalogs, c.noAnalogs) << c.mask;
    }
}

TEST(WeatherBoxCommands, AreTheBytesTheBoxExpects)
{
    EXPECT_EQ(StreamRateCommand(5), std::string("SS\x05\x00\r", 5));
    EXPECT_EQ(StreamRateCommand(50), std::string("SS\x32\x00\r", 5));
    EXPECT_EQ(RpmChannelsCommand("YNNNNNNNNNNNYY"), "CDYN\r");
    EXPECT_EQ(RpmScalingCommand(2, 1), "CP21\r");
    EXPECT_EQ(RpmScalingCommand(0.5, 0), "CP11\r");   // each at least 1
    EXPECT_EQ(RpmScalingCommand(4, 12), "CP412\r");
    EXPECT_EQ(AnalogChannelsCommand("YNNNNNNNNNNYYY"), "CANNNNNNNNNYYY\r");
    EXPECT_EQ(AnalogChannelsCommand("YY"), "CA\r");
}

TEST(WeatherBoxCommands, EchoOfSsIsTwoCharactersOthersAllButTheCr)
{
    const std::string ss = StreamRateCommand(25);
    EXPECT_EQ(EchoLength(ss), 2u);
    EXPECT_EQ(EchoLength("CDYN\r"), 4u);
    EXPECT_TRUE(EchoAccepted(ss, "SS\x19\x01\r\n> "));   // the rate bytes are not compared
    EXPECT_FALSE(EchoAccepted(ss, "S\r\n> "));
    EXPECT_TRUE(EchoAccepted("CDYN\r", "CDYN\r\n> "));
    EXPECT_FALSE(EchoAccepted("CDYN\r", "CDYY\r\n> "));
    EXPECT_FALSE(EchoAccepted("CP21\r", "CP21\r\nUnknown\r\n> "));
    EXPECT_FALSE(EchoAccepted("CP21\r", ""));

    EXPECT_TRUE(IsRestartReply("@"));
    EXPECT_TRUE(IsRestartReply("CP21\r\n@\r\n> "));
    EXPECT_FALSE(IsRestartReply("CP21\r\n> "));
    EXPECT_FALSE(IsRestartReply(""));
    EXPECT_FALSE(IsRestartReply("@CP"));   // an echo is not the restart mark
}

struct StreamReader : ::testing::Test {
    StreamPacketReader reader;
    int errors = 0;
    StreamFraming framing(int length, bool noAnalogs = false, int weatherStart = 0)
    {
        StreamFraming f;
        f.packetLength = length;
        f.noAnalogs = noAnalogs;
        f.weatherStart = weatherStart;
        return f;
    }
};

TEST_F(StreamReader, TakesTheFirstWholePacketAndKeepsTheRest)
{
    const StreamFraming f = framing(6, true);   // channels 1 and 2
    std::string half = record(1, {2222, 3000}).substr(3);
    auto p = reader.take(half + record(2, {2000, 3100}) + record(3, {1900, 3200}), f, errors);
    ASSERT_TRUE(p);
    long raw[kWeatherBoxChannels + 1] = {};
    DealSensorBoxPacket(*p, "YYNNNNNNNNNNNN", raw);
    EXPECT_EQ(raw[1], 2000);
    EXPECT_EQ(raw[2], 3100);
    // Record 3 has no marker after it yet: the next reply completes it.
    p = reader.take(record(4, {1800, 3300}), f, errors);
    ASSERT_TRUE(p);
    DealSensorBoxPacket(*p, "YYNNNNNNNNNNNN", raw);
    EXPECT_EQ(raw[1], 1900);
    EXPECT_EQ(errors, 0);
}

TEST_F(StreamReader, ARecordEndingIn255MovesThePacketOneByteWithoutAnalogs)
{
    // Channel 2's high byte 255 makes the first marker one byte early.
    const StreamFraming f = framing(6, true);
    const auto p = reader.take(record(1, {2222, 0xff10}) + record(2, {2100, 0xff20}) + record(3, {2000, 0xff30}), f,
                               errors);
    ASSERT_TRUE(p);
    long raw[kWeatherBoxChannels + 1] = {};
    DealSensorBoxPacket(*p, "YYNNNNNNNNNNNN", raw);
    EXPECT_EQ(raw[1], 2100);
    EXPECT_EQ(raw[2], 0xff20);
}

TEST_F(StreamReader, TheWeatherTailIsReadAlignedByTheBarometer)
{
    // Channels 1 and 12 to 14, channel 14 without a reading (254, 255):
    // every marker shows as 254, 255, 255, 255.
    const WeatherBoxMarkers m = WeatherBoxMarkersFor(used({1, 12, 13, 14}));
    const StreamFraming f = framing(m.packetLength, m.noAnalogs, m.weatherStart);
    // The first pair of markers is a byte apart from the others: an error,
    // then the next pairs frame the records.
    std::optional<std::string> p;
    for (int k = 0; k < 5 && !p; ++k) p = reader.take(record(k, {2222, 3380 + k, 2000, 65534}), f, errors);
    ASSERT_TRUE(p);
    EXPECT_EQ(errors, 1);
    long raw[kWeatherBoxChannels + 1] = {};
    raw[14] = 480;   // the last reading stands
    DealSensorBoxPacket(*p, m.channelMask, raw);
    EXPECT_EQ(raw[1], 2222);
    EXPECT_EQ(raw[12], 3382);
    EXPECT_EQ(raw[13], 2000);
    EXPECT_EQ(raw[14], 480);
}

TEST_F(StreamReader, WrongDistancesCountUpToFourErrorsAndGoodRecordsAreReadAgain)
{
    const StreamFraming f = framing(6, false);
    // Records that each lost a byte: every pair is one byte short.
    for (int k = 0; k < 6; ++k) {
        std::string shortRecords = record(2 * k, {2222, 3000}) + record(2 * k + 1, {2222, 3000});
        shortRecords.erase(5, 1);
        shortRecords.erase(12, 1);
        EXPECT_FALSE(reader.take(shortRecords, f, errors));
    }
    EXPECT_EQ(errors, kMaxPacketErrors);
    std::optional<std::string> p;
    for (int k = 0; k < 3 && !p; ++k) p = reader.take(record(20 + 2 * k, {1800, 3000}) + record(21 + 2 * k, {1800, 3000}), f, errors);
    ASSERT_TRUE(p);
    long raw[kWeatherBoxChannels + 1] = {};
    DealSensorBoxPacket(*p, "YYNNNNNNNNNNNN", raw);
    EXPECT_EQ(raw[1], 1800);
    EXPECT_EQ(raw[2], 3000);
}

TEST_F(StreamReader, KeepsOnlyTheNewestTextOfAStreamThatNeverFrames)
{
    const StreamFraming f = framing(30, false, 8);
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(reader.take(std::string(500, 'x'), f, errors));
    EXPECT_LE(reader.kept(), 400u);
}

TEST_F(StreamReader, VariantFramesGiveTwentyFourValues)
{
    devsim::StreamScript script;
    script.raw = {{1, 2222}, {2, 3000}, {4, 444}, {5, 555}, {7, 0x3a3a}};   // 0x3a is ':'
    devsim::StreamBox box(devsim::StreamBox::Kind::Variant, script, {});
    box.receive("stream\r", 0);
    StreamFraming f;
    f.variant = true;
    f.packetLength = kVariantPacketLength;
    std::string text = box.tick(0.3).substr(100);   // a frame cut in its middle first
    long raw[kVariantValues + 1] = {};
    long counter = 0;
    auto p = reader.take(text, f, errors);
    ASSERT_TRUE(p);
    ASSERT_TRUE(DealVariantPacket(*p, counter, raw));
    p = reader.take(box.tick(0.4), f, errors);
    ASSERT_TRUE(p);
    ASSERT_TRUE(DealVariantPacket(*p, counter, raw));
    EXPECT_EQ(raw[1], 2222);   // the counter's step
    EXPECT_EQ(raw[2], 3000);
    EXPECT_EQ(raw[4], 444);    // from values 23 and 24
    EXPECT_EQ(raw[5], 555);
    EXPECT_EQ(raw[7], 0x3a3a);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(DealVariantPacket(std::string(95, 'V'), counter, raw));
}

TEST_F(StreamReader, ReadsTheSimulatedSensorBoxWithItsWeatherTail)
{
    // The box's own stream: channel 14 every 4th record, a tail otherwise.
    devsim::StreamFaults faults;
    faults.weatherEvery = 4;
    devsim::StreamBox box(devsim::StreamBox::Kind::SensorBox, {}, faults);
    box.receive(std::string("SS\x0a\x00\r", 5) + "CDYN\rCANNNYNNNNNYYY\rRCRA\r", 0);
    const WeatherBoxMarkers m = WeatherBoxMarkersFor(used({1, 6, 12, 13, 14}));
    const StreamFraming f = framing(m.packetLength, m.noAnalogs, m.weatherStart);
    long raw[kWeatherBoxChannels + 1] = {};
    int packets = 0;
    for (int i = 1; i <= 40; ++i) {
        const auto p = reader.take(box.tick(i * 0.1), f, errors);
        if (!p) continue;
        ++packets;
        DealSensorBoxPacket(*p, m.channelMask, raw);
    }
    EXPECT_GE(packets, 30);
    EXPECT_EQ(raw[1], box.raw(1));
    EXPECT_EQ(raw[6], box.raw(6));
    EXPECT_EQ(raw[12], box.raw(12));
    EXPECT_EQ(raw[13], box.raw(13));
    EXPECT_EQ(raw[14], box.raw(14));
}

} // namespace
} // namespace zl
