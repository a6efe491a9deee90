// The weather stations' replies and the arithmetic of the station link.
#include <gtest/gtest.h>

#include "comms/WeatherCodec.h"
#include "core/VbText.h"
#include "library/WeatherCal.h"

namespace zl {
namespace {

TEST(WeatherCodec, WordFromBytesReadsOneOrTwoCharacters)
{
    EXPECT_EQ(WordFromBytes(std::string("\xd4\x02", 2)), 724);
    EXPECT_EQ(WordFromBytes(std::string("\xff\xff", 2)), -1);
    EXPECT_EQ(WordFromBytes("\xc8"), 200);
    EXPECT_EQ(WordFromBytes(""), 0);
    EXPECT_EQ(WordFromBytes("abc"), 0);
}

TEST(WeatherCodec, PauseCountFollowsTheProcessorSpeed)
{
    EXPECT_DOUBLE_EQ(WeatherPauseCount(0), 100);
    EXPECT_DOUBLE_EQ(WeatherPauseCount(1000), 5000);
    EXPECT_DOUBLE_EQ(WeatherPauseCount(4000), 10050);
}

TEST(WeatherCodec, LoopPacketGivesInsideTemperatureHumidityAndBarometer)
{
    std::string p = MakeLoopPacket(72.4, 40, 29.92);
    EXPECT_EQ(static_cast<unsigned char>(p[2]), 212);
    EXPECT_EQ(static_cast<unsigned char>(p[3]), 2);
    LoopReading r;
    ASSERT_EQ(ParseLoopPacket(p, r), LoopStatus::Ok);
    EXPECT_NEAR(r.temperature, 72.4, 1e-9);
    EXPECT_EQ(r.humidity, 40);
    EXPECT_NEAR(r.barometer, 29.92, 1e-9);

    LoopReading untouched;
    EXPECT_EQ(ParseLoopPacket(MakeLoopPacket(72.4, 40, 9.5), untouched), LoopStatus::Implausible);
    EXPECT_EQ(ParseLoopPacket(MakeLoopPacket(301, 40, 29.9), untouched), LoopStatus::Implausible);
    EXPECT_EQ(ParseLoopPacket(p.substr(0, 18), untouched), LoopStatus::Short);
    p[9] = static_cast<char>(p[9] ^ 0x10);   // one bit of the barometer
    EXPECT_EQ(ParseLoopPacket(p, untouched), LoopStatus::BadCrc);
    EXPECT_EQ(untouched.barometer, 0);
}

TEST(WeatherCodec, LoopPacketWrittenFromTheLayoutGivesTheInsideValues)
{
    // A packet as the station sends it, byte by byte (numbered from 1):
    // 1-2 acknowledgement and block start, 3-4 inside temperature 72.4 F,
    // 5-6 outside temperature 55.0 F, 7 wind speed, 8-9 wind direction,
    // 10-11 barometer 29.920 in Hg, 12 inside humidity 40 %, 13 outside
    // humidity 85 %, 14-15 rain, 16-17 not used, 18-19 the CRC-16/XMODEM of
    // bytes 3 to 17, high byte first (worked out apart from the program).
    const std::string p("\x06\x01\xd4\x02\x26\x02\x05\x0e\x01\xe0\x74\x28\x55\x0c\x00\x00\x00\xd6\x52", 19);
    LoopReading r;
    ASSERT_EQ(ParseLoopPacket(p, r), LoopStatus::Ok);
    EXPECT_NEAR(r.temperature, 72.4, 1e-9);
    EXPECT_EQ(r.humidity, 40);
    EXPECT_NEAR(r.barometer, 29.92, 1e-9);
}

TEST(WeatherCodec, MiniBoxCountsAndCorrections)
{
    std::string reply(16, '\0');
    reply[6] = 0x08;   // c3 = 2048, high byte first
    reply[7] = 0x00;
    const auto c = MiniCounts(reply);
    EXPECT_EQ(c[3], 2048);
    EXPECT_NEAR(ConvertMiniCounts(c, {0, 0, 0}).barometer, 15.52, 0.005);
    EXPECT_NEAR(ConvertMiniCounts(c, {14, 0, 0}).barometer, 30.04, 0.005);
    EXPECT_NEAR(ConvertMiniCounts(c, {0.5, 0, 0}).barometer, 16.02, 0.005);
    // Temperature 2.5 V: 125 degrees C on the sensor's scale before the box's trim.
    const WeatherReading w = ConvertMiniCounts({1000, 2048, 0, 2048}, {0, 3, -2});
    const double t = 125.0 * 9 / 5 + 32;
    EXPECT_NEAR(w.temperature, 70 + (t - 6 - 70) * 1.23 + 3, 1e-9);
}

TEST(WeatherCodec, ImplausibleWeatherNamesTheValue)
{
    EXPECT_EQ(ImplausibleWeather({70, 40, 29.9}), "");
    EXPECT_EQ(ImplausibleWeather({70, 40, 9.52}), "barometer 9.52");
    EXPECT_EQ(ImplausibleWeather({161, 40, 29.9}), "temperature 161.00");
    EXPECT_EQ(ImplausibleWeather({70, -1, 29.9}), "humidity -1.00");
}

// Each limit from both sides: the limit itself is plausible, a step past it
// is not.
TEST(WeatherCodec, PlausibilityLimitsHoldOnBothSides)
{
    struct Case {
        WeatherReading r;   // temperature, humidity, barometer
        const char* wrong;
    };
    const Case cases[] = {
        {{70, 40, 10}, ""},       {{70, 40, 9.99}, "barometer 9.99"},
        {{70, 40, 50}, ""},       {{70, 40, 50.01}, "barometer 50.01"},
        {{-40, 40, 29.9}, ""},    {{-40.01, 40, 29.9}, "temperature -40.01"},
        {{160, 40, 29.9}, ""},    {{160.01, 40, 29.9}, "temperature 160.01"},
        {{70, 0, 29.9}, ""},      {{70, -0.01, 29.9}, "humidity -0.01"},
        {{70, 120, 29.9}, ""},    {{70, 120.01, 29.9}, "humidity 120.01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImplausibleWeather(c.r), c.wrong) << c.r.temperature << " " << c.r.humidity << " " << c.r.barometer;

    // The station's packet: inside temperature -100 to 300 F, barometer
    // from 10 in Hg (the packet's signed word cannot carry 50).
    struct Packet {
        double temperature, barometer;
        LoopStatus status;
    };
    const Packet packets[] = {
        {-100, 29.9, LoopStatus::Ok},  {-100.1, 29.9, LoopStatus::Implausible},
        {300, 29.9, LoopStatus::Ok},   {300.1, 29.9, LoopStatus::Implausible},
        {72, 10, LoopStatus::Ok},      {72, 9.999, LoopStatus::Implausible},
        {72, 32.767, LoopStatus::Ok},
    };
    for (const Packet& p : packets) {
        LoopReading r;
        EXPECT_EQ(ParseLoopPacket(MakeLoopPacket(p.temperature, 40, p.barometer), r), p.status)
            << p.temperature << " " << p.barometer;
    }
}

TEST(WeatherCodec, RaReplyTakesTheDataBytesAtTheirPlace)
{
    // Barometer count 0x3E10 (low byte 62, a ">"), humidity 0x203E, temperature 0x0102.
    const std::string data("\x10\x3e\x3e\x20\x02\x01", 6);
    const std::string reply = "RA\r\n" + data + "\r\n> ";
    const auto counts = RaReplyCounts(reply);
    ASSERT_TRUE(counts);
    EXPECT_EQ((*counts)[0], 0x3e10);
    EXPECT_EQ((*counts)[1], 0x203e);
    EXPECT_EQ((*counts)[2], 0x0102);
    // The reply cut inside the data, where "> " stands, is not complete.
    EXPECT_FALSE(RaReplyCounts("RA\r\n\x10\x3e\x3e\x20"));
    EXPECT_FALSE(RaReplyCounts(reply.substr(0, reply.size() - 1)));
}

TEST(WeatherCodec, CorrectedBarometer)
{
    EXPECT_EQ(CorrectedBarometer(29.92, 0), 29.92);
    EXPECT_EQ(Format(CorrectedBarometer(29.00, 1000), "0.00"), "30.07");
}

TEST(WeatherCodec, NextPortSkipsTheLoggersPort)
{
    // Logger on port 2 (slot 1), search from port 1: ports 1, 3, 4.
    EXPECT_EQ(NextWeatherPortSlot(0, 1, 1), 2);
    EXPECT_EQ(NextWeatherPortSlot(2, 1, 1), 3);
    // The search started on the logger's port: not skipped.
    EXPECT_EQ(NextWeatherPortSlot(0, 1, 2), 1);
    EXPECT_EQ(NextWeatherPortSlot(19, 5, 1), 0);
}

TEST(WeatherCodec, ReadingsAgreeWithinTheirLimit)
{
    EXPECT_FALSE(ReadingsDisagree({30.00, 30.03, 30.00}, 0.03));
    EXPECT_TRUE(ReadingsDisagree({30.00, 30.031, 30.031}, 0.03));
    EXPECT_TRUE(ReadingsDisagree({70, 70, 71.5}, 1));
}

TEST(WeatherCodec, CalibrationFileCutShortGivesNoFactor)
{
    const WeatherCalibration whole = ParseWeatherCal("03/04/2026\r\n0.25\r\n-1.5\r\n\r\n");
    EXPECT_FALSE(whole.damaged);
    EXPECT_EQ(whole.date, "03/04/2026");
    EXPECT_EQ(whole.offsets, (std::array<double, 3>{0.25, -1.5, 0}));
    // A missing line is no copy of the line before it: the whole file is
    // damaged and none of its factors is used.
    for (const char* cut : {"", "03/04/2026\r\n", "03/04/2026\r\n2.5\r\n", "03/04/2026\r\n2.5\r\n1.5"}) {
        const WeatherCalibration c = ParseWeatherCal(cut);
        EXPECT_TRUE(c.damaged) << cut;
        EXPECT_FALSE(c.missing) << cut;
        EXPECT_EQ(c.date, "") << cut;
        EXPECT_EQ(c.offsets, (std::array<double, 3>{0, 0, 0})) << cut;
    }
}

} // namespace
} // namespace zl
