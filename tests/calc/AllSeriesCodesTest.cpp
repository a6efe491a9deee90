// The output builder as a whole: every series code, and every series made
// of several channels, graphed against time on one generated test whose
// channels each miss one sample. Each series has the test's length and its
// label, and has no value (-99) exactly where a channel it is made of has
// none.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "MakeOutputFixture.h"
#include "calc/MakeOutput.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "support/FakeServices.h"

using namespace zl;
using fixture::Spec;

namespace {

constexpr int kSamples = 501;   // 5 s at 100 samples per second
constexpr double kPi = 3.14159265358979323846;

// The sample each channel misses.
constexpr int kEngineGap = 50;      // channel 1, engine RPM
constexpr int kWheelGap = 120;      // channel 2, the dyno wheel
constexpr int kFuelGap = 200;       // channel 3, fuel flow
constexpr int kAirGap = 260;        // channel 4, air flow
constexpr int kFuel2Gap = 300;      // channel 5, a second fuel flow
constexpr int kThrottleGap = 330;   // channel 6 (analog 1)
constexpr int kLateralGap = 360;    // channel 7 (analog 2), 0.3 g
constexpr int kLongGap = 380;       // channel 8 (analog 3), 0.4 g
constexpr int kSteerGap = 400;      // channel 9 (analog 4), steering
constexpr int kGpsXGap = 430;       // channel 24 (analog 19), GPS X
constexpr int kGpsYGap = 445;       // channel 25 (analog 20), GPS Y

struct AllSeriesCodes : ::testing::Test {
    test::TempFolder dir;
    ProgramState s;
    test::FakeDialogs dialogs;

    void SetUp() override
    {
        s.programFolder = dir.path();
        fixture::InertiaDynoSpecs(s, 100);
        Spec(s, 6, 61) = " 1";   // engine with clutch: engine RPM recorded on channel 1
        Spec(s, 6, 62) = "1";
        Spec(s, 6, 10) = "48";   // roller diameter, inches
        Spec(s, 2, 0) = "1";     // a four-stroke V8 for the volumetric efficiency
        Spec(s, 2, 1) = "4";
        Spec(s, 2, 2) = "8";
        Spec(s, 2, 3) = "3.5";
        Spec(s, 3, 10) = ".72";
        s.prefs.Pref[kPrefBsfcFuel] = 1;    // two fuel channels are added
        auto channel = [&](int c, const std::string& name, const std::string& text) {
            s.channels.ChannelInUse[static_cast<size_t>(c)] = 1;
            s.channels.ChannelName[static_cast<size_t>(c)] = name;
            s.channels.ChannelType[static_cast<size_t>(c)] = text;
        };
        channel(2, "Roller", "Dyno Wheel RPM");
        channel(3, "Fuel", "Fuel Flow (x10)");
        channel(4, "Air", "Air Flow (x4)");
        channel(5, "Fuel 2", "Fuel Flow (x5)");
        channel(6, "Throttle", "Cstm Table (4096) 0/0 4096/100 ");
        channel(7, "Lat", "Std Accel.");
        channel(8, "Long", "Std Accel.");
        channel(9, "Wheel", "Steering 0-4096=0-100 deg");
        channel(24, "GPS X", "GPS X");
        channel(25, "GPS Y", "GPS Y");

        DatFileV2 f = fixture::RampData(5, 100, 2000, 1000, 5, 20);
        f.Rpm[2].assign(kSamples, 1000);
        f.Rpm[3].assign(kSamples, 120);
        f.Rpm[4].assign(kSamples, 300);
        f.Rpm[5].assign(kSamples, 40);
        f.Analog[2].assign(kSamples, 530);   // 0.3 g
        f.Analog[3].assign(kSamples, 540);   // 0.4 g
        f.Analog[4].assign(kSamples, 1024);
        // A lap of a 300-foot circle around (2000, 2000) feet, in counts of 0.365 feet.
        for (int i = 0; i < kSamples; ++i) {
            const double a = 2 * kPi * i / kSamples;
            f.Analog[19][static_cast<size_t>(i)] = static_cast<int16_t>(std::lround((2000 + 300 * std::cos(a)) / 0.365));
            f.Analog[20][static_cast<size_t>(i)] = static_cast<int16_t>(std::lround((2000 + 300 * std::sin(a)) / 0.365));
        }
        f.Rpm[1][kEngineGap] = -99;
        f.Rpm[2][kWheelGap] = -99;
        f.Rpm[3][kFuelGap] = -99;
        f.Rpm[4][kAirGap] = -99;
        f.Rpm[5][kFuel2Gap] = -99;
        f.Analog[1][kThrottleGap] = -99;
        f.Analog[2][kLateralGap] = -99;
        f.Analog[3][kLongGap] = -99;
        f.Analog[4][kSteerGap] = -99;
        f.Analog[19][kGpsXGap] = -99;
        f.Analog[20][kGpsYGap] = -99;
        fixture::WriteTest(s, "everything", f, {{0, 5, 1, kSamples}});
    }

