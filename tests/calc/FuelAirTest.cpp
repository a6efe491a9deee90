// Fuel flow, air flow and volumetric efficiency: the specific-gravity
// factor, the finders' channels, one and two fuel channels, and the
// displacement and averaging of the volumetric efficiency.
#include <gtest/gtest.h>

#include <vector>

#include "calc/FuelAir.h"
#include "calc/SeriesExtras.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "support/FakeServices.h"

using namespace zl;

TEST(FuelAir, FlowFactorFromTheGravityInTheCaption)
{
    struct Case {
        const char* caption;
        double slope, factor;
    };
    const Case cases[] = {
        {"Fuel (sg .72)", 0.72 * 10, 10 / 499.62},
        {"Fuel (sg .7)", 7, 10 / 499.62},        // "sg" just before the last five characters
        {"Fuel (sg 1.0)", 5, 5 / 499.62},
        {"CFM Air Flow", 7, 0},                  // no gravity
        {"Fuel sg", 7, 0},                       // "sg" among the last five characters
        {"Fuel (sg 0.00)", 7, 0},                // no usable gravity
    };
    for (const Case& c : cases) EXPECT_NEAR(FuelFlowFactor(c.slope, c.caption), c.factor, 1e-12) << c.caption;
}

TEST(FuelAir, DisplacementPerRevolution)
{
    EXPECT_NEAR(DisplacementPerRevolution(4, 3.5, 8, 1, false), 175.9296, 1e-9);       // four-stroke
    EXPECT_NEAR(DisplacementPerRevolution(4, 3.5, 8, 0, false), 351.8592, 1e-9);       // two-stroke
    EXPECT_NEAR(DisplacementPerRevolution(4, 3.5, 8, -1, false), 175.9296, 1e-9);      // no cycle picked
    EXPECT_NEAR(DisplacementPerRevolution(100, 80, 4, 1, true), 0.7854 * 1e4 * 80 * 4 / 1000 * 0.06102374 / 2, 1e-9);
    EXPECT_EQ(DisplacementPerRevolution(0, 3.5, 8, 1, false), 0);
}

namespace {

struct FuelAirState : ::testing::Test {
    ProgramState s;
    test::FakeDialogs dialogs;
    static constexpr int kPoints = 20;

    void SetUp() override
    {
        s.layout = dynoEditionSpecLayout();
        s.dat.DatIsV2 = 1;
        s.dat.LoggerFamily = 0;
        s.calc.RawData.resize(kPoints, 8);
        s.results.CalcSeries.assign(2, std::vector<float>(kPoints + 1, 7.0f));
        s.results.PointsPerSeries.assign(11, 0);
        s.results.PointsPerSeries[1] = kPoints - 1;
        s.specs.SpecStrings[s.layout.slot(3, 10)] = ".72";   // fuel specific gravity
    }
    void Channel(int c, const std::string& text, int16_t value, int inUse = 1)
    {
        s.channels.ChannelInUse[static_cast<size_t>(c)] = static_cast<int16_t>(inUse);
        s.channels.ChannelType[static_cast<size_t>(c)] = text;
        auto& col = s.calc.RawData.columns[static_cast<size_t>(c)];
        std::fill(col.begin(), col.end(), value);
    }
    std::vector<float> Series(int code, double scale = 1)
    {
        CalcFuelAndAir(s, dialogs, code, 1, scale);
        auto row = s.results.CalcSeries[1];
        EXPECT_FLOAT_EQ(row[kPoints], 7.0f) << "written beyond the series";
        row.resize(kPoints);
        return row;
    }
};

} // namespace

TEST_F(FuelAirState, FindersTakeInUseChannelsFromTwoToTheLoggersLast)
{
    Channel(2, "Fuel Flow (x10)", 0, 0);   // not in use
    Channel(3, "Air Flow (x2.5)", 0);
    Channel(4, "Fuel Flow (x10)", 0);
    Channel(5, "Fuel Flow (x20)", 0);
    Channel(6, "Fuel Flow (x30)", 0);      // beyond the RPM-type inputs
    s.prefs.Pref[kPrefBsfcFuel] = 0;
    auto f = FindFuelFlowChannels(s);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Channel1, 4);
    EXPECT_NEAR(f->Slope1, 7.2, 1e-9);
    EXPECT_EQ(f->Caption, "Fuel (sg .72)");
    EXPECT_EQ(f->Channel2, 0);   // the first channel only

    s.prefs.Pref[kPrefBsfcFuel] = 2;
    f = FindFuelFlowChannels(s);
    EXPECT_EQ(f->Channel2, 5);
    EXPECT_NEAR(f->Slope2, 14.4, 1e-9);

    const AirFlowChannel air = FindAirFlowChannel(s);
    EXPECT_EQ(air.Channel, 3);
    EXPECT_DOUBLE_EQ(air.Slope, 2.5);
    EXPECT_EQ(air.Caption, "CFM Air Flow");

    // A USB sub-model has its flow sensors on channel 2 only.
    s.dat.LoggerFamily = 3;
    s.dat.LoggerSubModel = 1;
    EXPECT_FALSE(FindFuelFlowChannels(s));
    EXPECT_EQ(FindAirFlowChannel(s).Channel, 0);
}

