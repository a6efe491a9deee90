/*
 * Shifts a graph line in time by changing the X values of its sets in place, and finds the line a
 * set belongs to. Sets are numbered from 1 and lie line after line, the same number for each line.
 * Hidden points at the end of a line's first set are not moved.
 */
#include "graphs/GraphAlign.h"

#include <algorithm>

#include "core/VbText.h"
#include "core/state/GraphState.h"
#include "graphs/GraphData.h"

namespace zl {

namespace {

// The chart's point count less the hidden points at the end of `set`.
int ShownPointCount(const GraphData& d, int set)
{
    int n = d.pointCount();
    while (n > 0 && d.hidden(set, n)) --n;
    return n;
}

} // namespace

double AlignmentMove(double timeShiftStep, int direction, bool shift)
{
    return direction * timeShiftStep * (shift ? 10 : 1);
}

int ShiftGraphLine(GraphState& g, GraphData& d, int line, int lineCount, double dx, int& sets)
{
    sets = 0;
    if (lineCount <= 0 || line < 0 || line >= lineCount) return 0;
    const int m = CInt(static_cast<double>(d.setCount()) / lineCount);
    const int first = line * m + 1;
    if (m <= 0 || first + m - 1 > d.setCount() || d.pointCount() < 1) return 0;
    const int n = ShownPointCount(d, first);
    for (int k = first; k < first + m; ++k)
        for (int p = 1; p <= n; ++p) d.X(k, p) -= dx;
    const size_t li = static_cast<size_t>(line);
    if (g.LineTimeShift.size() <= li) g.LineTimeShift.resize(li + 1, 0.0);
    if (g.LineFirstX.size() <= li) g.LineFirstX.resize(li + 1, 0.0);
    g.LineTimeShift[li] = g.LineFirstX[li] - d.X(first, 1);
    sets = m;
    return first;
}

int LineOfSet(int set, int seriesPerTest)
{
    return CInt(Int(static_cast<double>(set) / std::max(1, seriesPerTest) - 0.01));
}

int BlinkPointCount(const GraphData& d, int set)
{
    if (set < 1 || set > d.setCount()) return 0;
    const int n = ShownPointCount(d, set);
    return n > 0 ? n : d.pointCount();
}

} // namespace zl
