/*
 * Tests the arithmetic behind a chart, from its data to the pixels of its lines. Points are
 * narrowed to the visible range and thinned per pixel column, axes get their limits and ticks, and
 * the geometry converts between data and pixels; lines then become column spans, which a painter
 * writes into a pixel buffer. Small cases pin exact results, while the dense or random ones
 * compare against a slower, plainer calculation made in the test itself. The tests share no state,
 * so each can run alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "graphs/Chart.h"
#include "graphs/SpanPaint.h"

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
    // Kept indexes must stay in point order, since the line is drawn through them in that order.
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    size_t i = 0;
    while (i < x.size()) {
        const double column = std::floor((x[i] - xMin) * ppu);
        size_t j = i, low = i, high = i;
        // A run ends at the first point in another column, even if a later point returns to this
        // one. Such a return is checked as a run of its own.
        while (j + 1 < x.size() && std::floor((x[j + 1] - xMin) * ppu) == column) {
            ++j;
            // The strict comparisons stay with the first of equal values, so on a tie it is the
            // earliest lowest or highest point that must be kept.
            if (y[j] < y[low]) low = j;
            if (y[j] > y[high]) high = j;
        }
        for (size_t k : {i, j, low, high})
            EXPECT_TRUE(keptSet.count(static_cast<uint32_t>(k))) << "point " << k << " of the run " << i << ".." << j;
        // The next run starts right after this one, so each point is checked in exactly one run.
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
    // The last x is scaled to about 500, so the points fall into columns 0 to 500. That makes 501
    // columns with at most four points each, the bound checked below.
    const double ppu = 500.0 / x.back();
    const auto kept = ReduceToPixelColumns(x.data(), y.data(), 0, n, 0, ppu);
    EXPECT_LE(kept.size(), 4u * 501);
    // Each spike is a single sample among some two thousand in its column, so thinning by taking
    // every so many points would most likely lose it.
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
    // With x between 2000 and 5000 at 0.1 pixels per unit, the curve sweeps back and forth over
    // about 300 columns and visits the same ones in separate runs.
    expectColumnExtremesKept(x, y, 2000, 0.1);
    // Few points over many columns: nothing is dropped.
    std::vector<double> fx{5, 1, 3, 2}, fy{1, 2, 3, 4};
    // At 10 pixels per unit the points lie in columns 50, 10, 30 and 20, so each is a run of its
    // own.
    EXPECT_EQ(ReduceToPixelColumns(fx.data(), fy.data(), 0, 4, 0, 10).size(), 4u);
}

TEST(ReduceToPixelColumns, AMissingValueBreaksTheLine)
{
    std::vector<double> x{0, 1, 2, 3, 4, 5}, y{1, 2, kNaN, kNaN, 5, 6};
    const auto kept = ReduceToPixelColumns(x.data(), y.data(), 0, x.size(), 0, 100);
    // At 100 pixels per unit no two points share a column, so only the missing values drop out.
    // The two in a row leave one break, not two.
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
    // Points 11 to 20 lie inside the range. One more on each side lets the line run on to the
    // edges of the plot, and last is one past the final point, hence 22.
    VisibleRange(x, 10.5, 20.5, first, last);
    EXPECT_EQ(first, 10u);
    EXPECT_EQ(last, 22u);   // points 10 .. 21
    // With no point beyond either end, the result stops at the ends of the data.
    VisibleRange(x, -5, 500, first, last);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 101u);
    EXPECT_TRUE(IsAscending(x));
    EXPECT_FALSE(IsAscending({1, 3, 2}));
    // A NaN has no order against its neighbours, so x holding one does not count as ascending and
    // cannot be searched by halves.
    EXPECT_FALSE(IsAscending({1, kNaN, 2}));
}

TEST(ResolveAxis, AutomaticFromTheDataOrAsGiven)
{
    ChartAxis automatic;
    // The top is rounded up from 1234 to 1250, which ten divisions split into steps of 125.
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
    // The data maximum of 99999 must not move limits that were given by hand.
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
    // A NaN drops only itself: the second point has no y, yet its extra value of 200 still sets
    // the maximum of the extra range.
    const ChartRanges r = DataRanges(m);
    EXPECT_DOUBLE_EQ(r.x.min, 1);
    EXPECT_DOUBLE_EQ(r.x.max, 3);
    EXPECT_DOUBLE_EQ(r.y.max, 30);
    EXPECT_DOUBLE_EQ(r.extra.max, 200);
    EXPECT_TRUE(m.hasExtraValues());
}

TEST(ReduceToPixelColumns, AHiddenPointBreaksTheLine)
{
    std::vector<double> x{0, 1, 2, 3, 4, 5}, y{1, 2, 3, 4, 5, 6};
    const std::vector<char> hidden{0, 0, 1, 1, 0};   // shorter than the points: point 5 shown
    // Hidden points act like missing values: 2 and 3 together leave a single break. Points past
    // the end of the flags count as shown.
    const auto kept = ReduceToPixelColumns(x.data(), y.data(), 0, x.size(), 0, 100, hidden.data(), hidden.size());
    const std::vector<uint32_t> expected{0, 1, kPolylineBreak, 4, 5};
    EXPECT_EQ(kept, expected);
}

TEST(AxisRange, MajorLinesFromZeroWhenTheRangeStraddlesIt)
{
    struct Case {
        double min, max;
        int divisions;
        double step;
        std::vector<double> ticks;
    };
    // Across zero, the step is the larger side divided by the divisions, 100 / 8 = 12.5, and the
    // ticks are the multiples of it inside the range. From -20 the first is therefore -12.5, as
    // -25 lies outside. Without zero inside, the whole range is divided, 50 / 5 = 10, starting at
    // the minimum.
    const Case cases[] = {
        {0, 100, 8, 12.5, {0, 12.5, 25, 37.5, 50, 62.5, 75, 87.5, 100}},
        {-25, 100, 8, 12.5, {-25, -12.5, 0, 12.5, 25, 37.5, 50, 62.5, 75, 87.5, 100}},
        {-20, 100, 8, 12.5, {-12.5, 0, 12.5, 25, 37.5, 50, 62.5, 75, 87.5, 100}},   // edge between lines
        {-100, 30, 4, 25, {-100, -75, -50, -25, 0, 25}},                           // larger side below zero
        {10, 60, 5, 10, {10, 20, 30, 40, 50, 60}},                                 // after a scroll
    };
    for (const Case& c : cases) {
        ChartAxis a;
        a.automatic = false;
        a.min = c.min;
        a.max = c.max;
        a.divisions = c.divisions;
        const AxisRange r = ResolveAxis(a, 0, 1, true, false);
        EXPECT_DOUBLE_EQ(r.step, c.step) << c.min << ".." << c.max;
        const auto t = r.ticks();
        ASSERT_EQ(t.size(), c.ticks.size()) << c.min << ".." << c.max;
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(t[i], c.ticks[i], 1e-9);
    }
    // Automatic: PickNiceScale's count placed the same way.
    ChartAxis automatic;
    const AxisRange r = ResolveAxis(automatic, -20, 100, true, false);
    // An automatic axis widens to a whole step, from -20 to -25, where the given axis above keeps
    // its -20. The span of 125 then holds ten steps and eleven ticks.
    EXPECT_DOUBLE_EQ(r.min, -25);
    EXPECT_DOUBLE_EQ(r.step, 12.5);
    EXPECT_EQ(r.ticks().size(), 11u);
}

TEST(FineGridDivisions, ByTheStepBroughtIntoOneToTen)
{
    struct Case {
        double step;
        int major, fine;
    };
    // The step is scaled by tens first: 400 counts as 4 and 0.3 as 3. A step of 10 stays 10 and
    // gives 5 parts, where 1 gives 2. For small scaled steps the number of major divisions decides
    // too: 25 is cut into 2 parts with eight of them but into 4 with four.
    const Case cases[] = {
        {5, 8, 5},    {10, 8, 5},   {50, 4, 5},  {3, 8, 3},   {6, 8, 3},   {0.3, 8, 3},
        {4, 8, 4},    {8, 8, 4},    {400, 8, 4}, {1, 8, 2},   {2, 8, 2},   {25, 8, 2},
        {25, 4, 4},   {0.02, 5, 4}, {12.5, 6, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FineGridDivisions(c.step, c.major), c.fine) << c.step << " in " << c.major;
}

TEST(ChartGeometry, DataAndPixelsRoundTripAndZeroLines)
{
    ChartGeometry g;
    g.valid = true;
    g.plot = ChartRect{40, 20, 800, 500};
    g.x.min = -2, g.x.max = 18;
    g.y.min = -50, g.y.max = 450;
    g.y2.min = 0, g.y2.max = 1;
    // 25 lies beyond the axis maximum of 18: the conversion carries on outside the plot and does
    // not clamp.
    for (double v : {-2.0, 0.0, 3.3, 18.0, 25.0})
        EXPECT_NEAR(g.toDataX(g.toPixelX(v)), v, 1e-9);
    for (double v : {-50.0, 0.0, 123.4, 450.0})
        EXPECT_NEAR(g.toDataY(g.toPixelY(v)), v, 1e-9);
    EXPECT_NEAR(g.toDataY2(g.toPixelY2(0.25)), 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(g.toPixelX(-2), 40);
    EXPECT_DOUBLE_EQ(g.toPixelX(18), 840);
    EXPECT_DOUBLE_EQ(g.toPixelY(-50), 520);   // the bottom edge
    EXPECT_DOUBLE_EQ(g.toPixelY(450), 20);
    double zx = 0, zy = 0;
    ASSERT_TRUE(g.zeroX(zx));
    ASSERT_TRUE(g.zeroY(zy));
    // Twenty units over 800 pixels make 40 pixels per unit, so zero is at 40 + 2 * 40 = 120. On
    // the y axis a unit is one pixel and rows count downwards, so zero is 50 above the bottom
    // edge: 520 - 50 = 470.
    EXPECT_DOUBLE_EQ(zx, 120);
    EXPECT_DOUBLE_EQ(zy, 470);
    g.y.min = 10;
    // With the range starting at 10, zero is off the axis and there is no line to draw.
    EXPECT_FALSE(g.zeroY(zy));
}

TEST(ChartModel, SetsShareOnePointCount)
{
    ChartModel m;
    m.background = 15;
    m.setSetCount(2);
    m.setPointCount(3);
    m.series[1].extra = {1, 2, 3};
    m.series[0].setHidden(1, true);
    EXPECT_EQ(m.pointCount(), 3u);
    EXPECT_TRUE(m.series[0].isHidden(1));
    EXPECT_FALSE(m.series[0].isHidden(2));
    EXPECT_FALSE(m.series[1].isHidden(1));
    // Growing fills the new points with zero and lengthens the extra values as well, so the arrays
    // of a set stay equally long.
    m.setPointCount(5);
    EXPECT_EQ(m.series[0].x.size(), 5u);
    EXPECT_EQ(m.series[1].y[4], 0);
    EXPECT_EQ(m.series[1].extra.size(), 5u);
    m.setPointCount(1);
    // The hidden flags may be shorter than the points but not longer, or a flag of a removed point
    // could hide one added later.
    EXPECT_TRUE(m.series[0].hidden.size() <= 1u);
    m.setSetCount(3);
    // A set added later starts with the current number of points.
    EXPECT_EQ(m.series[2].x.size(), 1u);
    // Sets without a colour of their own take the default of their number.
    EXPECT_EQ(m.colorOf(0), 9);
    EXPECT_EQ(m.colorOf(6), 1);    // set 7 on white
    m.background = 0;
    EXPECT_EQ(m.colorOf(6), 15);   // set 7 on black
    m.series[2].color = 4;
    EXPECT_EQ(m.colorOf(2), 4);
}

// The pixels of spans as a set of (column, row).
std::set<std::pair<int, int>> spanPixels(const std::vector<PixelSpan>& spans)
{
    // A set merges pixels that several spans cover. Both ends of a span are inclusive.
    std::set<std::pair<int, int>> pixels;
    for (const PixelSpan& s : spans)
        for (int r = s.top; r <= s.bottom; ++r)
            pixels.insert({s.column, r});
    return pixels;
}

TEST(ColumnSpanLine, EachColumnFromWhereTheLineEntersToWhereItLeaves)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;   // NaN x: a break
        std::vector<PixelSpan> spans;
    };
    const double gap = std::numeric_limits<double>::quiet_NaN();
    // The diagonal from 0.5 to 3.5 crosses column 1 between y = 1.0 and y = 2.0, so its span is
    // rows 1 to 2, and the row touched at the crossing belongs to both neighbouring columns. Spans
    // are compared in drawing order, which is why the leftward line lists column 2 first.
    const std::vector<Case> cases = {
        {"one point", {{3.5, 4.2}}, {{3, 4, 4}}},
        {"points in one column join", {{3.1, 2}, {3.4, 9}, {3.9, 5}}, {{3, 2, 9}}},
        {"shallow line across three columns", {{0.5, 0.5}, {3.5, 3.5}}, {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 3}}},
        {"leftward", {{2.5, 0}, {0.5, 0}}, {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
        {"clipped to the rectangle", {{-5, 5}, {12, 5}}, {{0, 5, 5}, {1, 5, 5}, {2, 5, 5}, {3, 5, 5}, {4, 5, 5},
                                                            {5, 5, 5}, {6, 5, 5}, {7, 5, 5}, {8, 5, 5}, {9, 5, 5}}},
        {"rows beyond the clip are cut", {{4, -100}, {4, 100}}, {{4, 0, 9}}},
        {"a break leaves the columns between empty", {{1, 1}, {2, 1}, {gap, 0}, {6, 3}, {7, 3}},
         {{1, 1, 1}, {2, 1, 1}, {6, 3, 3}, {7, 3, 3}}},
    };
    for (const Case& c : cases) {
        ColumnSpanLine line(0, 0, 9, 9);
        for (auto [x, y] : c.points)
            line.lineTo(x, y);
        EXPECT_EQ(line.spans(), c.spans) << c.what;
    }
}

TEST(ColumnSpanLine, CoversTheLineAndNothingFarFromItWithinTheClip)
{
    // A dense saw-tooth and a wandering line with steps far outside the
    // clip: every point on the line inside the clip lies in a span, every
    // span pixel lies within a pixel of the line, and no span leaves the
    // clip whatever the values.
    const int left = 10, top = 5, right = 300, bottom = 200;
    std::vector<std::pair<double, double>> points;
    // Every seventh point drops to 210, below the clip, and x starts left of it and ends right of
    // it, so the line crosses the edges many times.
    for (int i = 0; i < 2000; ++i)
        points.push_back({5 + i * 0.15, i % 7 == 0 ? 210.0 : 3 + (i % 50) * 4.1});
    points.push_back({150, 1e300});
    points.push_back({151, -1e300});
    points.push_back({1e300, 50});
    points.push_back({-1e300, 60});
    points.push_back({100, 100});
    ColumnSpanLine line(left, top, right, bottom);
    for (auto [x, y] : points)
        line.lineTo(x, y);
    const auto pixels = spanPixels(line.spans());
    for (const PixelSpan& s : line.spans()) {
        EXPECT_TRUE(s.column >= left && s.column <= right && s.top >= top && s.bottom <= bottom && s.top <= s.bottom)
            << s.column << " " << s.top << ".." << s.bottom;
    }
    // Samples along each segment (the far points brought in as the line
    // brings them in).
    std::set<std::pair<int, int>> onLine;
    // Limits the far points to a million pixels beyond the clip. At 1e300 the number of samples
    // taken below would not fit an int.
    auto in = [&](double v, double lo, double hi) { return std::clamp(v, lo - 1e6, hi + 1e6); };
    for (size_t i = 1; i < points.size(); ++i) {
        const double x0 = in(points[i - 1].first, left, right), y0 = in(points[i - 1].second, top, bottom);
        const double x1 = in(points[i].first, left, right), y1 = in(points[i].second, top, bottom);
        // At least four samples per pixel of length, and never fewer than 1000, keep the steps
        // well below a pixel.
        const int steps = static_cast<int>(std::max(1000.0, 4 * std::hypot(x1 - x0, y1 - y0)));
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            // The right and bottom pixels are part of the clip and reach one unit further, hence
            // the + 1.
            if (x >= left && x < right + 1 && y >= top && y < bottom + 1)
                onLine.insert({static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))});
        }
    }
    for (const auto& p : onLine)
        EXPECT_TRUE(pixels.count(p)) << "not covered: " << p.first << ", " << p.second;
    for (const auto& [c, r] : pixels) {
        bool near = false;
        // A neighbouring pixel is enough, because a span includes rows the line only touches at a
        // column's edge, and the samples can step over those.
        for (int dc = -1; dc <= 1 && !near; ++dc)
            for (int dr = -1; dr <= 1 && !near; ++dr)
                near = onLine.count({c + dc, r + dr}) != 0;
        EXPECT_TRUE(near) << "far from the line: " << c << ", " << r;
    }
}

TEST(SpanPainter, LeavesThePixelsOfPaintingEachLineInTurn)
{
    // Lines of runs that overlap within a line and across lines, several
    // runs of one line in a column (a line going back), runs one row high
    // and runs across 64-row words, at an offset into rows with padding:
    // every pixel as painting the lines one after another leaves it, and
    // nothing outside the runs touched.
    const int width = 23, height = 150, stride = 29;
    // A fixed seed, and a plain remainder in place of a library distribution, give the same trials
    // on every run and platform.
    std::mt19937 random(7);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // One painter serves all the trials, so anything it carried over from one call to the next
    // would show as a wrong pixel.
    SpanPainter painter;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<SpanLine> lines(static_cast<size_t>(1 + below(5)));
        for (size_t i = 0; i < lines.size(); ++i) {
            // Each line has its own colour, and none equals the white background, so a pixel shows
            // which line painted it last.
            lines[i].pixel = 0xff000000u + static_cast<uint32_t>(i + 1);
            const int runs = below(40);
            for (int k = 0; k < runs; ++k) {
                // Every third run is one or two rows high. The others reach up to 130 rows, enough
                // to cross two word boundaries, and are cut at the last row.
                const int top = below(height), bottom = std::min(height - 1, top + below(k % 3 == 0 ? 2 : 130));
                lines[i].spans.push_back(PixelSpan{below(width), top, bottom});
            }
        }
        // Rows are 29 pixels apart but only 23 are painted. The six left over start white and are
        // compared too, so a write into the padding fails the test.
        std::vector<uint32_t> expected(static_cast<size_t>(stride * height), 0xffffffffu), painted = expected;
        // The plain way: later lines overwrite earlier ones, which sets the result the painter
        // must match.
        for (const SpanLine& line : lines)
            for (const PixelSpan& s : line.spans)
                for (int r = s.top; r <= s.bottom; ++r)
                    expected[static_cast<size_t>(r * stride + s.column)] = line.pixel;
        painter.paint(painted.data(), stride, lines);
        ASSERT_EQ(painted, expected) << "trial " << trial;
    }
}

} // namespace
} // namespace zl
