// Dyno torque and power: units, the acceleration window, the speed
// channel's smoothing, the absorber and inertia models on samples in
// memory, their warnings, gaps, and the finishing of RPM bins.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calc/DynoInertia.h"
#include "calc/DynoTorquePower.h"
#include "calc/SeriesExtras.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

TEST(DynoTorquePower, UnitFactorsAndWindow)
{
    EXPECT_NEAR(100 / OutputFactor(6, 1, 1), 135.59, 0.01);   // ft-lb to N-m
    EXPECT_NEAR(100 / OutputFactor(7, 1, 1), 74.57, 0.001);   // HP to kW
    EXPECT_NEAR(100 / OutputFactor(6, 1, 2), 135.59, 0.01);
    EXPECT_EQ(100 / OutputFactor(7, 1, 2), 100);
    EXPECT_EQ(1 / OutputFactor(6, 1, 3), 192);                // ft-lb to oz-in
    EXPECT_EQ(OutputFactor(6, 1.25, 0), 1.25);                 // the weather factor alone

    for (auto [dt, h] : std::vector<std::pair<double, int>>{{0.01, 10}, {0.5, 4}, {1, 3}, {0.2, 10}, {0.25, 8}})
        EXPECT_EQ(AccelerationHalfWindow(dt), h) << dt;
}

TEST(DynoTorquePower, SpeedChannelSmoothing)
{
    std::vector<int16_t> x(10, 3000);
    SmoothSpeedChannel(x, 10);
    EXPECT_EQ(x[0], 3000);
    EXPECT_EQ(x[1], 2997);   // 0.333, not a third
    EXPECT_EQ(x[9], 3000);

    // A missing sample is not smoothed into its neighbours.
    std::vector<int16_t> g = {1000, 1000, 1000, -99, 1000, 1000, 1000, 1000, 1000, 1000};
    SmoothSpeedChannel(g, 10);
    EXPECT_EQ(g[3], -99);
    // The point before it and the three after it are passed over.
    for (int i : {2, 4, 5}) EXPECT_EQ(g[static_cast<size_t>(i)], 1000) << i;
    EXPECT_EQ(g[6], 999);
}

TEST(DynoTorquePower, BinsAreRepairedAndTrimmed)
{
    // Bins 0 .. 20 (K = 20): sums and hits; bin 12 dips below 85 % of
    // bin 11 and is interpolated; bins before the first three in a row
    // above 0 are trimmed away.
    std::vector<double> sums(21, 0.0);
    std::vector<int> hits(21, 0);
    const double values[] = {0, 0, 0, 0, 0, 0, 40, 0, 100, 100, 100, 100, 50, 100, 100, 100, 0, 0, 0, 0, 0};
    for (int b = 0; b <= 20; ++b) {
        sums[static_cast<size_t>(b)] = 2 * values[b];
        hits[static_cast<size_t>(b)] = values[b] != 0 ? 2 : 0;
    }
    int last = -1;
    const int first = FinishRpmBins(sums, hits, 20, 1, 6, false, last);
    EXPECT_EQ(first, 8);
    EXPECT_EQ(last, 7);   // bins 8 .. 15
    EXPECT_DOUBLE_EQ(sums[3], 100);
    EXPECT_DOUBLE_EQ(sums[4], 100);   // the dip at bin 12 repaired
    EXPECT_DOUBLE_EQ(sums[7], 100);
    EXPECT_DOUBLE_EQ(sums[8], 0);

    // Nothing three bins long: no points.
    std::vector<double> few(21, 0.0);
    few[7] = 5;
    std::vector<int> fewHits(21, 0);
    fewHits[7] = 1;
    EXPECT_EQ(FinishRpmBins(few, fewHits, 20, 1, 6, false, last), -1);
    EXPECT_EQ(last, -1);
}

// A dyno test in memory: 50 points 0.01 s apart.
struct DynoFixture : ::testing::Test {
    ProgramState s;
    test::FakeDialogs dialogs;
    static constexpr int kPoints = 50;

    void SetUp() override
    {
        s.layout = dynoEditionSpecLayout();
        spec(6, 61) = " 1";   // engine with clutch
        spec(6, 62) = "1";
        s.calc.RawData.resize(kPoints + 1, 8);
        s.results.CalcSeries.assign(2, std::vector<float>(kPoints + 1, 0.0f));
        s.results.PointsPerSeries.assign(11, 0);
        s.results.PointsPerSeries[0] = kPoints - 1;
        s.results.SeriesXStep[0] = 0.01;
        s.channels.ChannelInUse[1] = 1;
    }
    std::string& spec(int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }
    void fill(int column, int16_t value) { std::fill(s.calc.RawData.columns[static_cast<size_t>(column)].begin(), s.calc.RawData.columns[static_cast<size_t>(column)].end(), value); }
    DynoSeriesFlags run(int code, int speedChannel = 2)
    {
        DynoSeriesRequest q;
        q.code = code;
        q.xType = 0;
        q.series = 0;
        q.speedChannel = speedChannel;
        DynoSeriesFlags flags;
        CalcDynoTorquePower(s, dialogs, q, flags);
        return flags;
    }
    const std::vector<float>& row() { return s.results.CalcSeries[0]; }
};

