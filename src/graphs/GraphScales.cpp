/*
 * Turns wanted axis limits into the scales the chart draws. FormatAxes first settles the limits,
 * from the data, from a scroll or zoom of the current view, or from the stored values, then takes
 * Y and X through the same checks into w.y and w.x. ViewOfAxis reads an axis back as limits and
 * step, the starting point for a scroll or zoom, so both axes are read before either is
 * overwritten.
 */
#include "graphs/GraphScales.h"

#include <algorithm>
#include <cmath>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "graphs/GraphWork.h"
#include "graphs/NiceScale.h"

namespace zl {

namespace {

constexpr double kMinimumSpan = 0.045;

struct Limits {
    double max = 0, min = 0;
};

void setAxis(GraphAxis& a, double min, double max, double step)
{
    a.automatic = false;
    a.min = min;
    a.max = max;
    // Rounds to the nearest whole count, at least one: 0 to 10 with step 2 gives 5.
    a.divisions = step > 0 ? std::max(1, static_cast<int>(std::lround((max - min) / step))) : 1;
}

} // namespace

AxisView ViewOfAxis(const GraphAxis& axis, double dataMin, double dataMax)
{
    AxisView v;
    if (axis.automatic) {
        // A minimum above the maximum means no data range, and the default view of 0 to 1 stays.
        if (dataMin <= dataMax) {
            const NiceScale n = PickNiceScale(dataMin, dataMax);
            v.min = n.min;
            v.max = n.max;
            v.step = n.step;
            v.divisions = n.totalDivisions;
        }
    } else {
        v.min = axis.min;
        v.max = axis.max;
        v.divisions = std::max(1, axis.divisions);
        v.step = (v.max - v.min) / v.divisions;
    }
    // Written as a negation so that a NaN limit is caught too. Equal limits of 5 become 5 to 6,
    // which keeps the span and step above zero.
    if (!(v.max > v.min)) {
        v.max = v.min + 1;
        v.divisions = 1;
        v.step = 1;
    }
    return v;
}

void FormatAxes(ProgramState& s, GraphWork& w, Dialogs& dialogs, const std::function<void()>& beep)
{
    GraphState& g = s.graph;
    const AxisView cx = ViewOfAxis(w.x, w.DataXMin, w.DataXMax);
    const AxisView cy = ViewOfAxis(w.y, w.DataYMin, w.DataYMax);
    Limits X{g.AxisXMax, g.AxisXMin}, Y{g.AxisYMax, g.AxisYMin};
    const bool scrollOrZoom = w.ScrollSteps != 0 || w.ZoomSteps != 0;
    const bool scroll = w.ScrollSteps != 0;

    // Full View wins over a pending scroll or zoom and drops its steps. The stored limits in g are
    // left alone here; only a scroll or zoom writes them.
    if (s.startup.AutoScale == 1) {
        w.ScrollSteps = w.ZoomSteps = 0;
        Y = {w.DataYMax, w.DataYMin};
        X = {w.DataXMax, w.DataXMin};
    } else if (scrollOrZoom) {
        X = {cx.max, cx.min};
        Y = {cy.max, cy.min};
        const bool onX = w.ScrollZoomAxis == 0;
        Limits& L = onX ? X : Y;
        const double step = onX ? cx.step : cy.step;
        if (w.ScrollSteps != 0) {
            L.max += w.ScrollSteps * step;
            L.min += w.ScrollSteps * step;
        } else {
            const Limits old = L;
            // Each end moves by ZoomSteps steps, then the range shifts by whole steps towards the
            // cursor. With 0 to 10, step 2 and -1 zoom steps, the range is 2 to 8; a cursor at 7
            // gives a shift of -2 and so 4 to 10.
            auto zoom = [&](double st) {
                L = old;
                L.max += w.ZoomSteps * st;
                L.min -= w.ZoomSteps * st;
                if (onX && w.RestoreCursor == 1 && st != 0) {
                    const double c = (L.max + L.min) / 2 - w.RestoreCursorX;
                    const double shift = st * Int(0.5 + c / st);
                    L.max -= shift;
                    L.min -= shift;
                }
            };
            zoom(step);
            // Zooming in too far, even until the ends cross, is redone from the old limits with
            // half steps: -3 steps on 0 to 10 would give 6 to 4, and half steps give 3 to 7.
            if (L.max - L.min < 0.2 * (old.max - old.min)) zoom(step / 2);
        }
        g.AxisXMax = X.max;
        g.AxisXMin = X.min;
        g.AxisYMax = Y.max;
        g.AxisYMin = Y.min;
    }

    // Y, then X.
    for (int axis = 1; axis >= 0; --axis) {
        const bool isX = axis == 0;
        Limits L = isX ? X : Y;
        GraphAxis& a = isX ? w.x : w.y;
        const AxisView& current = isX ? cx : cy;
        const double dataMax = isX ? w.DataXMax : w.DataYMax;
        const double dataMin = isX ? w.DataXMin : w.DataYMin;
        const double dataRange = dataMax - dataMin;
        // Equal limits stand for none set, and the data range takes their place.
        if (L.max - L.min == 0) L = {dataMax, dataMin};
        if (dataRange != 0 && L.max - L.min <= kMinimumSpan * dataRange) {
            if (g.ManualScalesApplied == 1) {
                const std::string letter = isX ? "X" : "Y";
                dialogs.message("Your " + letter +
                                " axis settings for this graph scales are too small for this data.  The graph will be "
                                "displayed with the full " +
                                letter + " axis scales.");
            }
            continue;
        }
        double mx = L.max, mn = L.min;
        if (!scroll) {
            int divisions = 0;
            double axisMax = 0, axisMin = 0;
            PickNiceScale(mx, mn, 0, divisions, axisMax, axisMin, isX ? 1 : 0);
            // Across zero, the divisions count only the larger side. For -2 to 10 with 5 divisions
            // the step is 10 / 5 = 2, from which setAxis gets 6 divisions for the whole axis.
            const bool straddles = axisMin < 0 && axisMax > 0;
            const double counted = straddles ? std::max(std::abs(axisMax), std::abs(axisMin)) : axisMax - axisMin;
            const double step = divisions > 0 ? counted / divisions : axisMax - axisMin;
            setAxis(a, axisMin, axisMax, step);
        } else {
            const double step = current.step;
            const bool scrolledAxis = (w.ScrollZoomAxis == 0) == isX;
            // If the scrolled range has zero inside and its larger part above, such as -2 to 8,
            // the same steps are taken back. Scrolled limits skip PickNiceScale, so the view moves
            // by exact divisions.
            if (mx > 0 && mn < 0 && std::abs(mx) > std::abs(mn) && scrolledAxis) {
                mx -= w.ScrollSteps * step;
                mn -= w.ScrollSteps * step;
                if (beep) beep();
            }
            setAxis(a, mn, mx, step);
        }
        a.labelFormat = AxisLabelFormat(mx - mn, isX);
        (isX ? w.XLabelFormat : w.YLabelFormat) = a.labelFormat;
    }
    if (!w.y.automatic && w.y.max == w.y.min) {
        w.y.max = w.DataYMax;
        w.y.min = w.DataYMin;
    }
    if (!w.x.automatic && w.x.max == w.x.min) {
        w.x.max = w.DataXMax;
        w.x.min = w.DataXMin;
    }
}

} // namespace zl
