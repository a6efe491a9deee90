/*
 * Blinks a data set by hiding and showing its points in timed steps. BlinkSet queues all the half
 * cycles, then Next carries out one and has the clock call it again through CommandWhenFree. The
 * shared Blink lives on in the pending callback. If the chart is gone or no longer holds the
 * points, the run stops without calling done.
 */
#include "graphs/ui/GraphBlink.h"

#include <memory>
#include <vector>

#include <QPointer>

#include "core/Services.h"
#include "core/StepGate.h"
#include "graphs/GraphAlign.h"
#include "graphs/GraphData.h"
#include "graphs/ui/ChartWidget.h"
#include "platform/CommandWatch.h"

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
        // Data and chart model are changed together so that they agree.
        data.setHidden(set, p, hide);
        shown.setHidden(static_cast<size_t>(p - 1), hide);
    }
    // Paints a visible chart at once, before the wait for the next half begins.
    chart.repaint();
    return true;
}

struct HalfCycle {
    int set;
    int points;
    bool hide;
};

// The chart pointer turns null when the widget is deleted; data, clock and gate are plain
// references and must outlive the run.
struct Blink {
    QPointer<ChartWidget> chart;
    GraphData& data;
    Clock& clock;
    StepGate& gate;
    std::vector<HalfCycle> halves;
    size_t next = 0;
    std::function<void()> done;
};

void AddCycles(Blink& b, int set, int cycles)
{
    const int points = BlinkPointCount(b.data, set);
    // Each cycle hides, then shows, so a completed run leaves the points visible.
    for (int c = 0; c < cycles; ++c)
        for (bool hide : {true, false}) b.halves.push_back({set, points, hide});
}

void Next(const std::shared_ptr<Blink>& b)
{
    if (!b->chart) return;
    if (b->next == b->halves.size()) {
        if (b->done) b->done();
        return;
    }
    const HalfCycle h = b->halves[b->next++];
    if (!ShowOrHide(*b->chart, b->data, h.set, h.points, h.hide)) return;
    b->clock.after(kBlinkHalfCycle, [b] {
        if (b->chart) CommandWhenFree(b->gate, b->chart->window(), "chart blink", [b] { Next(b); });
    });
}

} // namespace

void BlinkSet(ChartWidget& chart, GraphData& data, Clock& clock, StepGate& gate, bool& setOneBlinked, int set,
              std::function<void()> done)
{
    if (set < 1 || set > data.setCount()) return;
    auto b = std::make_shared<Blink>(Blink{&chart, data, clock, gate, {}, 0, std::move(done)});
    // The first blink of set 1 is preceded by one cycle of the last set: with three sets, set 3
    // blinks once, then set 1.
    if (set == 1 && !setOneBlinked) {
        setOneBlinked = true;
        if (data.setCount() >= 2) AddCycles(*b, data.setCount(), 1);
    }
    AddCycles(*b, set, kBlinkCycles);
    Next(b);
}

} // namespace zl
