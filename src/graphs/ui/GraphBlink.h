// Blinking a data set on the chart, to find it among the others: its
// points are hidden and shown again six times, 0.2 s each way, the chart
// redrawn every time.
#pragma once

#include <functional>

namespace zl {

class ChartWidget;
class Clock;
struct GraphData;

// Blinks set `set` (from 1). `setOneBlinked` is the window's one-time
// state: the first time set 1 blinks after the window loaded, on a chart
// of two or more sets, the last set goes through one cycle first. The
// waits run the event loop through the clock and end early when the clock
// passes midnight. `stop` ends the blink early (the window closing); a
// graph built again meanwhile ends it too. The caller formats the chart
// afterwards.
void BlinkSet(ChartWidget& chart, GraphData& data, Clock& clock, bool& setOneBlinked, int set,
              const std::function<bool()>& stop = {});

} // namespace zl
