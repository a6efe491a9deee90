// Gear, ratio and slip series: the 0.333 average, the limits, the wheel's
// stops and gaps, the look-ahead window and the converter.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "calc/GearSlip.h"
#include "calc/SeriesExtras.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

std::vector<int16_t> Level(int n, int16_t v) { return std::vector<int16_t>(static_cast<size_t>(n), v); }

std::vector<float> Compute(const std::vector<int16_t>& engine, const std::vector<int16_t>& wheel, GearSlipInput in)
{
    std::vector<float> row(engine.size() + 2, 12345.0f);
    GearAndSlipRow(engine, wheel, static_cast<int>(engine.size()) - 1, in, row);
    row.resize(engine.size());
    return row;
}

GearSlipInput Input(int code, double dynoRatio = 1.0 / 3)
{
    GearSlipInput in;
    in.code = code;
    in.dynoRatio = dynoRatio;
    in.xStep = 0.02;
    return in;
}

} // namespace

TEST(GearSlip, SteadyRatioByCode)
{
    struct Case {
        int16_t engine;
        int code;
        float expected;
    };
    // Dyno ratio 1/3, wheel at 1000 RPM. The average weighs each ratio 0.333,
    // so a steady ratio of 3 reads 2.997 and a slip of -0.1 %. At 6000 RPM
    // the slip is 100 x (5.994 / 3 - 1) = 99.8, under the limit of 100 that
    // 9000 RPM reaches; 1000 RPM would be -88.9 and is held at -50.
    const Case cases[] = {
        {3000, 8, 2.997f}, {3000, 10, -0.1f}, {3000, 14, 1.0f}, {6000, 10, 99.8f},
        {9000, 10, 100.0f}, {1000, 10, -50.0f}, {6000, 14, 1.0f}, {30000, 8, 30 * 0.999f},
    };
    for (const Case& c : cases) {
        const auto row = Compute(Level(60, c.engine), Level(60, 1000), Input(c.code));
        for (size_t k = 0; k < row.size(); ++k)
            ASSERT_NEAR(row[k], c.expected, 1e-3) << "engine " << c.engine << " code " << c.code << " point " << k;
    }
}

TEST(GearSlip, RatioAboveFortyIsShownAsForty)
{
    const auto row = Compute(Level(10, 5000), Level(10, 100), Input(8));
    for (float v : row) EXPECT_FLOAT_EQ(v, 40.0f);
}

TEST(GearSlip, FirstPointAveragesItsOwnRatioThreeTimes)
{
    const auto row = Compute({2000, 5000, 5000}, {1000, 1000, 1000}, Input(8));
    EXPECT_NEAR(row[0], 1.998, 1e-5);
    EXPECT_NEAR(row[1], 2.997, 1e-5);
    EXPECT_NEAR(row[2], 0.333 * 12, 1e-5);
}

TEST(GearSlip, WheelStopsAndGapsInEveryCode)
{
    // Wheel 0 gives 0, a gap in either channel gives -99; neither moves the
    // average on, so the point after them still averages the first ratio.
    const std::vector<int16_t> engine{3000, 3000, -99, 3000, 6000};
    const std::vector<int16_t> wheel{1000, 0, 1000, -99, 1000};
    for (int code : {8, 10, 14}) {
        GearSlipInput in = Input(code);
        in.scale = 10;
        const auto row = Compute(engine, wheel, in);
        EXPECT_FLOAT_EQ(row[1], 0.0f) << code;
        EXPECT_FLOAT_EQ(row[2], -99.0f) << code;
        EXPECT_FLOAT_EQ(row[3], -99.0f) << code;
        if (code == 8) {
            EXPECT_NEAR(row[4], 10 * 0.333 * (6 + 3 + 3), 1e-4);
        }
    }
}

TEST(GearSlip, ConverterRatioTakesOverOnceASteadyStretchIsFound)
{
    // With a converter factor of 2 the expected ratio is twice the dyno's:
    // the measured ratio is away from it, so the stretch ahead is searched in
    // steps of n = 20 points (0.2 s at 100 points per second). Three steady
    // ratios need points k, k + 20 and k + 40: with 41 points the search
    // finds them and the slip is measured against 2 x 3 (held at -50); with
    // 40 there is no room and the slip stays against 3.
    GearSlipInput in = Input(10);
    in.xStep = 0.01;
    in.converterFlag = true;
    in.converter = 2;
    const auto found = Compute(Level(41, 3000), Level(41, 1000), in);
    EXPECT_FLOAT_EQ(found[0], -50.0f);
    const auto tooShort = Compute(Level(40, 3000), Level(40, 1000), in);
    EXPECT_NEAR(tooShort[0], -0.1, 1e-4);
}

TEST(GearSlip, FromTheProgramState)
{
    // Through the output builder's entry: converter from the vehicle specs,
    // engine RPM recorded at half rate, no wheel channel.
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    test::FakeDialogs dialogs;
    s.calc.RawData.resize(50, 8);
    std::fill(s.calc.RawData.columns[1].begin(), s.calc.RawData.columns[1].end(), int16_t{1500});
    std::fill(s.calc.RawData.columns[3].begin(), s.calc.RawData.columns[3].end(), int16_t{1000});
    s.results.CalcSeries.assign(2, std::vector<float>(51, 0.0f));
    s.results.PointsPerSeries.assign(11, 0);
    s.results.PointsPerSeries[1] = 49;
    s.results.SeriesXStep[1] = 0.02;
    s.prefs.Pref[kPrefRpmTo60000] = 1;
    s.specs.SpecStrings[s.layout.slot(1, 7)] = "1";
    GearSlipRequest q;
    q.series = 1;
    q.code = 8;
    q.dynoRatio = 1.0 / 3;
    q.secondWheelChannel = 3;
    CalcGearAndSlip(s, dialogs, q);
    EXPECT_NEAR(s.results.CalcSeries[1][0], 2.997, 1e-5);   // 1500 / 1000, doubled
    EXPECT_NEAR(s.results.CalcSeries[1][49], 2.997, 1e-5);
    EXPECT_FLOAT_EQ(s.results.CalcSeries[1][50], 0.0f);     // beyond the series

    q.code = 10;
    s.specs.SpecStrings[s.layout.slot(4, 4)] = "4";
    s.specs.SpecStrings[s.layout.slot(4, 18)] = "1.5";
    CalcGearAndSlip(s, dialogs, q);
    EXPECT_NEAR(s.results.CalcSeries[1][0], 100 * (2.997 / 4.5 - 1), 1e-4);

    q.secondWheelChannel = 0;
    CalcGearAndSlip(s, dialogs, q);
    EXPECT_FLOAT_EQ(s.results.CalcSeries[1][0], -99.0f);
    EXPECT_FLOAT_EQ(s.results.CalcSeries[1][49], -99.0f);
}
