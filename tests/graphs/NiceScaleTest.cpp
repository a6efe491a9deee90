/*
 * Checks how a data range is turned into axis limits, a step and a number of divisions, and which
 * number format suits the axis labels. PickNiceScale is called in two forms: one takes the maximum
 * first and writes its results through references, the other takes the minimum first and returns a
 * NiceScale. Both must give limits that enclose the data, also for flat ranges.
 */
#include <gtest/gtest.h>

#include <limits>

#include "graphs/NiceScale.h"

namespace zl {
namespace {

TEST(PickNiceScale, RoundScalesForRangesOnOneSideOfZero)
{
    struct Case {
        double dataMin, dataMax;
        double axisMin, axisMax;
        int divisions;
    };
    // For 2600 to 6800, seven steps of 600 from 2400 reach only 6600, so an eighth carries the
    // axis to 7200.
    const Case cases[] = {
        {0, 1234, 0, 1250, 10},     // 2.5 x 100 in five divisions, halved
        {0, 100, 0, 100, 8},        // 2.5 x 10 fits exactly, halved
        {2000, 7000, 2000, 7000, 10},
        {2600, 6800, 2400, 7200, 8},   // step 600 with one more division for the top
        {2900, 7000, 2400, 7200, 8},   // a minimum 0.83 of a step above 2400 goes down to it, not up
        {0.2, 0.9, 0.2, 0.9, 7},
        {-900, -100, -900, -100, 8},
    };
    for (const Case& c : cases) {
        // The call can write to its data limits as well as to the results, so it gets copies of
        // the case's values.
        double dataMax = c.dataMax, dataMin = c.dataMin, axisMax = 0, axisMin = 0;
        int divisions = 0;
        PickNiceScale(dataMax, dataMin, 0, divisions, axisMax, axisMin, 1);
        EXPECT_NEAR(axisMin, c.axisMin, 1e-9) << c.dataMin << ".." << c.dataMax;
        EXPECT_NEAR(axisMax, c.axisMax, 1e-9) << c.dataMin << ".." << c.dataMax;
        EXPECT_EQ(divisions, c.divisions) << c.dataMin << ".." << c.dataMax;
        EXPECT_LE(axisMin, c.dataMin);
        EXPECT_GE(axisMax, c.dataMax);
    }
}

// The step comes from the larger side: 100 in 8 divisions is 12.5. The smaller side is then
// rounded outward to whole steps, so -20 becomes -25.
TEST(PickNiceScale, StraddlingRangeIsScaledFromZeroOnItsLargerSide)
{
    double dataMax = 100, dataMin = -20, axisMax = 0, axisMin = 0;
    int divisions = 0;
    PickNiceScale(dataMax, dataMin, 0, divisions, axisMax, axisMin, 0);
    EXPECT_DOUBLE_EQ(axisMin, -25);   // a multiple of 12.5 below -20
    EXPECT_DOUBLE_EQ(axisMax, 100);
    EXPECT_EQ(divisions, 8);          // counted above zero
    EXPECT_EQ(dataMin, 0);            // handed back as the pass from zero used it

    // Both limits are set anew because the call above overwrote dataMin.
    dataMax = 20, dataMin = -100;
    PickNiceScale(dataMax, dataMin, 0, divisions, axisMax, axisMin, 0);
    EXPECT_DOUBLE_EQ(axisMin, -100);
    EXPECT_DOUBLE_EQ(axisMax, 25);
    EXPECT_EQ(divisions, 8);
    EXPECT_EQ(dataMax, 0);

    const NiceScale s = PickNiceScale(-20, 100);
    EXPECT_DOUBLE_EQ(s.step, 12.5);
    // Eight divisions above zero and two below.
    EXPECT_EQ(s.totalDivisions, 10);
}

// With equal limits the axis still needs some length, or positions along it could not be computed.
// For an infinite limit only an axis of nonzero length is asked for.
TEST(PickNiceScale, FlatAndNonFiniteRangesStillGiveAnAxis)
{
    for (double v : {0.0, 5.0, -3.0, 1e6}) {
        const NiceScale s = PickNiceScale(v, v);
        EXPECT_LE(s.min, v);
        EXPECT_GE(s.max, v);
        EXPECT_GT(s.max, s.min);
        EXPECT_GE(s.divisions, 1);
    }
    const NiceScale bad = PickNiceScale(0, std::numeric_limits<double>::infinity());
    EXPECT_LT(bad.min, bad.max);
}

// The larger the first argument, the fewer the decimals. Passing true drops one more, as the pairs
// for 5 and 1000 show.
TEST(AxisLabelFormat, FinerForSmallRanges)
{
    EXPECT_EQ(AxisLabelFormat(0.005, false), ".00000");
    EXPECT_EQ(AxisLabelFormat(0.05, true), ".0000");
    EXPECT_EQ(AxisLabelFormat(5, false), ".000");
    EXPECT_EQ(AxisLabelFormat(5, true), ".00");
    EXPECT_EQ(AxisLabelFormat(50, false), ".00");
    EXPECT_EQ(AxisLabelFormat(1000, false), "#####.0");
    EXPECT_EQ(AxisLabelFormat(1000, true), "#####0");
    EXPECT_EQ(AxisLabelFormat(5000, false), "####0");
}

} // namespace
} // namespace zl