    // A graph against time of all data with one series.
    void Graph(int code, const std::string& name)
    {
        s.config.GraphChannelFlags.fill(0);
        s.config.GraphChannelFlags[0] = 1;
        s.output.GraphDataTypeCode[0] = code;
        s.output.GraphDataTypeName[0] = name;
        s.output.GraphDataTypeScale[0] = 0;
        s.results.SeriesPerTest = 1;
        s.config.GraphXType = 1;
        s.config.GraphRunChoice = 0;
        OutputRequest r;
        r.OutputKind = 1;
        MakeOutput(s, dialogs, r);
        ASSERT_EQ(r.SeriesCount, 1);
        ASSERT_EQ(r.XType, 0);
    }

    std::set<int> Gaps() const
    {
        std::set<int> gaps;
        const auto& row = s.results.CalcSeries[0];
        for (int k = 0; k <= s.results.PointsPerSeries[0]; ++k)
            if (row[static_cast<size_t>(k)] == -99.0f) gaps.insert(k);
        return gaps;
    }
};

std::set<int> GpsWindowGaps()
{
    // A point's window reaches 50 points either side.
    std::set<int> gaps;
    for (int g : {kGpsXGap, kGpsYGap})
        for (int j : {g - 50, g, g + 50}) gaps.insert(j);
    return gaps;
}

} // namespace

