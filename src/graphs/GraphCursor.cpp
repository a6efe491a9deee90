/*
 * Turns GraphWork's data points into cursor positions, reading texts and statistics, keeping no
 * state of its own. ShowCursorReadings fills CursorPoint and CursorReading for the active cursor
 * alone; FindCursorMove and DualCursorStats start from CursorPoint, so both cursors need their
 * readings taken before the statistics. DrawLegend sets DualCursorStat back to 0 once it has shown
 * a statistic, so DualCursorStats has to run before it.
 */
#include "graphs/GraphCursor.h"

#include <cmath>

#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/DataMultipliers.h"
#include "graphs/GraphScales.h"
#include "graphs/GraphWork.h"

namespace zl {

namespace {

// Compared exactly, so a real Y of -99 counts as no value too.
constexpr double kNoCursorValue = -99;
// DrawLegend tests for this exact text to leave a row's reading blank, so the two must stay the
// same.
constexpr const char* kNoReading = "@";

// A larger divisor leaves smaller numbers, which need more decimals. With m = 1000 and "####0",
// row 0 and column 2 give "#####.000", so 4500 shows as 4.500. A yFormat not named here takes the
// last column.
std::string tableFormat(double m, const std::string& yFormat)
{
    const int col = yFormat == ".00000" ? 0 : yFormat == ".000" ? 1 : yFormat == "####0" ? 2 : 3;
    static const char* const rows[4][4] = {
        {".000000000", ".0000000", "#####.000", ".00000"},
        {".0000000", ".00000", "#####.00", ".000"},
        {".000", "#####.0", "#####.0", "####0"},
        {"#####.0", "####0", "####00000", "####000"},
    };
    const int row = m > 100 ? 0 : m > 1 ? 1 : m > 0.001 ? 2 : 3;
    return rows[row][col];
}

const std::string& setLabel(const ProgramState& s, int set)
{
    static const std::string none;
    // Set 0 wraps to a huge index, so one test covers both ends.
    const size_t i = static_cast<size_t>(set - 1);
    return i < s.graph.GraphSetName.size() ? s.graph.GraphSetName[i] : none;
}

} // namespace

ReadingFormat ReadingFormatFor(const ProgramState& s, const GraphWork& w, const std::string& label, bool statistic)
{
    const std::string yFormat = w.YLabelFormat.empty() ? w.y.labelFormat : w.YLabelFormat;
    const bool tqHp = InStr(label, s.prefs.TorqueUnit) > 0 || InStr(label, s.prefs.PowerUnit) > 0;
    const double m = LabelMultiplier(label);
    ReadingFormat r;
    // 0 stands for a label without a factor; returning here keeps the divisor at 1, so callers do
    // not divide by 0.
    if (m == 0) {
        r.format = tqHp ? s.prefs.TqHpFormat : yFormat;
        return r;
    }
    r.multiplier = m;
    r.format = tableFormat(m, yFormat);
    // Later lines win: torque and power override the table, and BSFC or gear ratio overrides both,
    // except for statistics.
    if (tqHp) r.format = s.prefs.TqHpFormat;
    if (!statistic && (InStr(label, "BSFC") > 0 || InStr(UCase(label), "GEAR RATIO") > 0)) r.format = "##.000";
    return r;
}

// Sets are tried in order, so a match in set 1 wins even where set 2 has a point nearer the edge.
// Points exactly on a limit are passed over, and x and point keep their values when nothing is
// found.
bool FindCursorStart(const GraphWork& w, int cursor, double& x, int& point, double clearance)
{
    const GraphData& d = w.data;
    const AxisView vx = ViewOfAxis(w.x, w.DataXMin, w.DataXMax);
    const AxisView vy = ViewOfAxis(w.y, w.DataYMin, w.DataYMax);
    const int n = d.pointCount();
    auto find = [&](double left, double right) {
        for (int k = 1; k <= d.setCount(); ++k) {
            for (int i = 1; i <= n; ++i) {
                const int p = cursor == 0 ? i : n + 1 - i;
                const double X = d.X(k, p), Y = d.Y(k, p);
                if (X > left && X < right && Y > vy.min && Y < vy.max) {
                    x = X;
                    point = p;
                    return true;
                }
            }
        }
        return false;
    };
    const double clear = std::max(0.0, clearance);
    // Only the edge this cursor starts from is moved in; if that leaves no point, the full width
    // is searched.
    if (clear > 0 && find(cursor == 0 ? vx.min + clear : vx.min, cursor == 0 ? vx.max : vx.max - clear)) return true;
    return find(vx.min, vx.max);
}

void ShowCursorReadings(ProgramState& s, GraphWork& w, int& p)
{
    const GraphData& d = w.data;
    const int n = d.pointCount();
    const int c = w.ActiveCursor;
    if (static_cast<int>(w.CursorReading.size()) < d.setCount() + 1) w.sizeSetTables();
    if (n < 1) return;
    p = std::clamp(p, 1, n);
    const double cx = w.CursorX[static_cast<size_t>(c)];
    // p is shared by the sets: stepping back over hidden points in one set also moves the start
    // for the next.
    for (int k = 1; k <= d.setCount(); ++k) {
        while (p > 1 && d.hidden(k, p)) --p;
        auto& point = w.CursorPoint[static_cast<size_t>(k)][static_cast<size_t>(c)];
        std::string& reading = w.CursorReading[static_cast<size_t>(k)][static_cast<size_t>(c)];
        bool have = false;
        double value = 0;
        auto exact = [&](int q) {
            point = q;
            value = d.Y(k, q);
            have = value != kNoCursorValue;
        };
        auto between = [&](int a, int b) {
            // The nearer point becomes the cursor point, the right one on a tie, even when a
            // missing value then prevents a reading.
            point = std::abs(cx - d.X(k, a)) < std::abs(cx - d.X(k, b)) ? a : b;
            const double ya = d.Y(k, a), yb = d.Y(k, b);
            if (ya == kNoCursorValue || yb == kNoCursorValue) return;
            // Points (10, 100) and (20, 200) with cx = 14 give 100 + 100 * 4 / 10 = 140.
            value = ya + (yb - ya) * (cx - d.X(k, a)) / (d.X(k, b) - d.X(k, a));
            have = true;
        };
        if (d.X(k, p) == cx) {
            exact(p);
        } else if (d.X(k, p) > cx) {
            int q = p - 1;
            while (q >= 1 && (d.hidden(k, q) || d.X(k, q) > cx)) --q;
            if (q >= 1) {
                if (d.X(k, q) == cx) exact(q);
                else between(q, q + 1);
            }
        } else {
            // Going right, a hidden point ends the walk and the set shows "@"; going left, hidden
            // points are stepped over.
            int q = p + 1;
            while (q <= n && !d.hidden(k, q) && d.X(k, q) < cx) ++q;
            if (q <= n && !d.hidden(k, q)) {
                if (d.X(k, q) == cx) exact(q);
                else between(q - 1, q);
            }
        }
        if (!have) {
            reading = kNoReading;
            continue;
        }
        const ReadingFormat f = ReadingFormatFor(s, w, setLabel(s, k), false);
        reading = "   " + Format(value / f.multiplier, f.format);
    }
}

void DualCursorStats(ProgramState& s, GraphWork& w)
{
    const GraphData& d = w.data;
    const int n = d.pointCount();
    const int stat = s.graph.DualCursorStat;
    if (stat == 0) return;
    if (static_cast<int>(w.CursorStatText.size()) < d.setCount() + 1) w.sizeSetTables();
    // The walk runs left to right, so it starts at the cursor with the smaller X: CursorX of 50
    // and 20 gives start = 1 and endX = 50.
    const int start = w.CursorX[0] >= w.CursorX[1] ? 1 : 0;
    const double endX = w.CursorX[static_cast<size_t>(1 - start)];
    for (int set = 1; set <= d.setCount(); ++set) {
        const ReadingFormat f = ReadingFormatFor(s, w, setLabel(s, set), true);
        double sum = 0, largest = -1000000, smallest = 1000000;
        int count = 0;
        int k = w.CursorPoint[static_cast<size_t>(set)][static_cast<size_t>(start)];
        k = std::max(k, 1);
        for (; k <= n; ++k) {
            if (k == n || d.X(set, k) > endX) break;
            if (d.hidden(set, k) || d.Y(set, k) == kNoCursorValue) continue;
            const double y = d.Y(set, k);
            sum += y;
            largest = std::max(largest, y);
            smallest = std::min(smallest, y);
            ++count;
        }
        if (count == 0) continue;   // an empty stretch leaves the text as it was
        const double value = stat == 1 ? sum / count : stat == 2 ? largest : smallest;
        w.CursorStatText[static_cast<size_t>(set)] = Format(value / f.multiplier, f.format);
    }
}

bool FindCursorMove(const GraphWork& w, int direction, int skip, double xMin, double xMax, double target,
                    CursorMove& found)
{
    const GraphData& d = w.data;
    const int n = d.pointCount();
    const int c = w.ActiveCursor;
    double best = 10000;
    bool any = false;
    const bool putBack = skip == 0;
    for (int k = 1; k <= d.setCount(); ++k) {
        const int cp = static_cast<size_t>(k) < w.CursorPoint.size() ? w.CursorPoint[static_cast<size_t>(k)][static_cast<size_t>(c)] : 1;
        // The scan starts behind the cursor point, because that nearest point may already lie past
        // the cursor: point 10, skip 1 and direction +1 start at 9. The side test then drops
        // points not beyond target. max(n, 1) keeps the clamp bounds in order when there are no
        // points.
        const int from = std::clamp(cp - skip * direction, 1, std::max(n, 1));
        for (int p = from; p >= 1 && p <= n; p += direction) {
            const double X = d.X(k, p);
            const bool side = putBack || (direction > 0 ? X > target : X < target);
            if (X >= xMin && X <= xMax && !d.hidden(k, p) && side && std::abs(X - target) < best) {
                best = std::abs(X - target);
                found = {X, p};
                any = true;
            }
            if (putBack) break;
        }
    }
    return any;
}

} // namespace zl