TEST_F(FuelAirState, NoFuelChannelGivesNoValues)
{
    for (int code : {24, 25, 26})
        for (float v : Series(code)) ASSERT_FLOAT_EQ(v, -99.0f) << code;
}

TEST_F(FuelAirState, FuelSeriesOfOneAndTwoChannels)
{
    Channel(2, "Fuel Flow (x10)", 100);
    Channel(4, "Fuel Flow (x10)", 30);
    s.calc.RawData.columns[2][5] = -99;
    s.calc.RawData.columns[4][6] = -99;
    const double factor = 10 / 499.62;
    struct Case {
        int code, pref50;
        double expected;
    };
    const Case cases[] = {
        {24, 0, factor * 100},
        {25, 2, 7.2 * 100},               // calibrated flow, first channel only
        {26, 1, factor * (100 + 30)},
        {26, 2, factor * (100 - 30)},
    };
    for (const Case& c : cases) {
        s.prefs.Pref[kPrefBsfcFuel] = c.pref50;
        const auto row = Series(c.code, 10);
        EXPECT_NEAR(row[0], 10 * c.expected, 1e-3) << c.code << " " << c.pref50;
        EXPECT_FLOAT_EQ(row[5], -99.0f);
        // A gap in the second channel is a gap of the difference, not of the first.
        EXPECT_FLOAT_EQ(row[6], c.code == 26 && c.pref50 != 0 ? -99.0f : row[0]);
    }
}

TEST_F(FuelAirState, VolumetricEfficiency)
{
    // Bore 4, stroke 3.5, 8 cylinders, four-stroke: 175.9296 cubic inches a
    // revolution. 400 CFM at 5000 RPM: 100 x 1728 x 400 / (175.9296 x 5000).
    auto& sp = s.specs.SpecStrings;
    sp[s.layout.slot(2, 0)] = "1";
    sp[s.layout.slot(2, 1)] = "4";
    sp[s.layout.slot(2, 2)] = "8";
    sp[s.layout.slot(2, 3)] = "3.5";
    Channel(1, "", 5000);
    Channel(3, "Air Flow (x4)", 100);
    const double ve = 100 * 1728.0 * 400 / (175.9296 * 5000);
    auto row = Series(27);
    for (float v : row) ASSERT_NEAR(v, ve, 1e-3);
    EXPECT_NEAR(ve, 78.58, 0.01);

    // The five-point average; the two first and last points copy the
    // nearest averaged point; a gap stays a gap and is left out of its
    // neighbours' averages; an engine standing still gives 0.
    auto& air = s.calc.RawData.columns[3];
    for (int k = 0; k < kPoints; ++k) air[static_cast<size_t>(k)] = static_cast<int16_t>(100 + 10 * k);
    air[10] = -99;
    s.calc.RawData.columns[1][15] = 0;
    row = Series(27, 2);
    const double perAir = 2 * ve / 100;
    auto e = [&](int k) { return perAir * (100 + 10 * k); };
    EXPECT_NEAR(row[2], perAir * 120, 1e-3);
    EXPECT_FLOAT_EQ(row[0], row[2]);
    EXPECT_FLOAT_EQ(row[1], row[2]);
    EXPECT_FLOAT_EQ(row[10], -99.0f);
    EXPECT_NEAR(row[9], (e(7) + e(8) + e(9) + e(11)) / 4, 1e-3);
    EXPECT_FLOAT_EQ(row[15], 0.0f);
    EXPECT_NEAR(row[14], (e(12) + e(13) + e(14) + 0 + e(16)) / 5, 1e-3);
    EXPECT_FLOAT_EQ(row[kPoints - 1], row[kPoints - 3]);
    EXPECT_FLOAT_EQ(row[kPoints - 2], row[kPoints - 3]);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FuelAirState, VolumetricEfficiencyWithoutEngineSpecsOrAirChannel)
{
    dialogs.autoOk = true;   // the messages are expected
    Channel(1, "", 5000);
    Channel(3, "Air Flow (x4)", 100);
    auto row = Series(27);
    for (float v : row) ASSERT_FLOAT_EQ(v, 0.0f);
    ASSERT_EQ(dialogs.texts(),
              std::vector<std::string>{"Some Engine Specs (bore, stroke, etc) are blank.  Volumetric Efficiency not possible."});
    Series(27);
    EXPECT_EQ(dialogs.shown.size(), 1u);   // once until the launchers clear the flag

    s.channels.ChannelInUse[3] = 0;
    row = Series(27);
    for (float v : row) ASSERT_FLOAT_EQ(v, -99.0f);
}
