#include "graphs/Chart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "graphs/NiceScale.h"

namespace zl {

bool ChartModel::hasExtraValues() const
{
    for (const ChartSeries& s : series)
        if (!s.extra.empty())
            return true;
    return false;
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

AxisRange ResolveAxis(const ChartAxis& axis, double dataMin, double dataMax, bool haveData, bool xAxis)
{
    AxisRange r;
    if (!axis.automatic) {
        r.min = axis.min;
        r.max = axis.max;
        r.divisions = std::max(1, axis.divisions);
    } else if (haveData) {
        const NiceScale scale = PickNiceScale(dataMin, dataMax);
        r.min = scale.min;
        r.max = scale.max;
        r.divisions = scale.totalDivisions;
    }
    if (!(r.max > r.min)) {
        // A flat or empty range still gets an axis.
        const double centre = std::isfinite(r.min) ? r.min : 0;
        r.min = centre - (centre == 0 ? 0 : std::abs(centre) * 0.5);
        r.max = centre == 0 ? 1 : centre + std::abs(centre) * 0.5;
        r.divisions = std::max(1, r.divisions);
    }
    r.labelFormat = axis.labelFormat.empty() ? AxisLabelFormat(r.max - r.min, xAxis) : axis.labelFormat;
    return r;
}

std::vector<uint32_t> ReduceToPixelColumns(const double* x, const double* y, size_t first, size_t last, double xMin,
                                           double pixelsPerUnit)
{
    std::vector<uint32_t> out;
    if (last <= first)
        return out;
    out.reserve(std::min<size_t>(last - first, 4096));

    bool inRun = false;
    bool needBreak = false;
    double runColumn = 0;
    size_t runFirst = 0, runLast = 0, runLow = 0, runHigh = 0;

    auto flush = [&] {
        if (!inRun)
            return;
        std::array<size_t, 4> keep{runFirst, runLow, runHigh, runLast};
        std::sort(keep.begin(), keep.end());
        size_t previous = static_cast<size_t>(-1);
        for (size_t k : keep) {
            if (k == previous)
                continue;
            out.push_back(static_cast<uint32_t>(k));
            previous = k;
        }
        inRun = false;
    };

    for (size_t i = first; i < last; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
            flush();
            needBreak = true;
            continue;
        }
        const double column = std::floor((x[i] - xMin) * pixelsPerUnit);
        if (inRun && column == runColumn) {
            runLast = i;
            if (y[i] < y[runLow])
                runLow = i;
            if (y[i] > y[runHigh])
                runHigh = i;
            continue;
        }
        flush();
        if (needBreak && !out.empty())
            out.push_back(kPolylineBreak);
        needBreak = false;
        inRun = true;
        runColumn = column;
        runFirst = runLast = runLow = runHigh = i;
    }
    flush();
    return out;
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

} // namespace zl
