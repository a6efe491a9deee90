// The stages of an output request on their own: the X axis, the point
// step, the series limits, multipliers and unit words, the moving average,
// the RPM axis and the increments, with the worked values of their rules.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "calc/MakeOutput.h"
#include "calc/OutputIncrements.h"
#include "calc/RpmAxis.h"
#include "calc/SeriesPrep.h"
#include "calc/SeriesSmoothing.h"
#include "core/state/Results.h"

using namespace zl;

namespace {

TEST(OutputXType, ByKindAndChoices)
{
    struct Case {
        int kind, section, trouble, graphX;
        const char *rs0, *rs1;
        int xType;
        bool kph;
    } cases[] = {
        {1, 0, 0, 0, "", "", 1, false},     // graph against RPM
        {1, 0, 0, 1, "", "", 0, false},     // graph against time
        {1, 0, 0, 2, "", "", 2, false},
        {1, 0, 0, 3, "", "", 2, true},
        {1, 1, 0, 3, "", "", 0, false},     // section-keep mode is against time
        {1, 0, 1, 0, "", "", 0, false},     // troubleshoot too
        {-1, 1, 1, 3, "1", "3", 1, false},  // the summary is against RPM
        {0, 0, 0, 0, "0", "0", 1, false},
        {0, 0, 0, 0, "0", "2", 2, false},
        {0, 0, 0, 0, "0", "3", 2, true},
        {0, 0, 0, 0, "0", "1", 0, false},
        {0, 0, 0, 0, "1", "0", 0, false},   // the time-increment report
    };
    for (const Case& c : cases) {
        bool kph = !c.kph;
        EXPECT_EQ(OutputXType(c.kind, c.section, c.trouble, c.graphX, c.rs0, c.rs1, kph), c.xType)
            << c.kind << " " << c.graphX << " " << c.rs0 << "/" << c.rs1;
        EXPECT_EQ(kph, c.kph);
    }
}

TEST(ChoosePointStep, OutputRatesTriedDownwards)
{
    struct Case {
        bool v2;
        int rate;
        int64_t available;
        int pointsOut;
        int step;
    } cases[] = {
        {true, 100, 30000, 2000, 20},    // 50, 40, 25, 10 rejected; 5 gives 20
        {true, 100, 1500, 2000, 1},      // fewer samples than points
        {false, 30, 900, 2000, 1},
        {true, 100, 60000, 30000, 4},    // ratio 2: 50 gives 2, not above it; 25 gives 4
        {true, 100, 59999, 30000, 2},
        {false, 30, 30000, 2000, 30},    // 30 gives 1, 15 gives 2, ..., 1 gives 30
        {true, 100, 4000000, 7500, 800}, // down to 0.125 points per second
    };
    for (const Case& c : cases) {
        const PointStepChoice p = ChoosePointStep(c.v2, c.rate, c.available, c.pointsOut);
        EXPECT_EQ(p.step, c.step) << c.available << "/" << c.pointsOut;
        EXPECT_TRUE(p.found);
    }
}

TEST(ChoosePointStep, WithoutAFittingRateTheOutputStillFits)
{
    // Longer than 0.125 points per second allows, and a rate of 0: no
    // candidate fits; the step keeps the points within the limit instead of
    // taking an earlier request's step.
    for (int rate : {100, 0}) {
        const PointStepChoice p = ChoosePointStep(true, rate, 10000000, 7500);
        EXPECT_FALSE(p.found);
        EXPECT_LE(10000000.0 / p.step, 7500);
        EXPECT_GT(10000000.0 / (p.step - 1), 7500);
    }
}

TEST(SeriesPrep, PointLimitsMultipliersAndUnitWords)
{
    for (auto [series, points] : std::vector<std::pair<int, int>>{{1, 30000}, {2, 30000}, {3, 30000}, {4, 20000}, {9, 7500}})
        EXPECT_EQ(SeriesPointLimit(series), points) << series;

    struct Multipliers {
        std::vector<double> in, out;
    } multipliers[] = {
        {{100, 1000, 10}, {10, 100, 1}},
        {{0.01, 0.1}, {0.1, 1}},
        {{10, 0.1}, {10, 0.1}},
        {{1000, 1000, 1000}, {1, 1, 1}},
        {{10, 1, 100}, {10, 1, 100}},   // one of them exactly 1
    };
    for (const auto& m : multipliers) {
        std::array<double, 11> scale{};
        scale.fill(1);
        for (size_t i = 0; i < m.in.size(); ++i) scale[i] = m.in[i];
        NormalizeGraphMultipliers(scale, static_cast<int>(m.in.size()) - 1);
        for (size_t i = 0; i < m.out.size(); ++i) EXPECT_DOUBLE_EQ(scale[i], m.out[i]) << m.in[0] << " " << i;
    }

    struct Words {
        int pref15;
        const char *in, *out;
    } words[] = {
        {0, "Corr Tq / HP", "Corr Tq / HP"},
        {1, "Corr Tq / HP", "Corr Nm / kW"},
        {2, "Corr Tq / HP", "Corr Nm / HP"},
        {3, "Corr Tq / HP", "Corr OzIn / HP"},
        {1, "Tq Tq HP HP", "Nm Tq kW HP"},   // the first of each only
    };
    for (const auto& w : words) EXPECT_EQ(ApplyUnitWords(w.in, w.pref15), w.out) << w.pref15 << " " << w.in;
}

TEST(RpmBins, CountAndWidth)
{
    struct Case {
        int pointsOut, count;
        double width;
    } cases[] = {{30000, 1000, 50}, {7500, 1000, 50}, {1000, 500, 50}, {100, 50, 500}, {20, 10, 2500}};
    for (const Case& c : cases) {
        const RpmBins b = RpmBinsFor(c.pointsOut);
        EXPECT_EQ(b.count, c.count) << c.pointsOut;
        EXPECT_EQ(b.width, c.width) << c.pointsOut;
        EXPECT_DOUBLE_EQ(b.inverse, 1 / c.width);
    }
}

TEST(OutputIncrements, IncrementByKindAndPreference)
{
    struct Case {
        int kind, xType, pref10, pref21;
        const char* rs6;
        double increment;
    } cases[] = {
        {-1, 1, 2, 0, "", 250},   {-1, 1, 0, 0, "", 100},     {-1, 1, 1, 0, "", 200},
        {1, 1, 1, 0, "", 50},     {1, 1, 2, 1, "", 250},      {0, 1, 0, 0, "300", 300},
        {0, 1, 0, 1, "300", 100}, {0, 0, 0, 1, "0.5", 0.5},   {0, 2, 0, 0, "5", 5},
    };
    for (const Case& c : cases) {
        IncrementInput in;
        in.outputKind = c.kind;
        in.xType = c.xType;
        in.pref10 = c.pref10;
        in.pref21 = c.pref21;
        in.reportSpecs[6] = c.rs6;
        EXPECT_EQ(OutputIncrement(in), c.increment) << c.kind << " " << c.xType << " " << c.pref10 << " " << c.pref21;
    }
}

TEST(SeriesSmoothing, MovingAverageWorksInPlace)
{
    std::vector<float> row(30, 0.0f);
    row[10] = 6;
    MovingAverage(row, 29, 4);
    const double expected[] = {0.6667, 0.7407, 0.8230, 0.9145, 1.0161, 0.3883};
    for (int k = 6; k <= 11; ++k) EXPECT_NEAR(row[static_cast<size_t>(k)], expected[k - 6], 1e-4) << k;
    EXPECT_EQ(row[5], 0);

    std::vector<float> gaps(20, -99.0f);
    MovingAverage(gaps, 19, 4);
    EXPECT_EQ(gaps, std::vector<float>(20, -99.0f));

    // A short series: no window reaches past its last point.
    std::vector<float> shortRow = {0, 3, 3, 3, 3, 100};
    MovingAverage(shortRow, 4, 4);
    EXPECT_EQ(shortRow[5], 100);
    EXPECT_NEAR(shortRow[3], (2.2 + 3 + 3) / 3, 1e-6);   // points 2 to 4, not 5
}

TEST(SeriesSmoothing, HalfWidthAndTitle)
{
    // Torque against time with no filtering is still smoothed: h 1, W 4 at
    // 50 points per second.
    EXPECT_EQ(SmoothingHalfWidth(6, 0, 0, false, 1, 50), 1);
    EXPECT_EQ(SmoothingHalfWidth(7, 2, 1, false, 1, 50), 3);
    EXPECT_EQ(SmoothingHalfWidth(6, 0, 2, true, 1, 50), 4);
    EXPECT_EQ(SmoothingHalfWidth(5, 0, 1, true, 1, 50), 5);
    // Points 0.1 s apart: half a fifth of a second, rounded to one; 1 s
    // apart: five.
    EXPECT_EQ(SmoothingHalfWidth(1, 0, 1, false, 10, 100), 2);
    EXPECT_EQ(SmoothingHalfWidth(1, 0, 1, false, 100, 100), 0);

    EXPECT_EQ(FinishGraphTitle("Corr Tq, Corr HP, ", 1, false), "Corr Tq, Corr HP vs RPM");
    EXPECT_EQ(FinishGraphTitle("Engine RPM, ", 2, true), "Engine RPM vs KPH");
    EXPECT_EQ(FinishGraphTitle("Engine RPM, ", 2, false), "Engine RPM vs MPH");
    EXPECT_EQ(FinishGraphTitle("Engine RPM, ", 0, false), "Engine RPM vs Time");
    EXPECT_EQ(FinishGraphTitle("", 1, false), "");   // a report has no title
    const std::string longTitle = std::string(58, 'x') + ", ";
    EXPECT_EQ(FinishGraphTitle(longTitle, 1, false), std::string(58, 'x') + "... vs RPM");
}

Results ResultsWith(std::vector<std::vector<float>> rows, std::vector<int> codes)
{
    Results r;
    r.CalcSeries = std::move(rows);
    r.PointsPerSeries.assign(11, 0);
    for (size_t s = 0; s < codes.size(); ++s) {
        r.SeriesCodes[s] = codes[s];
        r.PointsPerSeries[s] = static_cast<int>(r.CalcSeries[s].size()) - 1;
    }
    return r;
}

TEST(RpmAxis, OtherSeriesAreBinnedFromTheLowestRpm)
{
    for (auto [lowest, start] : std::vector<std::pair<int, double>>{{2449, 2400}, {2450, 2500}}) {
        std::vector<int16_t> rpm(40);
        std::vector<float> values(1000, 0.0f);
        for (int k = 0; k < 40; ++k) {
            rpm[static_cast<size_t>(k)] = static_cast<int16_t>(lowest + 50 * k);
            values[static_cast<size_t>(k)] = 7.0f;
        }
        Results r = ResultsWith({values}, {1});
        RpmAxisInput in;
        in.seriesCount = 1;
        in.binWidth = 50;
        in.lastSample = 39;
        in.torqueArmUsed = true;   // no search for the end of the rise
        in.engineRpm = rpm;
        AlignOnRpmAxis(r, in);
        EXPECT_EQ(r.SeriesXStart[0], start);
        EXPECT_EQ(r.SeriesXStep[0], 50);
        EXPECT_EQ(r.CalcSeries[0][3], 7.0f);
    }
}

TEST(RpmAxis, EmptyBinsAreInterpolated)
{
    // Samples at bins 0, 10 and 14 of a start at 1500.
    std::vector<int16_t> rpm = {1500, 2000, 2200};
    std::vector<float> values(1000, 0.0f);
    values[0] = 5;
    values[1] = 20;
    values[2] = 28;
    Results r = ResultsWith({values}, {1});
    RpmAxisInput in;
    in.seriesCount = 1;
    in.binWidth = 50;
    in.lastSample = 2;
    in.torqueArmUsed = true;
    in.engineRpm = rpm;
    AlignOnRpmAxis(r, in);
    ASSERT_EQ(r.SeriesXStart[0], 1500);
    EXPECT_FLOAT_EQ(r.CalcSeries[0][10], 20);
    EXPECT_FLOAT_EQ(r.CalcSeries[0][11], 22);
    EXPECT_FLOAT_EQ(r.CalcSeries[0][12], 24);
    EXPECT_FLOAT_EQ(r.CalcSeries[0][13], 26);
    EXPECT_FLOAT_EQ(r.CalcSeries[0][14], 28);
    EXPECT_EQ(r.PointsPerSeries[10], 14);
}

TEST(RpmAxis, RisingEndCutsTheFallingTail)
{
    // Rising by 10 per sample to sample 60, then falling.
    std::vector<int16_t> rpm(100);
    for (int k = 0; k < 100; ++k) rpm[static_cast<size_t>(k)] = static_cast<int16_t>(k <= 60 ? 5000 + 10 * k : 5600 - 30 * (k - 60));
    const int end = RisingRpmEnd(rpm, 99);
    EXPECT_GE(end, 50);
    EXPECT_LE(end, 60);
    // A run rising to its last sample keeps every point.
    for (int k = 0; k < 100; ++k) rpm[static_cast<size_t>(k)] = static_cast<int16_t>(5000 + 10 * k);
    EXPECT_EQ(RisingRpmEnd(rpm, 99), 99);
}

TEST(RpmAxis, PowerSeriesAlignOnTheFirstTorqueSeries)
{
    Results r = ResultsWith({std::vector<float>(40, 1.0f), std::vector<float>(40, 2.0f)}, {7, 7});
    for (int k = 0; k < 40; ++k) r.CalcSeries[1][static_cast<size_t>(k)] = static_cast<float>(100 + k);
    r.SeriesXStart[0] = 2500;
    r.SeriesXStart[1] = 2600;
    r.PointsPerSeries[0] = 30;
    r.PointsPerSeries[1] = 30;
    RpmAxisInput in;
    in.seriesCount = 2;
    in.firstTorqueSeries = 0;
    in.binWidth = 50;
    in.torqueArmUsed = true;
    AlignOnRpmAxis(r, in);
    EXPECT_EQ(r.SeriesXStart[1], 2500);
    EXPECT_EQ(r.CalcSeries[1][2], 100);   // moved 2 bins away from bin 0
    EXPECT_EQ(r.CalcSeries[1][0], 0);     // nothing was measured at 2500 and 2550
    EXPECT_EQ(r.CalcSeries[1][1], 0);
}

TEST(RpmAxis, SmoothingWidthFollowsTheBinWidth)
{
    // A step in the series at point 100: the first point the smoothing
    // changes lies one window before it: width 50 -> 4 x filtering, 100 ->
    // 2 x, above 2000 none (only point 0 takes point 1).
    for (auto [width, window] : std::vector<std::pair<double, int>>{{50, 4}, {100, 2}, {2500, 0}}) {
        std::vector<float> row(200, 1.0f);
        row[0] = 0;
        for (int k = 100; k < 200; ++k) row[static_cast<size_t>(k)] = 10;
        Results r = ResultsWith({row}, {6});
        r.SeriesXStep[0] = width;
        r.PointsPerSeries[0] = 199;
        RpmAxisInput in;
        in.seriesCount = 1;
        in.firstTorqueSeries = 0;
        in.filtering = 1;
        in.binWidth = width;
        in.torqueArmUsed = true;
        AlignOnRpmAxis(r, in);
        EXPECT_EQ(r.CalcSeries[0][0], 1.0f) << width;
        int first = -1;
        for (int k = 1; k < 200 && first < 0; ++k)
            if (r.CalcSeries[0][static_cast<size_t>(k)] != row[static_cast<size_t>(k)]) first = k;
        EXPECT_EQ(first, window == 0 ? -1 : 100 - window) << width;
    }
}

TEST(OutputIncrements, TimeReportAveragesWithinHalfAnIncrement)
{
    std::vector<float> row(200);
    for (int k = 0; k < 200; ++k) row[static_cast<size_t>(k)] = static_cast<float>(k);
    Results r = ResultsWith({row}, {1});
    r.SeriesXStep[0] = 0.02;
    IncrementInput in;
    in.outputKind = 0;
    in.xType = 0;
    in.seriesCount = 1;
    in.reportSpecs[5] = "100";
    in.reportSpecs[6] = "0.5";
    ResampleSeries(r, in, {});
    EXPECT_DOUBLE_EQ(r.SeriesXStep[0], 0.5);
    // m = 25: the first increment holds points 0 .. 12 (within 0.25 s of
    // 0), the next 13 .. 37.
    EXPECT_FLOAT_EQ(r.CalcSeries[0][0], 6);
    EXPECT_FLOAT_EQ(r.CalcSeries[0][1], 25);
    EXPECT_FLOAT_EQ(r.CalcSeries[0][2], 50);
    EXPECT_EQ(r.PointsPerSeries[10], 8);
}

TEST(OutputIncrements, LaterStartsMoveUpAndEmptyIncrementsGiveZero)
{
    // Against RPM with 100-RPM bins and the summary's 200-RPM increments:
    // series 1 starts one output step after series 0.
    std::vector<float> a(40, 5.0f), b(40, 7.0f);
    Results r = ResultsWith({a, b}, {6, 7});
    r.SeriesXStep[0] = r.SeriesXStep[1] = 100;
    r.SeriesXStart[0] = 2000;
    r.SeriesXStart[1] = 2200;
    r.PointsPerSeries[10] = 9;
    IncrementInput in;
    in.outputKind = -1;
    in.xType = 1;
    in.pref10 = 1;
    in.seriesCount = 2;
    ResampleSeries(r, in, {});
    EXPECT_EQ(r.SeriesXStart[0], 2000);
    EXPECT_FLOAT_EQ(r.CalcSeries[0][0], 5);
    EXPECT_FLOAT_EQ(r.CalcSeries[1][0], 0);   // moved one point up
    EXPECT_FLOAT_EQ(r.CalcSeries[1][1], 7);

    // A report against RPM from 1000 to 3000 in 200-RPM steps over bins
    // that start at 2000: the increments below the first bin give 0.
    std::vector<float> late(20, 4.0f);
    Results g = ResultsWith({late}, {1});
    g.SeriesXStep[0] = 100;
    g.SeriesXStart[0] = 2000;
    g.PointsPerSeries[10] = 9;
    IncrementInput t;
    t.outputKind = 0;
    t.xType = 1;
    t.seriesCount = 1;
    t.reportSpecs = {"0", "0", "1", "0", "1000", "3000", "200", "", "", "", ""};
    ResampleSeries(g, t, {});
    EXPECT_EQ(g.SeriesXStart[0], 2000);   // the later of the report's start and the series'
    EXPECT_FLOAT_EQ(g.CalcSeries[0][0], 4);

    // Fault mended: a report whose increments follow the main screen (200 RPM
    // with preference 10 = 1) ignored its own start. It starts at 2400, the
    // later of the report's start and the series'.
    std::vector<float> rising(20);
    for (size_t k = 0; k < rising.size(); ++k) rising[k] = static_cast<float>(2000 + 100 * k);
    Results f = ResultsWith({rising}, {1});
    f.SeriesXStep[0] = 100;
    f.SeriesXStart[0] = 2000;
    f.PointsPerSeries[10] = 19;
    t.pref10 = 1;
    t.pref21 = 1;
    t.reportSpecs = {"0", "0", "1", "0", "2400", "3000", "500", "", "", "", ""};
    ResampleSeries(f, t, {});
    EXPECT_EQ(f.SeriesXStart[0], 2400);
    EXPECT_DOUBLE_EQ(f.SeriesXStep[0], 200);
    EXPECT_FLOAT_EQ(f.CalcSeries[0][0], 2350);   // the bins from 100 below 2400 up to 100 above it: 2300, 2400
    EXPECT_EQ(f.PointsPerSeries[10], 4);         // 2400, 2600, 2800, 3000
}

TEST(OutputIncrements, TimeIncrementReportRowsAndCorrection)
{
    // 100 points per second (tp 0.01 s); RPM rises 1000 per second from
    // 2900, and one sample jumps from 4390 over two targets to 5400.
    std::vector<float> rpm(400);
    for (int k = 0; k < 400; ++k) rpm[static_cast<size_t>(k)] = static_cast<float>(2900 + 10 * k);
    for (int k = 150; k < 400; ++k) rpm[static_cast<size_t>(k)] += 1000;
    Results r = ResultsWith({rpm, std::vector<float>(400), std::vector<float>(400), std::vector<float>(400)}, {1, 0, 0, 0});
    r.SeriesXStep[0] = 0.01;
    TimeIncrementReport(r, 500, 3000, 6000, 1.05);
    ASSERT_EQ(r.PointsPerSeries[10], 7);
    EXPECT_EQ(r.SeriesPerTest, 4);
    EXPECT_FLOAT_EQ(r.CalcSeries[1][0], 0);
    EXPECT_FLOAT_EQ(r.CalcSeries[0][0], 0);
    EXPECT_NEAR(r.CalcSeries[1][1], 0.5, 1e-4);
    EXPECT_NEAR(r.CalcSeries[1][2], 1.0, 1e-4);
    // 4500 and 5000 are both crossed within the sample from 4390 to 5400,
    // the second later by 500 / 1010 x 0.01 s.
    EXPECT_GT(r.CalcSeries[1][3], 1.38);
    EXPECT_LT(r.CalcSeries[1][4], 1.40);
    EXPECT_NEAR(r.CalcSeries[1][4] - r.CalcSeries[1][3], 500.0 / 1010 * 0.01, 1e-5);
    for (int k = 1; k < 7; ++k) {
        EXPECT_NEAR(r.CalcSeries[3][static_cast<size_t>(k)], 1.05 * r.CalcSeries[1][static_cast<size_t>(k)], 1e-5) << k;
        EXPECT_NEAR(r.CalcSeries[0][static_cast<size_t>(k)],
                    r.CalcSeries[1][static_cast<size_t>(k)] - r.CalcSeries[1][static_cast<size_t>(k - 1)], 1e-5);
    }
    EXPECT_EQ(r.SeriesLabels[2][0], "Corr Time Dif");
}

} // namespace
