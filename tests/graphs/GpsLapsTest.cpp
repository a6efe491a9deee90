// Laps and segments from GPS: a synthetic oval driven lap after lap at one
// pace, the choice of the consistent lap, and the cases that find nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "calc/LogBookSlots.h"
#include "calc/Segments.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/GpsLaps.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

constexpr double kOvalPi = 3.14159265358979323846;

// An oval of two 1000-foot straights and two turns of 200 feet radius,
// driven at a speed that peaks in the middle of the straights (100 MPH)
// and dips in the turns (40 MPH), sampled every `dt` seconds for `laps`
// laps, joining 500 feet before the first straight (before the slowest
// point of the bottom turn).
struct Oval {
    static constexpr double kStraight = 1000, kRadius = 200;
    double length = 2 * kStraight + 2 * kOvalPi * kRadius;
    TrackMapState map;
    std::vector<double> speed;
    double lapTime = 0;

    double mphAt(double u) const
    {
        const double phase = 2 * kOvalPi * (u - kStraight / 2) * 2 / length;
        return 70 + 30 * std::cos(phase);
    }
    void place(double u, double& x, double& y) const
    {
        u = std::fmod(u, length);
        if (u < kStraight) {   // up the right straight
            x = kRadius;
            y = u;
            return;
        }
        u -= kStraight;
        if (u < kOvalPi * kRadius) {   // the top turn, to the left
            const double a = u / kRadius;
            x = kRadius * std::cos(a);
            y = kStraight + kRadius * std::sin(a);
            return;
        }
        u -= kOvalPi * kRadius;
        if (u < kStraight) {   // down the left straight
            x = -kRadius;
            y = kStraight - u;
            return;
        }
        u -= kStraight;
        const double a = u / kRadius;   // the bottom turn
        x = -kRadius * std::cos(a);
        y = -kRadius * std::sin(a);
    }

    Oval(int laps, double dt)
    {
        // One lap's time, integrated finely.
        double u = 0, t = 0;
        while (u < length) {
            u += mphAt(u) * 5280 / 3600 * 0.0005;
            t += 0.0005;
        }
        lapTime = t;
        double pos = length - 500;
        double x = 0, y = 0;
        map.MapX.push_back(0);
        map.MapY.push_back(0);
        speed.push_back(0);
        const double end = laps * length + length - 500 + length * 0.3;
        double v = 0;
        while (pos < end) {
            for (int i = 0; i < 100; ++i) {
                v = mphAt(pos);
                pos += v * 5280 / 3600 * dt / 100;
            }
            place(pos, x, y);
            map.MapX.push_back(x);
            map.MapY.push_back(y);
            speed.push_back(v);
        }
        map.MapPointCount = static_cast<int>(map.MapX.size()) - 1;
    }
};

TEST(GpsLaps, AnOvalAtOnePaceGivesEqualLapsAndSegmentTimes)
{
    const Oval oval(5, 0.05);
    GpsLapSearch g;
    g.pointStep = 1;
    g.secondsPerSample = 0.05;
    std::vector<std::string> status;
    FindGpsLaps(g, oval.map, oval.speed, [&](const std::string& t) { status.push_back(t); });
    EXPECT_FALSE(g.tooSmall);
    EXPECT_EQ(g.gate, 100);   // 0.1 of a track spread above 1000 feet: held to 100
    ASSERT_GE(g.lapCount, 4);
    for (int k = 1; k <= g.lapCount; ++k) {
        const double t = g.crossingTimes[static_cast<size_t>(k)] - g.crossingTimes[static_cast<size_t>(k - 1)];
        EXPECT_NEAR(t, oval.lapTime, 0.03) << k;
        EXPECT_EQ(g.crossingSamples[static_cast<size_t>(k)], static_cast<int64_t>(std::floor(g.crossings[static_cast<size_t>(k)] + 0.5)));
    }
    // The beacon is where the car is slowest before its first fast stretch.
    EXPECT_LT(oval.speed[static_cast<size_t>(g.beacon)], 41);
    // Segment points alternate peak and dip: two of each per lap.
    EXPECT_EQ(g.segmentPoints.size(), 4u);
    EXPECT_EQ(status, (std::vector<std::string>{kGpsFindingSegments}));

    const std::regex form(R"(GPS L1( S\d+ P\d+ T\d+\.\d{4})+( L\d+( S\d+ P\d+ T\d+\.\d{4})*)*)");
    EXPECT_TRUE(std::regex_match(g.segmentText, form)) << g.segmentText;
    // Lap 2 as the segment list reads it: its start and four segment points,
    // a lap's time apart from lap 3's.
    const ParsedSegments lap2 = ParseSegmentText(g.segmentText, 2);
    const ParsedSegments lap3 = ParseSegmentText(g.segmentText, 3);
    ASSERT_EQ(lap2.count, 6);
    ASSERT_EQ(lap3.count, 6);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR((lap3.bounds[static_cast<size_t>(k)] - lap2.bounds[static_cast<size_t>(k)]) * 0.05, oval.lapTime, 0.06) << k;
    EXPECT_EQ(lap2.bounds[0], g.crossingSamples[1]);
}

