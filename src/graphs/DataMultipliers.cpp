/*
 * Scales up the series that would look flat on the shared Y axis and records the factor in their
 * labels. For each series index one factor is picked from its range and applied to that series on
 * the graph lines, so the lines stay comparable. The label doubles as storage: a factor already
 * marked there is read back and combined with the new one.
 */
#include "graphs/DataMultipliers.h"

#include <algorithm>
#include <cmath>

#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/GraphWork.h"

namespace zl {

namespace {
constexpr double kNoValue = -99;
constexpr double kMaxFactor = 10000;
constexpr double kMinFactor = 0.001;

std::string factorText(double total)
{
    std::string t = Format(total, "####.####");
    // A whole factor formats with a bare point at its end, "100." for 100.
    if (!t.empty() && t.back() == '.') t.pop_back();
    return Trim(t);
}
} // namespace

double LabelMultiplier(const std::string& label)
{
    const long at = InStr(label, " x ");
    if (at == 0) return 0;
    std::string rest = Mid(label, at + 3);
    const long blank = InStr(rest, " ");
    if (blank > 0) rest = Left(rest, blank - 1);
    return Val(rest);
}

double PickDataMultiplier(double max, double min, double dataYMax, double dataYMin, bool ozInTorque)
{
    const double fit = ozInTorque ? 4 : 1.5;
    const double span = max - min;
    const double all = dataYMax - dataYMin;
    // Scaling needs a narrow series that also lies near zero, because multiplying moves it away
    // from zero as well as widening it.
    if (!(span > 0 && span < 0.2 * all && std::abs(min) < 0.3 * dataYMax)) return 0;
    const double R = all / span;
    double M = R > 2000 ? 10000 : R > 200 ? 1000 : R > 20 ? 100 : 10;
    if (dataYMin < 0 && max < 0)
        while (min * M < 3 * dataYMin && M > 10) M /= 10;
    // A series of 2 to 5 on an axis of 0 to 9000 has R = 3000 and starts at 10000; 50000 exceeds
    // 1.5 * 9000, so M drops to 1000, where 5000 fits. Once even 10 is too much the answer is 0.
    while (max * M > fit * dataYMax) {
        M /= 10;
        if (M < 2) return 0;
    }
    return M;
}

void ApplyDataMultipliers(ProgramState& s, GraphWork& w)
{
    GraphState& g = s.graph;
    GraphData& d = w.data;
    const int spt = w.SeriesPerTest;
    for (int sr = 0; sr < spt && static_cast<size_t>(sr) < w.SeriesMax.size(); ++sr) {
        double& max = w.SeriesMax[static_cast<size_t>(sr)];
        double& min = w.SeriesMin[static_cast<size_t>(sr)];
        const double M = PickDataMultiplier(max, min, w.DataYMax, w.DataYMin, w.OzInTorque == 1);
        if (M == 0) continue;
        double f = M;
        for (int line = 0; line < g.GraphLineCount; ++line) {
            const int k = line * spt + sr + 1;
            if (k > d.setCount() || static_cast<size_t>(k) > g.GraphSetName.size()) continue;
            std::string& name = g.GraphSetName[static_cast<size_t>(k - 1)];
            const long at = InStr(name, " x ");
            const double old = at > 0 ? LabelMultiplier(name) : 1;
            const std::string base = at > 0 ? Left(name, at - 1) : name;
            double total = old * M;
            f = M;
            // The limit holds for the label's total, so the data get just the remaining part: an
            // old 1000 times 100 is cut to 10000, and f becomes 10.
            if (total > kMaxFactor) {
                total = kMaxFactor;
                f = total / old;
            } else if (total < kMinFactor) {
                total = kMinFactor;
                f = total / old;
            }
            // -99 marks a missing value and must stay exactly that, or it would turn into a
            // plotted reading.
            for (int p = 1; p <= d.pointCount(); ++p)
                if (d.Y(k, p) != kNoValue) d.Y(k, p) *= f;
            name = total == 1 ? base : base + " x " + factorText(total);
        }
        max *= f;
        min *= f;
    }
    // Widened after the loop, so that every series is judged against the same axis range.
    for (double v : w.SeriesMax) w.DataYMax = std::max(w.DataYMax, v);
    for (double v : w.SeriesMin) w.DataYMin = std::min(w.DataYMin, v);
}

} // namespace zl
