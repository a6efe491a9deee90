// The signal filter of the run search: stuck readings, jumpiness, the
// running average and its gaps.
#include <gtest/gtest.h>

#include "calc/LapFilter.h"

using namespace zl;

namespace {

struct Filtered {
    std::vector<int16_t> x;
    int gap = -1;
    float f = -1;
    double g = -1;
};

Filtered Filter(std::vector<int16_t> x)
{
    Filtered r;
    r.x = std::move(x);
    FILTERFORLAP(r.x, static_cast<int64_t>(r.x.size()) - 1, r.gap, r.f, r.g);
    return r;
}

} // namespace

TEST(LapFilter, OnlyTheFirstStuckStretchAfterADropoutIsCleared)
{
    const Filtered r = Filter({0, 800, 800, 800, 900, 900});
    EXPECT_EQ(r.x, (std::vector<int16_t>{0, 0, 0, 0, 900, 900}));
    EXPECT_EQ(r.gap, 0);
}

TEST(LapFilter, Jumpiness)
{
    struct Case { int16_t a, b; float f; double g; };
    // -1: left as the caller had it.
    const Case cases[] = {
        {1000, 1100, 1.0f, 1.0 - 1000.0 / 1100},   // a jump
        {1000, 1040, 0.0f, -1},                    // a pair, no jump
        {200, 260, 0.0f, -1},                      // 260 is not above 300
        {0, 1100, -1, -1},                         // no pair of positive samples
    };
    for (const Case& c : cases) {
        // 701 is the stuck stretch after the dropout at row 0.
        const Filtered r = Filter({0, 701, c.a, c.b});
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        EXPECT_FLOAT_EQ(r.f, c.f);
        EXPECT_NEAR(r.g, c.g, 1e-9);
    }
}

TEST(LapFilter, AverageSettlesOnAConstantAndNeverOverflows)
{
    // Values whose sum of five is far beyond a 16-bit Integer.
    std::vector<int16_t> x(120, 30000);
    x[0] = 0;
    x[1] = 701;    // the stuck stretch after the dropout at row 0
    x[30] = -99;   // the restart after a gap starts from 5 x 30000
    x[31] = 701;   // (the stuck stretch after the gap)
    const Filtered r = Filter(x);
    for (int i = 33; i < 118; ++i) EXPECT_GT(r.x[i], 29000) << i;   // no wrap-around
    for (int i = 100; i < 118; ++i) EXPECT_NEAR(r.x[i], 30000, 2) << i;
    EXPECT_EQ(r.gap, 1);
}

TEST(LapFilter, GapBlanksItsWindowAndRestartsBeyondIt)
{
    std::vector<int16_t> x(100);
    for (int i = 0; i < 100; ++i) x[i] = static_cast<int16_t>(1000 + 10 * i);
    x[20] = -99;
    const Filtered r = Filter(x);
    for (int i = 16; i <= 20; ++i) EXPECT_EQ(r.x[i], -99) << i;
    // Row 21 is the stuck stretch after the gap (cleared); rows 21 and 22
    // are passed over and the average resumes at 23 from 5 x row 22.
    EXPECT_EQ(r.x[21], 0);
    EXPECT_EQ(r.x[22], 1220);
    EXPECT_EQ(r.x[23], (5 * 1220 - 0 + 1250) / 5);
    EXPECT_EQ(r.gap, 1);
}

TEST(LapFilter, GapNearTheEndStopsTheSmoothing)
{
    std::vector<int16_t> x(50, 2000);
    x[10] = 2500;
    x[48] = -99;
    const Filtered r = Filter(x);
    EXPECT_EQ(r.gap, 1);
    EXPECT_EQ(r.x[47], 2000);
    EXPECT_EQ(r.x[48], -99);
    EXPECT_NE(r.x[10], 2500);   // smoothed before the stop
}

TEST(LapFilter, ZeroRestartsTheSum)
{
    const Filtered r = Filter({0, 0, 0, 0, 0, 701, 5000, 5000, 5000, 5000, 5000, 5000});
    // After the zeros the sum starts from 0 and climbs to the level.
    EXPECT_EQ(r.x[5], 0);
    EXPECT_LT(r.x[6], 5000);
    EXPECT_GT(r.x[9], r.x[6]);
}
