// The classic boxes' codec, byte for byte, without a port.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "comms/ClassicCodec.h"
#include "core/DatHeader.h"

namespace zl {
namespace {

std::string bytes(std::initializer_list<int> b)
{
    std::string out;
    for (int v : b) out += static_cast<char>(v);
    return out;
}

TEST(ClassicCodec, IdentityAndStatusReplies)
{
    const BoxIdentity v2 = DecodeIdentity(bytes({42, 0, 0, 0, 2, 30, 0}));
    EXPECT_TRUE(v2.known);
    EXPECT_TRUE(v2.bigMemory);
    EXPECT_TRUE(v2.fastClock);
    EXPECT_DOUBLE_EQ(v2.version, 2.3);
    EXPECT_EQ(VersionText(v2), "2.3");
    const BoxIdentity v1 = DecodeIdentity(bytes({66, 0, 0, 0, 1, 0, 129}));
    EXPECT_TRUE(v1.known);
    EXPECT_FALSE(v1.bigMemory);
    EXPECT_EQ(v1.id[6], 129);
    EXPECT_TRUE(DecodeIdentity(bytes({5, 22, 0, 0, 0, 0, 0})).synSeen);
    EXPECT_FALSE(DecodeIdentity(bytes({5, 22, 0, 0, 0, 0, 0})).known);
    EXPECT_TRUE(DecodeIdentity("Main #1").menuText);

    // Status: the analog count in byte 2, last segment and segments in the
    // two halves of byte 3.
    const BoxStatus st = DecodeStatus(bytes({0, 0, 20, 0x35}));
    EXPECT_EQ(st.lastSegment, 3);
    EXPECT_EQ(st.segments, 5);
    EXPECT_EQ(st.maxAnalog, 20);
    const BoxStatus odd = DecodeStatus(bytes({0, 0, 7}));   // short reply, odd count
    EXPECT_EQ(odd.maxAnalog, 19);
    EXPECT_EQ(odd.reportedAnalog, 7);
    EXPECT_EQ(odd.segments, 0);

    EXPECT_EQ(AnalogMask(bytes({0x01}), bytes({0x02, 0x04, 0x08})), 0x08040201u);
    EXPECT_EQ(AnalogMask("", bytes({0xFF})), 0xFF00u);
}

TEST(ClassicCodec, PreamblesSayWhatTheChannelIs)
{
    EXPECT_EQ(ClassifyV1Preamble("1000000,  100,LAP32"), V1Channel::LapTimer);
    EXPECT_EQ(ClassifyV1Preamble("1000000,  100,AXLE_RPM"), V1Channel::AxleRpm);
    EXPECT_EQ(ClassifyV1Preamble("1000000,  100,WHEEL_RPM"), V1Channel::WheelRpm);
    EXPECT_EQ(ClassifyV1Preamble("1000000,  100,CYL"), V1Channel::EngineRpm);
    EXPECT_EQ(ClassifyV1Preamble("1000000,  100,ANALOG_FREQ"), V1Channel::Analog);
    EXPECT_EQ(ClassifyV1Preamble("1000000,  100,"), V1Channel::Unknown);

    const struct {
        const char* text;
        int channel;
        V2Channel kind;
    } cases[] = {
        {"2000000, 1, 20000, 1, 1 CYL", 1, V2Channel::EngineRpm},
        {"2000000, 1, 20000, 1, 1 RPM", 2, V2Channel::Rpm},
        {"2000000, 1, 20000, 1, 1 RPM", 1, V2Channel::Unknown},
        {"2000000, 1, 2500, 1, 8 ANALOG_A/D EGT CYL #1", 6, V2Channel::Thermocouple},
        {"2000000, 1, 2500, 1, 1 ANALOG_A/D", 6, V2Channel::Analog},
        {"2000000, 1, 2500, 1, 1 SWITCH", 21, V2Channel::Switch},
        {"2000000, 1, 2500, 1, 1 Timer", 1, V2Channel::Timer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyV2Preamble(ParsePreamble(c.text, true), c.channel), c.kind) << c.text;
    const Preamble p = ParsePreamble("2000000, 2, 20000, 4, 1 CYL", true);
    EXPECT_FALSE(V2PreambleIncomplete(p));
    EXPECT_DOUBLE_EQ(V2TimeBase(p), 250000);
    EXPECT_TRUE(V2PreambleIncomplete(ParsePreamble("2000000, 2, 20000", true)));
    // Numbers the header holds as Longs (an Integer for version 1's
    // frequency), from 0 up.
    EXPECT_TRUE(PreambleNumbersFit(p, true));
    EXPECT_TRUE(PreambleNumbersFit(ParsePreamble("2147483647, 1, 2147483647, 1, 1 CYL", true), true));
    EXPECT_FALSE(PreambleNumbersFit(ParsePreamble("2000000, 40000, 20000, 1, 5 CYL", true), true));
    EXPECT_FALSE(PreambleNumbersFit(ParsePreamble("2147483648, 1, 1, 1, 1 CYL", true), true));
    EXPECT_FALSE(PreambleNumbersFit(ParsePreamble("2000000, -1, 1, 1, 1 CYL", true), true));
    EXPECT_TRUE(PreambleNumbersFit(ParsePreamble("2000000, 9999, CYL", false), false));
    EXPECT_FALSE(PreambleNumbersFit(ParsePreamble("2000000, 9e99, CYL", false), false));
    EXPECT_EQ(SwitchMask(21), 1);
    EXPECT_EQ(SwitchMask(24), 8);
    EXPECT_EQ(RpmFactor(2000000, 4), 30000000);
    EXPECT_EQ(RpmFactor(2000000, 0), 2000000);
}

// Readings are two bytes, high byte first; the first packet drops the
// positions up to its threshold; each value is stored repeat + 1 times.
TEST(ClassicCodec, ReadingsSwitchBytesTimersAndLaps)
{
    const std::string analog = bytes({0x03, 0xE8, 0x01, 0x02, 0x7F, 0xFF, 0x00, 0x00});
    const auto* a = reinterpret_cast<const uint8_t*>(analog.data());
    std::vector<int16_t> out;
    DecodeReadings(a, 8, 5, 1, false, 0, false, 0, out);
    EXPECT_EQ(out, (std::vector<int16_t>{1000, 258, 32767, 0}));
    out.clear();
    DecodeReadings(a, 8, 5, 1, true, 1, true, 0, out);   // version 1: 0 is a gap; first packet drops position 0
    EXPECT_EQ(out, (std::vector<int16_t>{258, 258, 32767, 32767, kDatMissing, kDatMissing}));
    out.clear();
    // Engine RPM: the factor over the reading, rounded half to even.
    DecodeReadings(a, 4, 1, 300000, false, 0, false, 0, out);
    EXPECT_EQ(out, (std::vector<int16_t>{300, static_cast<int16_t>(std::nearbyint(300000.0 / 258))}));

    const std::string sw = bytes({0x00, 0x02, 0x03, 0x04});
    out.clear();
    DecodeSwitchBytes(reinterpret_cast<const uint8_t*>(sw.data()), 3, 2, false, 0, out);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 1, 1, 0}));

