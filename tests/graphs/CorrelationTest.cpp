// Correlation across graph lines: the fit, which lines give a point, the
// command's refusals, the title and the chart's scales.
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "graphs/Correlation.h"
#include "graphs/GraphWork.h"
#include "graphs/NiceScale.h"

using namespace zl;

namespace {

// The scattered case by hand: the means are 2.5 and 2.5, the x-y products of the deviations sum to
// 4 and the x squares to 5, so the slope is 4 / 5 = 0.8 and the intercept 2.5 - 0.8 x 2.5 = 0.5.
TEST(Correlation, LeastSquaresFit)
{
    struct Case {
        const char* name;
        std::vector<CorrelationPoint> points;
        // The tolerance is for R alone. On the exact line through the origin R must stop just
        // short of 1, as 0.999998 within 1e-6 shuts out 1 itself. A tolerance of 0 asks for exact
        // zeros, which a NaN would fail.
        double r, slope, intercept, tolerance;
    } cases[] = {
        {"a line through the origin", {{1, 2}, {2, 4}, {3, 6}}, 0.999998, 2, 0, 1e-6},
        {"falling", {{0, 10}, {5, 0}, {10, -10}}, -1, -2, 10, 1e-6},
        {"two points: +-1 within the guard", {{100, 7}, {200, 5}}, -1, -0.02, 9, 1e-3},
        {"scattered", {{1, 1}, {2, 3}, {3, 2}, {4, 4}}, 0.8, 0.8, 0.5, 1e-5},
        {"all x equal: nothing divides", {{4, 1}, {4, 2}, {4, 3}}, 0, 0, 0, 0},
        {"no points", {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CorrelationFit f = CalcCorrelation(c.points);
        EXPECT_NEAR(f.R, c.r, c.tolerance);
        EXPECT_NEAR(f.Slope, c.slope, 1e-9);
        EXPECT_NEAR(f.Intercept, c.intercept, 1e-9);
    }
}

struct CorrelationOfGraph : ::testing::Test {
    ProgramState s;
    GraphWork w;
    const std::string tooFew =
        "You need to have graphed at least 2 tests and at least 2 graph data types to do Correlation.";

    // `lines` lines of three sets with readings {x, y, third} each.
    void Lines(const std::vector<std::array<std::string, 2>>& readings)
    {
        s.graph.GraphLineCount = static_cast<int>(readings.size());
        w.SeriesPerTest = 3;
        w.data.resize(3 * s.graph.GraphLineCount, 10);
        w.sizeSetTables();
        for (size_t k = 0; k < readings.size(); ++k) {
            // Sets count from 1, so line k owns sets 3k + 1 to 3k + 3: the second line (k = 1) has
            // x in set 4 and y in set 5.
            w.CursorReading[3 * k + 1][0] = readings[k][0];
            w.CursorReading[3 * k + 2][0] = readings[k][1];
            // A third set that must never reach the points; 999 would stand out in them.
            w.CursorReading[3 * k + 3][0] = "   999";
        }
        // Each call puts the cursor back on, so a test that wants it off clears it afterwards.
        s.graph.CursorOn = 1;
    }
};

TEST_F(CorrelationOfGraph, LinesWithoutBothReadingsAreLeftOut)
{
    Lines({{"   1.5", "  20"}, {"@", "  30"}, {"   2.5", "@"}, {"   3.5", "  40"}, {"", "  50"}});
    const std::vector<CorrelationPoint> p = CorrelationPoints(s, w);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 1.5);
    EXPECT_EQ(p[0].y, 20);
    EXPECT_EQ(p[1].x, 3.5);
    EXPECT_EQ(p[1].y, 40);
    EXPECT_EQ(CorrelationRefusal(s, w), "");
    // A "@" counted as 0 would have pulled the line.
    const CorrelationFit f = CalcCorrelation(p);
    // From (1.5, 20) to (3.5, 40): 20 / 2 = 10, and 20 - 10 x 1.5 = 5.
    EXPECT_NEAR(f.Slope, 10, 1e-9);
    EXPECT_NEAR(f.Intercept, 5, 1e-9);
}

TEST_F(CorrelationOfGraph, Refusals)
{
    // Three lines are graphed, so this refusal has to come from counting usable points, not lines.
    Lines({{"1", "2"}, {"@", "4"}, {"3", "@"}});
    EXPECT_EQ(CorrelationRefusal(s, w), tooFew);   // one line left with both readings

    Lines({{"1", "2"}});
    EXPECT_EQ(CorrelationRefusal(s, w), tooFew);

    Lines({{"1", "2"}, {"2", "4"}});
    // With one set a line there is no second quantity to pair, though both lines hold readings.
    w.SeriesPerTest = 1;
    EXPECT_EQ(CorrelationRefusal(s, w), tooFew);

    Lines({{"1", "2"}, {"2", "4"}});
    s.graph.CursorOn = 0;
    EXPECT_EQ(CorrelationRefusal(s, w),
              "You need to have put the cursor line on the graph, by clicking on one of the graph lines to show "
              "data readings in the legend at the right.");
}

TEST_F(CorrelationOfGraph, TitleFromTheFirstTwoSets)
{
    // The second set is y and is named first; outer spaces and the " x 10" multiplier are dropped.
    s.graph.GraphSetName = {" Cor Tq x 10", "Cor HP x .1 ", "RPM"};
    EXPECT_EQ(CorrelationTitle(s.graph), "Cor HP vs Cor Tq");
    s.graph.EditedSetName = {"", "Power  x 2"};
    EXPECT_EQ(CorrelationTitle(s.graph), "Cor HP vs Cor Tq");   // edited names not in use
    s.graph.UseEditedTitles = 1;
    EXPECT_EQ(CorrelationTitle(s.graph), "Power vs Cor Tq");    // an empty edited name keeps the built one
}

TEST(CorrelationChart, PointsFittedLineAndNiceScales)
{
    // Out of x order on purpose: the chart has to sort them, keeping each y with its x.
    const std::vector<CorrelationPoint> points{{312, 40}, {120, 10}, {250, 33}};
    const CorrelationFit fit = CalcCorrelation(points);
    const ChartModel m = CorrelationChart(points, fit, "B vs A");
    EXPECT_EQ(m.title, "B vs A");
    ASSERT_EQ(m.series.size(), 2u);
    EXPECT_GT(m.series[0].marker, 0);
    EXPECT_EQ(m.series[1].marker, 0);
    EXPECT_EQ(m.series[0].x, (std::vector<double>{120, 250, 312}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(m.series[1].y[i], fit.Slope * m.series[1].x[i] + fit.Intercept);
    // The y scale follows the points alone, though the fitted line reaches about 41.2 at x = 312,
    // above the highest point.
    const NiceScale nx = PickNiceScale(120, 312), ny = PickNiceScale(10, 40);
    EXPECT_FALSE(m.x.automatic);
    EXPECT_EQ(m.x.min, nx.min);
    EXPECT_EQ(m.x.max, nx.max);
    EXPECT_EQ(m.x.divisions, nx.divisions);
    EXPECT_EQ(m.y.min, ny.min);
    EXPECT_EQ(m.y.max, ny.max);
    // Checked against the data as well, since matching PickNiceScale does not show that the range
    // covers the points.
    EXPECT_LE(m.x.min, 120);
    EXPECT_GE(m.x.max, 312);
}

} // namespace
