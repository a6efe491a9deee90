/*
 * Turns the cursor readings of a graph into points, fits a straight line through them and builds
 * the chart of both. The refusal check collects the points itself to count them, so its empty
 * answer means the same state yields at least two. The points feed the fit, and points, fit and
 * title together make the chart. Nothing is kept between calls, and the program state is read but
 * not changed.
 */
#include "graphs/Correlation.h"

#include <algorithm>
#include <cmath>

#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/GraphWork.h"
#include "graphs/NiceScale.h"

namespace zl {

namespace {

constexpr double kRGuard = 0.0001;
constexpr int kPointColor = 9, kLineColor = 12;   // blue markers, a red fitted line
constexpr int kMarkerPixels = 7;

// A reading holds a value when its text starts with a number.
bool hasValue(const std::string& reading)
{
    // "@", "-" and "-." are refused, while "12", "-3" and ".5" pass. Without this test a reading
    // with no number in it would enter the fit as a false value.
    const std::string t = Trim(reading);
    if (t.empty()) return false;
    const char c = t[0];
    if (c >= '0' && c <= '9') return true;
    return (c == '-' || c == '+' || c == '.') && t.size() > 1 &&
           ((t[1] >= '0' && t[1] <= '9') || (t[1] == '.' && t.size() > 2));
}

const std::string& readingOf(const GraphWork& w, int set)
{
    // Static because a reference is returned: it must outlive the call.
    static const std::string none;
    const size_t k = static_cast<size_t>(set);
    return k < w.CursorReading.size() ? w.CursorReading[k][0] : none;
}

ChartAxis niceAxis(double lo, double hi)
{
    // A nonzero value gets a tenth of its size either side, so 50 gives 45 to 55; the whole unit
    // is for 0, where a tenth would still leave no width.
    if (!(hi > lo)) {   // one value: a unit either side of it
        const double half = lo != 0 ? std::abs(lo) * 0.1 : 1;
        lo -= half;
        hi += half;
    }
    const NiceScale n = PickNiceScale(lo, hi);
    ChartAxis a;
    a.automatic = false;
    a.min = n.min;
    a.max = n.max;
    a.divisions = n.divisions;
    return a;
}

} // namespace

CorrelationFit CalcCorrelation(const std::vector<CorrelationPoint>& points)
{
    CorrelationFit f;
    const double n = static_cast<double>(points.size());
    double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
    for (const CorrelationPoint& p : points) {
        sx += p.x;
        sy += p.y;
        sxy += p.x * p.y;
        sxx += p.x * p.x;
        syy += p.y * p.y;
    }
    const double cov = n * sxy - sx * sy;
    const double varX = n * sxx - sx * sx;
    const double varY = n * syy - sy * sy + kRGuard;
    const double product = varX * varY;
    // The guard keeps varY above zero when all y are equal, and the test keeps a zero or negative
    // product away from the root and the division.
    if (product > 0) f.R = cov / std::sqrt(product);
    // Points (1,3) and (3,7) give cov = 2*24 - 4*10 = 8 and varX = 2*10 - 16 = 4, so Slope is 2
    // and Intercept (10*10 - 4*24)/4 = 1.
    if (varX != 0) {
        f.Slope = cov / varX;
        f.Intercept = (sxx * sy - sx * sxy) / varX;
    }
    return f;
}

std::vector<CorrelationPoint> CorrelationPoints(const ProgramState& s, const GraphWork& w)
{
    std::vector<CorrelationPoint> points;
    const int spt = w.SeriesPerTest;
    if (spt < 2) return points;
    for (int k = 1; k <= s.graph.GraphLineCount; ++k) {
        const int set1 = (k - 1) * spt + 1;
        const std::string& rx = readingOf(w, set1);
        const std::string& ry = readingOf(w, set1 + 1);
        if (hasValue(rx) && hasValue(ry)) points.push_back({Val(rx), Val(ry)});
    }
    return points;
}

std::string CorrelationSetName(const GraphState& g, int set)
{
    // Set 0 wraps to a huge index here, fails both size checks and gives an empty name.
    const size_t i = static_cast<size_t>(set - 1);
    std::string name;
    if (g.UseEditedTitles == 1 && i < g.EditedSetName.size() && !g.EditedSetName[i].empty())
        name = g.EditedSetName[i];
    else if (i < g.GraphSetName.size())
        name = g.GraphSetName[i];
    const long at = InStr(name, " x ");
    if (at > 0) name = Left(name, at - 1);
    return Trim(name);
}

std::string CorrelationTitle(const GraphState& g)
{
    return CorrelationSetName(g, 2) + " vs " + CorrelationSetName(g, 1);
}

std::string CorrelationRefusal(const ProgramState& s, const GraphWork& w)
{
    const std::string tooFew =
        "You need to have graphed at least 2 tests and at least 2 graph data types to do Correlation.";
    if (s.graph.GraphLineCount < 2 || w.SeriesPerTest < 2) return tooFew;
    if (s.graph.CursorOn != 1)
        return "You need to have put the cursor line on the graph, by clicking on one of the graph lines to show "
               "data readings in the legend at the right.";
    // Enough lines may be graphed and still too few have both readings, so the points themselves
    // are counted last.
    if (CorrelationPoints(s, w).size() < 2) return tooFew;
    return {};
}

ChartModel CorrelationChart(const std::vector<CorrelationPoint>& points, const CorrelationFit& fit,
                            const std::string& title)
{
    double xMax = -100000, xMin = 100000, yMax = -100000, yMin = 100000;
    for (const CorrelationPoint& p : points) {
        xMax = std::max(xMax, p.x);
        xMin = std::min(xMin, p.x);
        yMax = std::max(yMax, p.y);
        yMin = std::min(yMin, p.y);
    }
    ChartModel m;
    m.background = 15;
    m.textColor = 0;
    m.title = title;
    // Sized before the references below are taken, since a later resize could leave them dangling.
    m.series.resize(2);
    ChartSeries& dots = m.series[0];
    dots.color = kPointColor;
    dots.marker = kMarkerPixels;
    ChartSeries& line = m.series[1];
    line.color = kLineColor;
    line.width = 2;
    // Sorted by x so that the fitted line is drawn from left to right without doubling back; the
    // caller's order is untouched.
    std::vector<CorrelationPoint> byX = points;
    std::stable_sort(byX.begin(), byX.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    for (const CorrelationPoint& p : byX) {
        dots.x.push_back(p.x);
        dots.y.push_back(p.y);
        line.x.push_back(p.x);
        line.y.push_back(fit.Slope * p.x + fit.Intercept);
    }
    if (!points.empty()) {
        m.x = niceAxis(xMin, xMax);
        m.y = niceAxis(yMin, yMax);
    }
    return m;
}

} // namespace zl
