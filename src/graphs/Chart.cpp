#include "graphs/Chart.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/GraphColors.h"
#include "core/VectorState.h"
#include "graphs/NiceScale.h"

namespace zl {

bool ChartModel::hasExtraValues() const
{
    for (const ChartSeries& s : series)
        if (!s.extra.empty())
            return true;
    return false;
}

void ChartSeries::setHidden(size_t point, bool hide)
{
    if (point >= hidden.size()) {
        if (!hide)
            return;
        hidden.resize(std::max(point + 1, x.size()), 0);
    }
    hidden[point] = hide ? 1 : 0;
}

int ChartModel::colorOf(size_t set) const
{
    if (set < series.size() && series[set].color != kChartDefaultColor)
        return series[set].color;
    return DefaultLineColorIndex(background, static_cast<int>(set) + 1);
}

size_t ChartModel::pointCount() const
{
    size_t n = 0;
    for (const ChartSeries& s : series)
        n = std::max(n, std::max(s.x.size(), s.y.size()));
    return n;
}

void ChartModel::setPointCount(size_t n)
{
    for (ChartSeries& s : series) {
        s.x.resize(n, 0);
        s.y.resize(n, 0);
        if (s.hidden.size() > n)
            s.hidden.resize(n);
        if (!s.extra.empty())
            s.extra.resize(n, std::numeric_limits<double>::quiet_NaN());
    }
}

void ChartModel::setSetCount(size_t n)
{
    const size_t points = pointCount();
    const size_t before = series.size();
    series.resize(n);
    for (size_t i = before; i < n; ++i) {
        series[i].color = kChartDefaultColor;
        series[i].x.assign(points, 0);
        series[i].y.assign(points, 0);
    }
}

void DataRange::add(double v)
{
    if (!std::isfinite(v))
        return;
    min = std::min(min, v);
    max = std::max(max, v);
}

ChartRanges DataRanges(const ChartModel& m)
{
    ChartRanges r;
    for (const ChartSeries& s : m.series) {
        const size_t n = std::min(s.x.size(), s.y.size());
        for (size_t i = 0; i < n; ++i) {
            if (!std::isfinite(s.x[i]))
                continue;
            const bool haveY = std::isfinite(s.y[i]);
            const bool haveExtra = i < s.extra.size() && std::isfinite(s.extra[i]);
            if (!haveY && !haveExtra)
                continue;
            r.x.add(s.x[i]);
            if (haveY)
                r.y.add(s.y[i]);
            if (haveExtra)
                r.extra.add(s.extra[i]);
        }
    }
    return r;
}

namespace {

// The size of one division of `min` .. `max` in `divisions` as
// PickNiceScale counts them.
double divisionStep(double min, double max, int divisions)
{
    const double counted = (min < 0 && max > 0) ? std::max(std::abs(min), std::abs(max)) : max - min;
    return counted / std::max(1, divisions);
}

} // namespace

std::vector<double> AxisRange::ticks() const
{
    std::vector<double> t;
    if (!(step > 0) || !(max > min) || !std::isfinite(step))
        return {min, max};
    // At most a few hundred lines whatever the caller set.
    const double count = (max - min) / step;
    if (count > 500)
        return {min, max};
    const double tolerance = step * 1e-6;
    const bool straddles = min < 0 && max > 0;
    double first = straddles ? step * std::ceil((min - tolerance) / step) : min;
    for (int i = 0;; ++i) {
        double v = first + step * i;
        if (v > max + tolerance)
            break;
        if (std::abs(v) < tolerance)
            v = 0;
        t.push_back(std::min(v, max));
    }
    return t;
}

AxisRange ResolveAxis(const ChartAxis& axis, double dataMin, double dataMax, bool haveData, bool xAxis)
{
    AxisRange r;
    int counted = 1;
    if (!axis.automatic) {
        r.min = axis.min;
        r.max = axis.max;
        counted = std::max(1, std::abs(axis.divisions));
    } else if (haveData) {
        const NiceScale scale = PickNiceScale(dataMin, dataMax);
        r.min = scale.min;
        r.max = scale.max;
        counted = std::max(1, scale.divisions);
    }
    if (!(r.max > r.min) || !std::isfinite(r.min) || !std::isfinite(r.max)) {
        // A flat or empty range still gets an axis.
        const double centre = std::isfinite(r.min) ? r.min : 0;
        r.min = centre - (centre == 0 ? 0 : std::abs(centre) * 0.5);
        r.max = centre == 0 ? 1 : centre + std::abs(centre) * 0.5;
        counted = std::max(1, counted);
    }
    r.step = divisionStep(r.min, r.max, counted);
    r.divisions = std::max(1, static_cast<int>(std::lround((r.max - r.min) / r.step)));
    r.labelFormat = axis.labelFormat.empty() ? AxisLabelFormat(r.max - r.min, xAxis) : axis.labelFormat;
    return r;
}

int FineGridDivisions(double step, int majorDivisions)
{
    double f = std::abs(step);
    if (!(f > 0) || !std::isfinite(f))
        return 2;
    while (f < 1)
        f *= 10;
    while (f > 10)
        f *= 0.1;
    auto fits = [f](double d) { return std::abs(std::floor((f + 0.5) / d) - f / d) < 0.1; };
    int k = fits(5) ? 5 : fits(3) ? 3 : fits(4) ? 4 : 2;
    if (k == 2 && majorDivisions < 6)
        k = 4;
    return k;
}

namespace {
double toData(double px, double min, double max, double origin, double extent, int sign)
{
    return extent != 0 ? min + sign * (px - origin) / extent * (max - min) : min;
}
} // namespace

double ChartGeometry::toDataX(double px) const { return toData(px, x.min, x.max, plot.left(), plot.width(), 1); }
double ChartGeometry::toDataY(double py) const { return toData(py, y.min, y.max, plot.bottom(), plot.height(), -1); }
double ChartGeometry::toDataY2(double py) const { return toData(py, y2.min, y2.max, plot.bottom(), plot.height(), -1); }

bool ChartGeometry::zeroX(double& px) const
{
    if (!valid || !(x.min <= 0 && x.max >= 0))
        return false;
    px = toPixelX(0);
    return true;
}

bool ChartGeometry::zeroY(double& py) const
{
    if (!valid || !(y.min <= 0 && y.max >= 0))
        return false;
    py = toPixelY(0);
    return true;
}

std::vector<uint32_t> ReduceToPixelColumns(const double* x, const double* y, size_t first, size_t last, double xMin,
                                           double pixelsPerUnit, const char* hidden, size_t hiddenCount)
{
    if (last <= first)
        return {};
    // Each point is kept at most once, and each break stands for at least
    // one point left out: there are never more entries than points.
    const std::unique_ptr<uint32_t[]> out(new uint32_t[last - first]);
    uint32_t* next = out.get();
    ClearUpperVectorState();

    bool inRun = false;
    bool needBreak = false;
    double runColumn = 0, runColumnEnd = 1, runLowY = 0, runHighY = 0;
    size_t runFirst = 0, runLast = 0, runLow = 0, runHigh = 0;

    // The run's first point comes first and its last point last; the
    // lowest and highest lie between them.
    auto flush = [&] {
        if (!inRun)
            return;
        const size_t a = std::min(runLow, runHigh), b = std::max(runLow, runHigh);
        *next++ = static_cast<uint32_t>(runFirst);
        if (a != runFirst)
            *next++ = static_cast<uint32_t>(a);
        if (b != a)
            *next++ = static_cast<uint32_t>(b);
        if (runLast != b)
            *next++ = static_cast<uint32_t>(runLast);
        inRun = false;
    };

    for (size_t i = first; i < last; ++i) {
        const double xi = x[i], yi = y[i];
        if (!std::isfinite(xi) || !std::isfinite(yi) || (i < hiddenCount && hidden[i] != 0)) {
            flush();
            needBreak = true;
            continue;
        }
        // Within the run's column without a floor when the column's bounds
        // are exact (they are, short of huge columns).
        const double at = (xi - xMin) * pixelsPerUnit;
        if (inRun && ((at >= runColumn && at < runColumnEnd) || std::floor(at) == runColumn)) {
            runLast = i;
            if (yi < runLowY) {
                runLow = i;
                runLowY = yi;
            }
            if (yi > runHighY) {
                runHigh = i;
                runHighY = yi;
            }
            continue;
        }
        flush();
        if (needBreak && next != out.get())
            *next++ = kPolylineBreak;
        needBreak = false;
        inRun = true;
        runColumn = std::floor(at);
        runColumnEnd = runColumn + 1;
        runFirst = runLast = runLow = runHigh = i;
        runLowY = runHighY = yi;
    }
    flush();
    return std::vector<uint32_t>(out.get(), next);
}

void VisibleRange(const std::vector<double>& x, double xMin, double xMax, size_t& first, size_t& last)
{
    const auto lo = std::lower_bound(x.begin(), x.end(), xMin);
    const auto hi = std::upper_bound(x.begin(), x.end(), xMax);
    first = static_cast<size_t>(lo - x.begin());
    last = static_cast<size_t>(hi - x.begin());
    if (first > 0)
        --first;
    if (last < x.size())
        ++last;
}

bool IsAscending(const std::vector<double>& x)
{
    double previous = -std::numeric_limits<double>::infinity();
    for (double v : x) {
        if (std::isnan(v))
            return false;   // a gap in X cannot be searched
        if (v < previous)
            return false;
        previous = v;
    }
    return true;
}

namespace {
// floor(v) for a value well within the range of int.
inline int FloorToInt(double v)
{
    // Pixels mostly lie at or right of and below the origin, where
    // truncating is the floor.
    if (v >= 0)
        return static_cast<int>(v);
    const int t = static_cast<int>(v);
    return t - (t > v ? 1 : 0);
}
// How far beyond the clip a point is brought in.
constexpr double kFarPixels = 1e6;

} // namespace

ColumnSpanLine::ColumnSpanLine(int left, int top, int right, int bottom)
    : left_(left), top_(top), right_(right), bottom_(bottom), farLeft_(left - kFarPixels),
      farTop_(top - kFarPixels), farRight_(right + kFarPixels), farBottom_(bottom + kFarPixels),
      columnLow_(left - 1.0), rowLow_(top - 1.0), columnHigh_(right + 1.0), rowHigh_(bottom + 1.0)
{
    // About one run per column.
    spans_.reserve(static_cast<size_t>(std::max(0, right - left + 1)));
}

void ColumnSpanLine::flush()
{
    if (!open_)
        return;
    open_ = false;
    const int top = std::max(low_, top_), bottom = std::min(high_, bottom_);
    if (column_ >= left_ && column_ <= right_ && top <= bottom)
        spans_.push_back(PixelSpan{column_, top, bottom});
}

// The row of a height. Rows outside the clip are kept one beyond it, so
// that they stay integers and a run through the whole clip still covers it.
inline int ColumnSpanLine::rowOf(double y) const
{
    return FloorToInt(std::clamp(y, rowLow_, rowHigh_));
}

inline void ColumnSpanLine::cover(int column, int low, int high)
{
    if (open_ && column == column_) {
        low_ = std::min(low_, low);
        high_ = std::max(high_, high);
        return;
    }
    flush();
    open_ = true;
    column_ = column;
    low_ = low;
    high_ = high;
}

void ColumnSpanLine::lineTo(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        breakLine();
        return;
    }
    x = std::clamp(x, farLeft_, farRight_);
    y = std::clamp(y, farTop_, farBottom_);
    // The column, kept within one column beyond the clip.
    const int to = FloorToInt(std::clamp(x, columnLow_, columnHigh_));
    const int row = rowOf(y);
    if (!haveLast_) {
        cover(to, row, row);
    } else if (to == lastColumn_) {
        // Rows only grow with heights, so the run between the two points is
        // the run between their rows.
        cover(to, std::min(lastRow_, row), std::max(lastRow_, row));
    } else {
        // Across the columns from the last point to this one, each covered
        // between the heights at its two edges.
        const int from = lastColumn_;
        const int step = to > from ? 1 : -1;
        const double x0 = std::min(lastX_, x), x1 = std::max(lastX_, x);
        const double slope = (y - lastY_) / (x - lastX_);
        auto at = [&](double v) { return lastY_ + slope * (v - lastX_); };
        for (int c = from;; c += step) {
            const double a = std::max(x0, static_cast<double>(c)), b = std::min(x1, c + 1.0);
            const double ya = at(a), yb = at(std::max(a, b));
            cover(c, rowOf(std::min(ya, yb)), rowOf(std::max(ya, yb)));
            if (c == to)
                break;
        }
    }
    haveLast_ = true;
    lastX_ = x;
    lastY_ = y;
    lastColumn_ = to;
    lastRow_ = row;
}

void ColumnSpanLine::breakLine()
{
    haveLast_ = false;
}

const std::vector<PixelSpan>& ColumnSpanLine::spans()
{
    flush();
    return spans_;
}

} // namespace zl
