// The EZ logger's pulse search and the conversion of its recorded blocks.
#include <gtest/gtest.h>

#include <algorithm>

#include "comms/EzCapture.h"

namespace zl {
namespace {

// A block of `frames` stereo frames at 128 with a rise of `rise` at each
// given frame (held for 3 frames).
std::string ezBlock(int frames, const std::vector<int>& at, int rise = 100)
{
    std::string b(2 * static_cast<size_t>(frames), '\x80');
    for (int i : at)
        for (int k = i; k < i + 3 && k < frames; ++k) b[2 * static_cast<size_t>(k)] = static_cast<char>(128 + rise);
    return b;
}

TEST(EzPulseSearch, ThresholdDeadBandAndModes)
{
    struct Case {
        const char* what;
        std::string block;
        int mode;
        int interval;
        size_t pulses;
    } cases[] = {
        {"rise of 50 is no pulse", ezBlock(200, {20, 80}, 50), 0, 0, 0},
        {"rise of 51 is a pulse", ezBlock(200, {20, 80}, 51), 0, 60, 0},
        {"6 frames apart count once", ezBlock(200, {20, 26, 80, 140}), 1, 0, 3},
        {"two pulses: mode 2 gives 0", ezBlock(200, {20, 80}), 2, 0, 2},
        {"mode 2: second spacing", ezBlock(400, {20, 60, 130, 200}), 2, 70, 4},
        {"mode 2 stops at the fifth", ezBlock(800, {20, 60, 100, 140, 180, 220, 260}), 2, 40, 5},
        {"mode 0: first spacing", ezBlock(400, {20, 60, 130}), 0, 40, 0},
    };
    for (const Case& c : cases) {
        const PulseSearchResult r = FindPulseInterval(c.block, c.mode, 200);
        EXPECT_EQ(r.interval, c.interval) << c.what;
        EXPECT_EQ(r.positions.size(), c.pulses) << c.what;
    }
}

TEST(EzPulseSearch, RepairReplacesAnOddInterval)
{
    // An odd interval between two equal ones becomes their mean.
    std::vector<int> p{10, 110, 210, 340, 440, 540};
    RepairPulseIntervals(p, 2048);
    EXPECT_EQ(p, (std::vector<int>{10, 110, 210, 310, 410, 510}));
    // A steady train is left alone.
    std::vector<int> steady{10, 110, 210, 310};
    RepairPulseIntervals(steady, 2048);
    EXPECT_EQ(steady, (std::vector<int>{10, 110, 210, 310}));
    // A wild first interval follows the next two.
    std::vector<int> first{10, 60, 160, 260, 360};
    RepairPulseIntervals(first, 512);
    EXPECT_EQ(first, (std::vector<int>{10, 110, 210, 310, 410}));
    // Noise never loops: the passes are bounded.
    std::vector<int> noise{0, 7, 300, 310, 900, 905, 1500, 1502, 2000};
    RepairPulseIntervals(noise, 2048);
    EXPECT_EQ(noise.size(), 9u);
}

struct EzTrain {
    std::vector<std::string> blocks;
    std::vector<double> times;
    EzRecording rec;
};

// `n` blocks at 11025 Hz, 2048 frames each, a pulse every `every` frames
// across the blocks; blocks listed in `silent` hold no pulses.
EzTrain ezTrain(int n, int every, std::vector<int> silent = {})
{
    EzTrain t;
    const int frames = WaveBufferBytesFor(11025) / 2;
    long next = 50;
    for (int b = 0; b < n; ++b) {
        std::vector<int> at;
        const long start = static_cast<long>(b) * frames;
        for (; next < start + frames; next += every)
            if (next - start >= 6) at.push_back(static_cast<int>(next - start));
        const bool quiet = std::find(silent.begin(), silent.end(), b) != silent.end();
        t.blocks.push_back(ezBlock(frames, quiet ? std::vector<int>{} : at));
        t.times.push_back(1000 + b * frames / 11025.0);
    }
    t.rec = EzRecording{&t.blocks, &t.times, n, 11025, frames};
    return t;
}

struct EzRecord {
    int marker, number, value;
};
std::vector<EzRecord> ezRecords(const std::string& s)
{
    std::vector<EzRecord> r;
    auto u = [&s](size_t i) { return static_cast<int>(static_cast<unsigned char>(s[i])); };
    for (size_t i = 0; i + 6 <= s.size(); i += 6) r.push_back({u(i) + 256 * u(i + 1), u(i + 2) + 256 * u(i + 3), u(i + 4) + 256 * u(i + 5)});
    return r;
}

TEST(EzConvert, PulseTrainGivesFiftyRecordsASecond)
{
    EzTrain t = ezTrain(20, 100);
    const auto recs = ezRecords(ConvertEzStream(t.rec));
    const double seconds = 20 * 2048 / 11025.0;
    EXPECT_NEAR(static_cast<double>(recs.size()), seconds * 50, 2);
    ASSERT_GT(recs.size(), 10u);
    // From the first record on: the first pulse (frame 50) is no interval.
    for (size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(recs[i].marker, 0xffff);
        EXPECT_EQ(recs[i].number, static_cast<int>(i));
        EXPECT_EQ(recs[i].value, 4031) << i;
    }
}

TEST(EzConvert, SilentBlocksWriteNothingAndTheOutputCatchesUp)
{
    EzTrain steady = ezTrain(12, 100);
    EzTrain gap = ezTrain(12, 100, {4, 5, 6});
    const auto a = ezRecords(ConvertEzStream(steady.rec));
    const auto b = ezRecords(ConvertEzStream(gap.rec));
    EXPECT_NEAR(static_cast<double>(b.size()), static_cast<double>(a.size()), 2);
    // Records resume with the pulse rate once pulses return.
    EXPECT_EQ(b.back().value, 4031);
}

TEST(EzConvert, LongIntervalsAreCappedAndOneBlockUsesTheNominalTime)
{
    // Pulses 2010 frames apart at 11025 Hz: 81027 ticks, written as 65534
    // from the first record up to the second pulse (0.18 s, 10 records).
    std::vector<std::string> blocks{ezBlock(2048, {10, 2020})};
    std::vector<double> times{500};
    EzRecording r{&blocks, &times, 1, 11025, 2048};
    EXPECT_DOUBLE_EQ(EzMeanBlockTime(r), 2048 / 11025.0);
    const auto recs = ezRecords(ConvertEzStream(r));
    ASSERT_EQ(recs.size(), 10u);
    for (const EzRecord& rec : recs) EXPECT_EQ(rec.value, 65534);
    // A lone pulse measures nothing.
    blocks = {ezBlock(2048, {2000})};
    EXPECT_TRUE(ConvertEzStream(r).empty());
    EXPECT_TRUE(ConvertEzStream(EzRecording{&blocks, &times, 0, 11025, 2048}).empty());
}

TEST(EzConvert, BlockDumpHoldsTheHeadAndEveryBlock)
{
    EzTrain t = ezTrain(2, 100);
    const std::string dump = EzBlockDump(t.rec, 1, kEzChannelMask);
    EXPECT_EQ(dump.rfind(" 2\r\n 11025\r\n 1\r\n 2048\r\nYNNNNNNNNNNNNNNN\r\n 1000\r\n128 128", 0), 0u);
}

} // namespace
} // namespace zl
