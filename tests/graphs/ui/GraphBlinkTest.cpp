// Blinking a set on the chart: it ends with every point shown, and a graph
// built again while the set blinks, or the window closing, ends it safely.
#include <gtest/gtest.h>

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
    const double t0 = clock.seconds;
    BlinkSet(chart, data, clock, once, 2);
    EXPECT_NEAR(clock.seconds - t0, 2.4, 1e-9);
    EXPECT_FALSE(once);   // only set 1 counts
    EXPECT_FALSE(anyHidden(2));
}

TEST_F(Blink, AGraphBuiltAgainOrTheWindowClosingEndsIt)
{
    bool once = true;
    int waits = 0;
    // The graph is built again, smaller, during the third wait.
    BlinkSet(chart, data, clock, once, 3, [&] {
        if (++waits == 3) {
            data.resize(1, 5);
            chart.editModel().series.resize(1);
        }
        return false;
    });
    EXPECT_LE(waits, 4);
    // The window closing: the next wait ends the blink.
    data.resize(3, 20);
    chart.editModel().series.resize(3);
    waits = 0;
    BlinkSet(chart, data, clock, once, 1, [&] { return ++waits > 2; });
    EXPECT_LE(waits, 4);
}

} // namespace
} // namespace zl
