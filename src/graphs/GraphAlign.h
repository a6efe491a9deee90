// Time alignment of graph lines and the blinking of a data set, as plain
// values: which sets a line holds, how far a click moves it, the shift it
// keeps, and how many points of a set blink.
#pragma once

namespace zl {

struct GraphState;
struct GraphData;

// Seconds one click moves the aligned line: the step to the left (button 0,
// direction +1) or to the right (button 1, direction -1), ten steps with
// Shift held.
double AlignmentMove(double timeShiftStep, int direction, bool shift);

// Moves line `line` of `lineCount` lines by `d` seconds: the X of points 1
// to n of each of its sets is lowered by d, n being the chart's point count
// less the hidden points at the end of the line's first set; the line's
// shift becomes its first X as loaded less the X of its first point now,
// so shifts add up click by click. Returns the first set moved (0 when
// there is no such line); `sets` gets the number of sets moved.
int ShiftGraphLine(GraphState& g, GraphData& d, int line, int lineCount, double dx, int& sets);

// The line whose legend row of set `set` (from 1) was clicked.
int LineOfSet(int set, int seriesPerTest);

// Points of set `set` that blink: the chart's point count less the hidden
// points at the end of the set, or all of them when that leaves none.
int BlinkPointCount(const GraphData& d, int set);

// One blink is six cycles of hiding and showing, each half 0.2 s.
constexpr int kBlinkCycles = 6;
constexpr double kBlinkHalfCycle = 0.2;

} // namespace zl
