// Blinking a data set on the chart, to find it among the others: its
// points are hidden and shown again six times, 0.2 s each way, the chart
// redrawn every time.
#pragma once

#include <functional>

namespace zl {

class ChartWidget;
class Clock;
class StepGate;
struct GraphData;

// Blinks set `set` (from 1). `setOneBlinked` is the window's one-time
// state: the first time set 1 blinks after the window loaded, on a chart
// of two or more sets, the last set goes through one cycle first. The
// blink goes on from the clock's timers, each half cycle a command of the
// chart's window when no other command runs; the call returns at once.
// The chart gone (its window closed) or a graph built again meanwhile ends
// it; else `done` runs after the last half cycle (the caller formats the
// chart there).
void BlinkSet(ChartWidget& chart, GraphData& data, Clock& clock, StepGate& gate, bool& setOneBlinked, int set,
              std::function<void()> done = {});

} // namespace zl