    // Timer: 4-byte increments, low byte first, added up, in seconds.
    const std::string timer = bytes({0x10, 0x27, 0, 0, 0x20, 0x4E, 0, 0});   // 10000, then 20000
    std::vector<float> times;
    double acc = 0;
    DecodeTimerWords(reinterpret_cast<const uint8_t*>(timer.data()), 8, 10000, false, 0, acc, times);
    EXPECT_EQ(times, (std::vector<float>{1.0f, 3.0f}));

    // Version-1 laps: high word then low word, each high byte first; both
    // zero restart the count; an odd low word makes the time negative. The
    // first packet's restart word only sets the count going: it is no lap.
    const std::string laps = bytes({0, 0, 0, 0, 0x00, 0x01, 0x86, 0xA0, 0x00, 0x00, 0x27, 0x11});
    std::vector<double> lapTimes;
    int count = 0;
    acc = 0;
    DecodeLapWords(reinterpret_cast<const uint8_t*>(laps.data()), 12, 100000, true, 0, acc, lapTimes, count);
    ASSERT_EQ(lapTimes.size(), 2u);
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(lapTimes[0], 1.0);        // 0x0001 0x86A0 = 100000 ticks
    EXPECT_DOUBLE_EQ(lapTimes[1], -1.10001);   // 110001 ticks, odd
    // A later packet's leading restart word is a lap like any other word.
    lapTimes.clear();
    count = 0;
    acc = 0;
    DecodeLapWords(reinterpret_cast<const uint8_t*>(laps.data()), 12, 100000, false, 0, acc, lapTimes, count);
    EXPECT_EQ(lapTimes.size(), 3u);
    EXPECT_EQ(count, 3);
}