TEST_F(AllSeriesCodes, EverySeriesHasItsLengthLabelAndGaps)
{
    struct Case {
        int code;
        std::string name;
        std::set<int> gaps;
        std::string label;   // "" the name
    };
    // The dyno measures power at its wheel; engine torque is that power over
    // engine RPM, engine acceleration comes from engine RPM alone.
    const std::set<int> none;
    const std::set<int> wheel{kWheelGap};
    const std::set<int> both{kEngineGap, kWheelGap};
    const Case cases[] = {
        {1, "Engine RPM", {kEngineGap}, ""},
        {3, "Drive RPM", wheel, ""},
        {4, "Vehicle Speed", wheel, ""},
        {5, "Eng Accel", {kEngineGap}, ""},
        {6, "Torque", both, ""},
        {7, "Power", wheel, ""},
        {16, "Corr Torque", both, ""},
        {17, "Corr Power", wheel, ""},
        {18, "Unc Torque", both, ""},
        {19, "Unc Power", wheel, ""},
        {20, "Corr Torque 2", both, ""},
        {21, "Corr Power 2", wheel, ""},
        {8, "Ratio", {kEngineGap, kWheelGap}, ""},
        {10, "Slip", {kEngineGap, kWheelGap}, ""},
        {14, "Gear#", {kEngineGap, kWheelGap}, ""},
        {9, "Wheel Slip", wheel, ""},
        {11, "Neg Wheel Slip", wheel, ""},
        {12, "Distance", wheel, ""},
        {13, "Lap #", none, ""},
        {15, "Lap Time", none, ""},
        {24, "Fuel Flow", {kFuelGap}, ""},
        {25, "Fuel Flow lb", {kFuelGap}, ""},
        {26, "Fuel Flow Total", {kFuelGap, kFuel2Gap}, ""},
        {27, "Vol Eff", {kEngineGap, kAirGap}, ""},
        {-5, "Throttle", {kThrottleGap}, "Throttle"},
        {-6, "Combined Gs", {kLateralGap, kLongGap}, "Combined Gs"},
        {-6, "Ack Steer", {kLateralGap, kWheelGap}, "Ack Steer"},
        {-6, "Slip Ang", {kLateralGap, kWheelGap, kSteerGap}, "Slip Ang"},
        {-23, "GPS Lat Gs", GpsWindowGaps(), "GPS Lat Gs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graph(c.code, c.name);
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
        dialogs.shown.clear();
        const auto& res = s.results;
        EXPECT_EQ(res.PointsPerSeries[0], kSamples - 1);
        EXPECT_EQ(res.PointsPerSeries[10], kSamples - 1);
        EXPECT_EQ(Gaps(), c.gaps);
        const std::string& label = res.SeriesLabels[0][0];
        EXPECT_EQ(label.rfind(c.label.empty() ? c.name : c.label, 0), 0u) << label;
        EXPECT_EQ(res.SeriesLabels[0][1], "All");
    }
}

// BSFC (code 23) is fuel flow over power; the torque calculation reads a
// fuel channel's missing sample as a flow of -99 x its slope, so the series
// has a value there. Enable once that calculation keeps the gap.
TEST_F(AllSeriesCodes, BsfcHasNoValueWhereAFuelChannelHasNone)
{
    Graph(23, "BSFC");
    EXPECT_EQ(Gaps(), (std::set<int>{kWheelGap, kFuelGap, kFuel2Gap}));
}

TEST_F(AllSeriesCodes, CombinedValues)
{
    // Spot values of the series made of several channels, away from gaps.
    Graph(-6, "Combined Gs");
    EXPECT_NEAR(s.results.CalcSeries[0][100], 0.5, 1e-6);   // 0.3 g and 0.4 g
    Graph(27, "Vol Eff");
    // 1200 CFM (300 x 4) at the engine's RPM of point 100 (3000).
    const double ve = 100 * 1728.0 * 1200 / (175.9296 * 3000);
    EXPECT_NEAR(s.results.CalcSeries[0][100], ve, ve * 0.01);
    Graph(26, "Fuel Flow Total");
    EXPECT_NEAR(s.results.CalcSeries[0][100], (10 * 120 + 5 * 40) / 499.62, 1e-4);
    Graph(-23, "GPS Lat Gs");
    // The 300-foot circle in 5 s: 377 ft/s, 14.7 g; the chord of the window
    // (a fifth of the lap) reads it lower.
    EXPECT_GT(s.results.CalcSeries[0][200], 10.0f);
    EXPECT_FLOAT_EQ(s.results.XData[200], 2.0f);
}

TEST_F(AllSeriesCodes, SpeedAxisValuesHaveNoGaps)
{
    // Code 2 gives the X values of a graph against speed: a gap copies the
    // point before it.
    s.config.GraphChannelFlags.fill(0);
    s.config.GraphChannelFlags[0] = 1;
    s.output.GraphDataTypeCode[0] = 1;
    s.output.GraphDataTypeName[0] = "Engine RPM";
    s.results.SeriesPerTest = 1;
    s.config.GraphXType = 2;
    s.config.GraphRunChoice = 1;
    OutputRequest r;
    r.OutputKind = 1;
    r.RunChoiceText = "1";
    MakeOutput(s, dialogs, r);
    ASSERT_EQ(r.XType, 2);
    const auto& x = s.results.XData;
    // Run 1 spans samples 1 to 501: 500 points.
    EXPECT_EQ(s.results.PointsPerSeries[1], kSamples - 2);
    EXPECT_EQ(x[kWheelGap], x[kWheelGap - 1]);
    for (int k = 0; k < kSamples - 1; ++k) ASSERT_GT(x[static_cast<size_t>(k)], 0.0f) << k;
}
