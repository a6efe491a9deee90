#include "graphs/ui/GraphBlink.h"

#include <vector>

#include "core/Services.h"
#include "graphs/GraphAlign.h"
#include "graphs/GraphData.h"
#include "graphs/ui/ChartWidget.h"

namespace zl {

namespace {

// Hides or shows points 1 to `points` of the set; false when the chart no
// longer holds them (the graph was built again while the set blinked).
bool ShowOrHide(ChartWidget& chart, GraphData& data, int set, int points, bool hide)
{
    std::vector<ChartSeries>& series = chart.editModel().series;
    if (set > data.setCount() || static_cast<size_t>(set) > series.size() || points > data.pointCount()) return false;
    ChartSeries& shown = series[static_cast<size_t>(set - 1)];
    for (int p = 1; p <= points; ++p) {
        data.setHidden(set, p, hide);
        shown.setHidden(static_cast<size_t>(p - 1), hide);
    }
    chart.repaint();
    return true;
}

// False when the blink was stopped.
bool Cycles(ChartWidget& chart, GraphData& data, Clock& clock, const std::function<bool()>& stop, int set, int cycles)
{
    const int points = BlinkPointCount(data, set);
    for (int c = 0; c < cycles; ++c) {
        for (bool hide : {true, false}) {
            if ((stop && stop()) || !ShowOrHide(chart, data, set, points, hide)) return false;
            clock.Delay(kBlinkHalfCycle, stop);
        }
    }
    return true;
}

} // namespace

void BlinkSet(ChartWidget& chart, GraphData& data, Clock& clock, bool& setOneBlinked, int set,
              const std::function<bool()>& stop)
{
    if (set < 1 || set > data.setCount()) return;
    if (set == 1 && !setOneBlinked) {
        setOneBlinked = true;
        if (data.setCount() >= 2 && !Cycles(chart, data, clock, stop, data.setCount(), 1)) return;
    }
    Cycles(chart, data, clock, stop, set, kBlinkCycles);
}

} // namespace zl