TEST(GpsLaps, ConsistentLap)
{
    // Lap 3 and lap 1 are within 5 %; the faster of the two is taken.
    EXPECT_EQ(ChooseConsistentLap(std::vector<double>{0, 60, 75, 58, 90}), 3);
    // Equal times: the entry that sorts first as text ("~ 10" before "~ 2").
    std::vector<double> times(11, 100);
    times[0] = 0;
    for (int k = 1; k <= 10; ++k) times[static_cast<size_t>(k)] = 100 + k;
    times[2] = times[10] = 50;
    EXPECT_EQ(ChooseConsistentLap(times), 10);
    // Never within 50 %: lap 1.
    EXPECT_EQ(ChooseConsistentLap(std::vector<double>{0, 10, 21, 45, 100}), 1);
    // Index 0 is no lap: its time is never paired with a lap's.
    EXPECT_EQ(ChooseConsistentLap(std::vector<double>{50.2, 10, 21, 50}), 1);
    // Wider tolerances are tried in turn.
    EXPECT_EQ(ChooseConsistentLap(std::vector<double>{0, 100, 130}), 1);
    EXPECT_EQ(ChooseConsistentLap(std::vector<double>{0, 130, 100}), 2);
}

struct GpsState : ::testing::Test {
    ProgramState s;
    test::FakeDialogs dialogs;
    std::string& segmentItem() { return s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSegmentList)]; }
    void SetUp() override { s.layout = dynoEditionSpecLayout(); }
};

TEST_F(GpsState, TooFewPointsGiveOneLapAndKeepTheSegmentList)
{
    s.map.MapPointCount = 29;
    s.map.MapX.assign(30, 0);
    s.map.MapY.assign(30, 0);
    s.runs.GpsLapState = 1;
    segmentItem() = "  120  ~  480";
    FindLapsFromGPS(s, dialogs);
    EXPECT_EQ(s.runs.GpsLapState, 2);
    EXPECT_EQ(s.runs.GpsLapCount, 1);
    EXPECT_EQ(segmentItem(), "  120  ~  480");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(GpsState, ASmallTrackIsRefused)
{
    const int n = 400;
    for (int k = 0; k <= n; ++k) {
        s.map.MapX.push_back(4 * std::cos(k * 0.1));
        s.map.MapY.push_back(4 * std::sin(k * 0.1));
    }
    s.map.MapPointCount = n;
    s.runs.GpsLapCount = 7;
    segmentItem() = "  120  ~  480";
    dialogs.autoOk = true;
    FindLapsFromGPS(s, dialogs);
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kGpsTrackTooSmall}));
    EXPECT_EQ(s.runs.GpsLapCount, 0);
    EXPECT_EQ(segmentItem(), "  120  ~  480");
}

TEST_F(GpsState, LapsGoToTheLapTablesAndTheSegmentList)
{
    const Oval oval(4, 0.05);
    s.map = oval.map;
    s.output.MapPointStep = 1;
    s.dat.DatHeader2.Analog.Freq[1] = 50000;   // 20 samples a second
    s.dat.DatHeader2.Analog.Clock[1] = 1000000;
    s.results.CalcSeries.assign(3, {});
    for (double v : oval.speed) s.results.CalcSeries[2].push_back(static_cast<float>(v));
    std::vector<std::string> status;
    FindLapsFromGPS(s, dialogs, [&](const std::string& t) { status.push_back(t); });
    EXPECT_EQ(status.back(), kGpsLapsDone);
    const auto& runs = s.runs;
    ASSERT_GE(runs.GpsLapCount, 3);
    for (int k = 1; k <= runs.GpsLapCount; ++k) {
        EXPECT_EQ(runs.LapStartTime[static_cast<size_t>(k)], 0);
        EXPECT_NEAR(runs.LapEndTime[static_cast<size_t>(k)], oval.lapTime, 0.03);
        EXPECT_EQ(runs.LapSegmentsA[static_cast<size_t>(k)][0], runs.LapSegmentsB[static_cast<size_t>(k - 1)][0]);
        EXPECT_NEAR(runs.LapSegmentsB[static_cast<size_t>(k)][0] - runs.LapSegmentsA[static_cast<size_t>(k)][0],
                    oval.lapTime / 0.05, 1.5);
    }
    EXPECT_EQ(Left(segmentItem(), 6), "GPS L1");
}

