// Blinking a set on the chart: it ends with every point shown, it goes on
// from timers between commands, and a graph built again while the set
// blinks, or the window closing, ends it safely.
#include <gtest/gtest.h>

#include <memory>

#include "core/StepGate.h"
#include "graphs/GraphData.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/GraphBlink.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

struct Blink : ::testing::Test {
    ChartWidget chart;
    GraphData data;
    test::FakeClock clock;
    StepGate gate;

    void SetUp() override
    {
        data.resize(3, 20);
        ChartModel m;
        m.series.resize(3);
        for (ChartSeries& s : m.series) {
            s.x.assign(20, 1.0);
            s.y.assign(20, 1.0);
            s.hidden.assign(20, 0);
        }
        chart.setModel(m);
    }
    bool anyHidden(int set) const
    {
        for (int p = 1; p <= data.pointCount(); ++p)
            if (data.hidden(set, p) || chart.model().series[static_cast<size_t>(set - 1)].isHidden(p - 1)) return true;
        return false;
    }
};

TEST_F(Blink, EndsWithTheSetShown)
{
    bool once = false;
    int done = 0;
    const double t0 = clock.seconds;
    BlinkSet(chart, data, clock, gate, once, 2, [&] { ++done; });
    EXPECT_NEAR(clock.seconds - t0, 2.4, 1e-9);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(once);   // only set 1 counts
    EXPECT_FALSE(anyHidden(2));
}

TEST_F(Blink, GoesOnFromTimersAndEndsWhenTheGraphIsBuiltAgainOrTheChartHasGone)
{
    bool once = true;
    int done = 0;
    clock.holdLater = true;
    BlinkSet(chart, data, clock, gate, once, 3, [&] { ++done; });
    // The call returned with the set hidden; the rest waits for the timers.
    EXPECT_TRUE(anyHidden(3));
    ASSERT_EQ(clock.later.size(), 1u);
    clock.runLater();
    EXPECT_FALSE(anyHidden(3));
    // The graph is built again, smaller: the next half cycle ends it.
    data.resize(1, 5);
    chart.editModel().series.resize(1);
    clock.runLater();
    EXPECT_TRUE(clock.later.empty());
    EXPECT_EQ(done, 0);

    // A half cycle that comes while a command runs waits for it.
    data.resize(3, 20);
    chart.editModel().series.resize(3);
    for (ChartSeries& s : chart.editModel().series) s.hidden.assign(20, 0);
    BlinkSet(chart, data, clock, gate, once, 1);
    {
        StepGate::Command command(gate, "a click", nullptr);
        clock.runLater();
        EXPECT_TRUE(anyHidden(1));
    }
    EXPECT_FALSE(anyHidden(1));
    while (!clock.later.empty()) clock.runLater();
    EXPECT_FALSE(anyHidden(1));

    // The chart gone (its window closed): nothing more runs.
    auto gone = std::make_unique<ChartWidget>();
    gone->setModel(chart.model());
    BlinkSet(*gone, data, clock, gate, once, 2, [&] { ++done; });
    gone.reset();
    clock.runLater();
    EXPECT_TRUE(clock.later.empty());
    EXPECT_EQ(done, 0);
}

} // namespace
} // namespace zl
