// The axis scales of the graph window's chart (FormatGraph's limit rules):
// Full View from the data ranges, a scroll or zoom of whole divisions, or
// the stored limits of a zoom box or typed scales; each then rounded by
// PickNiceScale, refused when narrower than 4.5 % of the data, and given
// its label format.
#pragma once

#include <functional>
#include <string>

namespace zl {

struct ProgramState;
struct GraphWork;
struct GraphAxis;
class Dialogs;

// The limits, step and divisions of an axis as the chart draws it.
struct AxisView {
    double min = 0, max = 1, step = 1;
    int divisions = 1;
};
AxisView ViewOfAxis(const GraphAxis& axis, double dataMin, double dataMax);

// Sets w.x and w.y (and XLabelFormat, YLabelFormat) for the next drawing.
// `beep` sounds when a scroll past zero is undone.
void FormatAxes(ProgramState& s, GraphWork& w, Dialogs& dialogs, const std::function<void()>& beep);

} // namespace zl
