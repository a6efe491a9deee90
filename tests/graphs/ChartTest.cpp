#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "graphs/Chart.h"

namespace zl {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// For every run of consecutive points in one pixel column, the kept points
// must include its first, last, lowest and highest point, and nothing
// outside [first, last).
void expectColumnExtremesKept(const std::vector<double>& x, const std::vector<double>& y, double xMin, double ppu)
{
    const auto kept = ReduceToPixelColumns(x.data(), y.data(), 0, x.size(), xMin, ppu);
    const std::set<uint32_t> keptSet(kept.begin(), kept.end());
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    size_t i = 0;
    while (i < x.size()) {
        const double column = std::floor((x[i] - xMin) * ppu);
        size_t j = i, low = i, high = i;
        while (j + 1 < x.size() && std::floor((x[j + 1] - xMin) * ppu) == column) {
            ++j;
            if (y[j] < y[low]) low = j;
            if (y[j] > y[high]) high = j;
        }
        for (size_t k : {i, j, low, high})
            EXPECT_TRUE(keptSet.count(static_cast<uint32_t>(k))) << "point " << k << " of the run " << i << ".." << j;
        i = j + 1;
    }
}

TEST(ReduceToPixelColumns, KeepsFirstLowestHighestAndLastOfEachColumn)
{
    // A million samples with a one-sample spike up and one down, over 500 columns.
    const size_t n = 1000000;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = static_cast<double>(i) / 100;
        y[i] = std::sin(static_cast<double>(i) / 5000);
    }
    y[123457] = 50;
    y[777777] = -50;
    const double ppu = 500.0 / x.back();
    const auto kept = ReduceToPixelColumns(x.data(), y.data(), 0, n, 0, ppu);
    EXPECT_LE(kept.size(), 4u * 501);
    EXPECT_TRUE(std::count(kept.begin(), kept.end(), 123457u));
    EXPECT_TRUE(std::count(kept.begin(), kept.end(), 777777u));
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), n - 1);
    expectColumnExtremesKept(x, y, 0, ppu);
}

TEST(ReduceToPixelColumns, XInAnyOrderEndsARunWhenTheColumnChanges)
{
    // RPM that rises, falls back and rises again, as a graph against RPM has it.
    std::vector<double> x, y;
    for (int i = 0; i < 3000; ++i) {
        x.push_back(2000 + 3000 * std::abs(std::sin(i / 400.0)));
        y.push_back(300 + 50 * std::cos(i / 37.0));
    }
    expectColumnExtremesKept(x, y, 2000, 0.1);
    // Few points over many columns: nothing is dropped.
    std::vector<double> fx{5, 1, 3, 2}, fy{1, 2, 3, 4};
    EXPECT_EQ(ReduceToPixelColumns(fx.data(), fy.data(), 0, 4, 0, 10).size(), 4u);
}

TEST(ReduceToPixelColumns, AMissingValueBreaksTheLine)
{
    std::vector<double> x{0, 1, 2, 3, 4, 5}, y{1, 2, kNaN, kNaN, 5, 6};
    const auto kept = ReduceToPixelColumns(x.data(), y.data(), 0, x.size(), 0, 100);
    const std::vector<uint32_t> expected{0, 1, kPolylineBreak, 4, 5};
    EXPECT_EQ(kept, expected);
    // A break at the start is not drawn as one.
    std::vector<double> y2{kNaN, 2, 3, 4, 5, 6};
    EXPECT_EQ(ReduceToPixelColumns(x.data(), y2.data(), 0, x.size(), 0, 100).front(), 1u);
}

TEST(VisibleRange, AscendingXIsSearchedWithOnePointBeyondEachEnd)
{
    std::vector<double> x;
    for (int i = 0; i <= 100; ++i) x.push_back(i);
    size_t first = 0, last = 0;
    VisibleRange(x, 10.5, 20.5, first, last);
    EXPECT_EQ(first, 10u);
    EXPECT_EQ(last, 22u);   // points 10 .. 21
    VisibleRange(x, -5, 500, first, last);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 101u);
    EXPECT_TRUE(IsAscending(x));
    EXPECT_FALSE(IsAscending({1, 3, 2}));
    EXPECT_FALSE(IsAscending({1, kNaN, 2}));
}

TEST(ResolveAxis, AutomaticFromTheDataOrAsGiven)
{
    ChartAxis automatic;
    AxisRange r = ResolveAxis(automatic, 0, 1234, true, false);
    EXPECT_DOUBLE_EQ(r.min, 0);
    EXPECT_DOUBLE_EQ(r.max, 1250);
    EXPECT_EQ(r.divisions, 10);
    EXPECT_EQ(r.labelFormat, "####0");

    r = ResolveAxis(automatic, -20, 100, true, false);   // -25 .. 100 in steps of 12.5
    EXPECT_EQ(r.divisions, 10);

    r = ResolveAxis(automatic, 0, 0, false, true);       // no data
    EXPECT_DOUBLE_EQ(r.min, 0);
    EXPECT_DOUBLE_EQ(r.max, 1);

    ChartAxis manual;
    manual.automatic = false;
    manual.min = 2000;
    manual.max = 7000;
    manual.divisions = 5;
    manual.labelFormat = "0";
    r = ResolveAxis(manual, 0, 99999, true, true);
    EXPECT_DOUBLE_EQ(r.min, 2000);
    EXPECT_DOUBLE_EQ(r.max, 7000);
    EXPECT_EQ(r.divisions, 5);
    EXPECT_EQ(r.labelFormat, "0");
}

TEST(DataRanges, ValuesAndExtraValuesApartNonFinitePassedOver)
{
    ChartModel m;
    ChartSeries a;
    a.x = {1, 2, 3};
    a.y = {10, kNaN, 30};
    a.extra = {100, 200, kNaN};
    m.series.push_back(a);
    const ChartRanges r = DataRanges(m);
    EXPECT_DOUBLE_EQ(r.x.min, 1);
    EXPECT_DOUBLE_EQ(r.x.max, 3);
    EXPECT_DOUBLE_EQ(r.y.max, 30);
    EXPECT_DOUBLE_EQ(r.extra.max, 200);
    EXPECT_TRUE(m.hasExtraValues());
}

} // namespace
} // namespace zl