// A circle of 1000 feet radius driven at one pace, 200 map points a lap,
// 0.05 s a point; the speed is a V of whole steps from 40 MPH at point 31
// (and every 200 points on) to 100 MPH at point 131. By the rules: the one
// peak found (B1 99.4 after B3 100) gives H = 0.95 x 199.4 / 3 = 63.14,
// first passed at point 70; walking back, 40 at point 31 is the smallest
// before the speed exceeds 42 (at point 27), so point 31 is the beacon.
// The scan points 11, 21, ... land on the beacon each lap (the jumps are
// whole tens), so each pass is seen one step later, where the distance
// grows again: at 41, 241, 441 and 641, with the crossings at 31, 231, 431
// and 631 (the fit of the symmetric distances puts the vertex on them).
// The pass at 631 is seen only when point 641 is scanned, that is when
// the map reaches 651 points (the scan goes up to MapPointCount - 10).
TrackMapState circleMap(int mapPointCount, std::vector<double>& speed)
{
    TrackMapState map;
    speed.clear();
    for (int i = 0; i <= mapPointCount; ++i) {
        const double a = 2 * kOvalPi * (i - 31) / 200.0;
        map.MapX.push_back(1000 * std::cos(a));
        map.MapY.push_back(1000 * std::sin(a));
        const int u = ((i - 31) % 200 + 200) % 200;
        speed.push_back(40 + 0.6 * (100 - std::abs(u - 100)));
    }
    map.MapPointCount = mapPointCount;
    return map;
}

TEST(GpsLaps, TheLastLapIsFoundWhenItsPassIsWithinTheScan)
{
    struct Case { int points; std::vector<int64_t> crossings; };
    for (const Case& c : {Case{651, {31, 231, 431, 631}}, Case{650, {31, 231, 431}}}) {
        std::vector<double> speed;
        const TrackMapState map = circleMap(c.points, speed);
        GpsLapSearch g;
        g.pointStep = 1;
        g.secondsPerSample = 0.05;
        FindGpsLaps(g, map, speed);
        EXPECT_EQ(g.beacon, 31) << c.points;
        EXPECT_EQ(g.crossingSamples, c.crossings) << c.points;
        EXPECT_EQ(g.lapCount, static_cast<int>(c.crossings.size()) - 1) << c.points;
        for (size_t k = 0; k < g.crossingTimes.size() && k < c.crossings.size(); ++k)
            EXPECT_NEAR(g.crossingTimes[k], 0.05 * static_cast<double>(c.crossings[k]), 1e-6) << c.points << " " << k;
    }
}

TEST_F(GpsState, TheLastLapReachesTheLapTables)
{
    std::vector<double> speed;
    s.map = circleMap(651, speed);
    s.output.MapPointStep = 1;
    s.dat.DatHeader2.Analog.Freq[1] = 50000;   // 20 samples a second
    s.dat.DatHeader2.Analog.Clock[1] = 1000000;
    s.results.CalcSeries.assign(3, {});
    for (double v : speed) s.results.CalcSeries[2].push_back(static_cast<float>(v));
    FindLapsFromGPS(s, dialogs);
    const auto& runs = s.runs;
    ASSERT_EQ(runs.GpsLapCount, 3);
    ASSERT_GE(runs.LapEndTime.size(), 4u);
    EXPECT_NEAR(runs.LapEndTime[3], 10.0, 1e-6);   // 200 points of 0.05 s
    EXPECT_EQ(runs.LapSegmentsA[3][0], 431);
    EXPECT_EQ(runs.LapSegmentsB[3][0], 631);
}

TEST(GpsLaps, SecondsPerSampleFromTheHeader)
{
    ProgramState s;
    EXPECT_EQ(GpsSecondsPerSample(s), 0.02);
    s.dat.DatHeader2.Rpm.Freq[1] = 10000;
    s.dat.DatHeader2.Rpm.Clock[1] = 1000000;
    EXPECT_DOUBLE_EQ(GpsSecondsPerSample(s), 0.01);   // no analog channel 1: the recording's rate
    s.dat.DatHeader2.Analog.Freq[1] = 50000;
    s.dat.DatHeader2.Analog.Clock[1] = 1000000;
    EXPECT_DOUBLE_EQ(GpsSecondsPerSample(s), 0.05);
}

} // namespace
} // namespace zl