TEST_F(DynoFixture, PureAbsorberGivesEveryPointItsTorque)
{
    spec(6, 54) = "-97";
    s.calc.DynoTorqueChannel = 6;
    s.channels.ChannelInUse[6] = 1;
    s.channels.ChannelType[6] = "DynoTq 0-4096 = 0-1000 FtLb";
    fill(6, 2048);   // 500 lb-ft
    fill(1, 3000);
    // The speed for power is engine RPM itself (channel 1), so the torque
    // found again from power is the absorber's torque.
    const DynoSeriesFlags flags = run(6, 1);
    EXPECT_EQ(flags.torqueArmUsed, 1);
    for (int i = 0; i < kPoints; ++i) EXPECT_NEAR(row()[static_cast<size_t>(i)], 500, 0.01) << i;
    run(7, 1);
    const double speed = s.calc.RawData.columns[1][20];   // after the speed channel's smoothing
    EXPECT_NEAR(row()[20], speed * 500 / 5252.0, 0.01);
    EXPECT_NE(row()[0], 0.0f);
    EXPECT_NE(row()[kPoints - 1], 0.0f);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DynoFixture, AbsorberWithoutTorqueChannelWarnsOncePerRequest)
{
    dialogs.autoOk = true;   // the messages are expected
    spec(6, 54) = "-97";
    fill(1, 3000);
    fill(2, 3000);
    run(6);
    run(7);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("do not have a 'Dyno Torque' channel"), std::string::npos);
    EXPECT_EQ(s.calc.CalcWarnings[4], dialogs.shown[0].text);
    EXPECT_EQ(row()[10], 0);
}

TEST_F(DynoFixture, InertiaTorqueFromAccelerationAndTheBlankInertiaWarning)
{
    dialogs.autoOk = true;   // the messages are expected
    spec(6, 51) = "50";
    for (int i = 0; i <= kPoints; ++i) {
        s.calc.RawData.columns[2][static_cast<size_t>(i)] = static_cast<int16_t>(2000 + 10 * i);   // 1000 RPM/s
        s.calc.RawData.columns[1][static_cast<size_t>(i)] = static_cast<int16_t>(2000 + 10 * i);
    }
    run(6);
    const double torque = InertiaFactor(50, 1, false).result * 1000 * 0.666 / 0.667;
    for (int i = 15; i < 35; ++i) EXPECT_NEAR(row()[static_cast<size_t>(i)], torque, 0.01 * torque) << i;

    // A blank inertia: the warning once per test, a factor of 1.
    spec(6, 51) = "";
    run(6);
    run(6);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Inertia value = 0.  Inertia Dyno specs probably have not been set yet.  Calculations not accurate.");
    EXPECT_EQ(s.calc.CalcWarnings[5], dialogs.shown[0].text);
    EXPECT_EQ(s.output.CalcWarningShown, 1);
}

TEST_F(DynoFixture, MissingSpeedSampleIsAGapNotANumber)
{
    spec(6, 51) = "50";
    for (int i = 0; i <= kPoints; ++i) {
        s.calc.RawData.columns[2][static_cast<size_t>(i)] = static_cast<int16_t>(2000 + 10 * i);
        s.calc.RawData.columns[1][static_cast<size_t>(i)] = static_cast<int16_t>(2000 + 10 * i);
    }
    s.calc.RawData.columns[2][25] = -99;
    run(6);
    EXPECT_EQ(row()[25], -99.0f);
    for (int i = 0; i < kPoints; ++i) {
        EXPECT_GE(row()[static_cast<size_t>(i)], i == 25 ? -99.0f : 0.0f) << i;
        EXPECT_LT(row()[static_cast<size_t>(i)], 1000.0f) << i;
    }
}

TEST_F(DynoFixture, EngineInertiaNeedsTheEngineSpecs)
{
    dialogs.autoOk = true;   // the messages are expected
    spec(6, 51) = "50";
    spec(3, 13) = " 1";   // correct for engine inertia, engine specs blank
    fill(1, 3000);
    fill(2, 3000);
    run(6);
    run(7);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("certain Engine Specs must be entered"), std::string::npos);
    EXPECT_EQ(s.calc.CalcWarnings[1], dialogs.shown[0].text);
}

TEST_F(DynoFixture, BsfcIsFuelFlowOverPower)
{
    spec(6, 51) = "50";
    spec(3, 10) = "1";   // fuel specific gravity
    s.channels.ChannelInUse[3] = 1;
    s.channels.ChannelType[3] = "Fuel Flow (x 2)";
    for (int i = 0; i <= kPoints; ++i) {
        s.calc.RawData.columns[2][static_cast<size_t>(i)] = static_cast<int16_t>(2000 + 10 * i);
        s.calc.RawData.columns[1][static_cast<size_t>(i)] = static_cast<int16_t>(2000 + 10 * i);
        s.calc.RawData.columns[3][static_cast<size_t>(i)] = 300;
    }
    s.calc.RawData.columns[3][40] = -99;   // a missing fuel sample
    const std::optional<FuelFlowChannels> fuel = FindFuelFlowChannels(s);
    ASSERT_TRUE(fuel.has_value());
    ASSERT_EQ(fuel->Channel1, 3);
    DynoSeriesFlags flags;
    DynoSeriesRequest q;
    q.series = 0;
    q.speedChannel = 2;
    q.code = 7;
    CalcDynoTorquePower(s, dialogs, q, flags);
    const std::vector<float> power = row();
    q.code = 23;
    CalcDynoTorquePower(s, dialogs, q, flags);
    // The fuel channel is smoothed like the speed channel (300 stays 300
    // once its run-in has passed).
    for (int i = 15; i < 35; ++i) {
        ASSERT_GT(power[static_cast<size_t>(i)], 0) << i;
        EXPECT_NEAR(row()[static_cast<size_t>(i)], fuel->Slope1 * 300 / power[static_cast<size_t>(i)], 1e-4) << i;
    }
    EXPECT_EQ(row()[40], -99.0f);   // no fuel flow, no BSFC
}

} // namespace