TEST(ClassicCodec, LapTimesMarkTheSampleTheyFallIn)
{
    // 100 samples a second; laps at 0.255 s and 0.503 s (same sign: the
    // first is turned negative).
    const std::vector<int16_t> engine(100, 3000);
    const std::vector<int16_t> lap = ResampleLapTimes({0.255, 0.503}, 100, 100, engine);
    ASSERT_EQ(lap.size(), 100u);
    std::set<size_t> marked;
    for (size_t i = 0; i < lap.size(); ++i)
        if (lap[i] != 0) marked.insert(i);
    EXPECT_EQ(marked, (std::set<size_t>{24, 49}));
    EXPECT_EQ(lap[24], -50);   // 0.255 - 0.25 s, in 0.1 ms, negative
    EXPECT_EQ(lap[49], 30);    // 0.503 - 0.5 s

    // A lap time of 0 starts a new run: the restart is marked -99 on the
    // engine channel's next gap (sample 301, counted from 1), and the next
    // lap counts from that sample. 50 samples a second.
    std::vector<int16_t> engine2(500, 3000);
    engine2[300] = kDatMissing;
    const std::vector<int16_t> run2 = ResampleLapTimes({2.013, 5.537, 0, 1.777}, 500, 50, engine2);
    ASSERT_EQ(run2.size(), 500u);
    std::map<size_t, int16_t> marks;
    for (size_t i = 0; i < run2.size(); ++i)
        if (run2[i] != 0) marks[i] = run2[i];
    // Sample i (from 1) marks a lap of t seconds with t - i x 0.02 s in
    // 0.1 ms: 2.013 - 2.000 (negative: the first two laps have one sign),
    // 5.537 - 5.520, and 1.777 - (389 - 301) x 0.02 after the restart.
    EXPECT_EQ(marks, (std::map<size_t, int16_t>{{99, -130}, {275, 170}, {300, kDatMissing}, {388, 170}}));

    std::vector<int16_t> short3{1, 2, 3};
    FitToEngineChannel(short3, 5);
    EXPECT_EQ(short3, (std::vector<int16_t>{1, 2, 3, 3, 3}));
    FitToEngineChannel(short3, 2);
    EXPECT_EQ(short3, (std::vector<int16_t>{1, 2}));
}

TEST(ClassicCodec, EveryProblemHasItsMessageAndStatus)
{
    ProblemDetails d;
    d.channel = "Analog Data, Channel 1";
    d.port = 3;
    d.packet = 7;
    const ProblemMessage skipped = DescribeProblem(DownloadProblem::NotEnoughData, d);
    EXPECT_EQ(skipped.text,
              "Not enough data.  Analog Data, Channel 1 was skipped; the download goes on with the next channel.");
    EXPECT_EQ(skipped.status, DownloadStatus::DataFormat);
    const ProblemMessage lost = DescribeProblem(DownloadProblem::PacketLost, d);
    EXPECT_EQ(lost.text, "Communications interupted.  Aborting download.\r\rAnalog Data, Channel 1: packet 7 did not "
                         "arrive intact.");
    EXPECT_EQ(lost.status, DownloadStatus::Protocol);
    const ProblemMessage notFound = DescribeProblem(DownloadProblem::NotFoundOnPort, d);
    EXPECT_EQ(notFound.title, "Cancel Checking on Com Port 3 ?");
    EXPECT_EQ(notFound.buttons, MsgButtons::YesNo);
    EXPECT_EQ(notFound.status, DownloadStatus::Timeout);
    d.text = "Upload Code=160";   // the details message is this text itself
    for (int p = 0; p <= static_cast<int>(DownloadProblem::MatchConfigurations); ++p)
        EXPECT_FALSE(DescribeProblem(static_cast<DownloadProblem>(p), d).text.empty()) << p;
}

} // namespace
} // namespace zl
