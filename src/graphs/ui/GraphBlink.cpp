#include "graphs/ui/GraphBlink.h"

#include "core/Services.h"
#include "graphs/GraphAlign.h"
#include "graphs/GraphData.h"
#include "graphs/ui/ChartWidget.h"

namespace zl {

namespace {

void ShowOrHide(ChartWidget& chart, GraphData& data, int set, int points, bool hide)
{
    ChartSeries& series = chart.editModel().series[static_cast<size_t>(set - 1)];
    for (int p = 1; p <= points; ++p) {
        data.setHidden(set, p, hide);
        series.setHidden(static_cast<size_t>(p - 1), hide);
    }
    chart.repaint();
}

void Cycles(ChartWidget& chart, GraphData& data, Clock& clock, int set, int cycles)
{
    const int points = BlinkPointCount(data, set);
    if (points < 1 || static_cast<size_t>(set) > chart.model().series.size()) return;
    for (int c = 0; c < cycles; ++c) {
        ShowOrHide(chart, data, set, points, true);
        clock.Delay(kBlinkHalfCycle);
        ShowOrHide(chart, data, set, points, false);
        clock.Delay(kBlinkHalfCycle);
    }
}

} // namespace

void BlinkSet(ChartWidget& chart, GraphData& data, Clock& clock, bool& setOneBlinked, int set)
{
    if (set < 1 || set > data.setCount()) return;
    if (set == 1 && !setOneBlinked) {
        setOneBlinked = true;
        if (data.setCount() >= 2) Cycles(chart, data, clock, data.setCount(), 1);
    }
    Cycles(chart, data, clock, set, kBlinkCycles);
}

} // namespace zl
