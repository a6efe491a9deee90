// The Current Readings window's rules: places of captions and values,
// colour warnings, gauge scales, needles, bars, the trace recorder's panes
// and the input dialogs' checks.
#include <gtest/gtest.h>

#include <cmath>

#include "comms/LiveDisplay.h"
#include "comms/ReadingsDisplay.h"

namespace zl {
namespace {

TEST(ReadingsPlaces, CaptionAndValueLabelsByViewAndFamily)
{
    struct Case {
        ReadingsView view;
        int ch;
        std::optional<int> caption, value;
    };
    const ReadingsView v1{false, 0, 0, false};
    const ReadingsView rpm0{true, 0, 0, false}, analog0{true, 0, 0, true};
    const ReadingsView usbRpm{true, 3, 0, false}, usbAnalog{true, 3, 0, true};
    const ReadingsView weather{true, 1, 0, false};
    const Case cases[] = {
        {v1, 2, 5, 1},
        {rpm0, 2, 29, 9},          // frequency channels: caption 28 + ch - 1, value ch + 7
        {rpm0, 5, 32, 12},
        {rpm0, 6, std::nullopt, std::nullopt},   // analog channels are not in the RPM view
        {rpm0, 22, 33, 13},        // after the RPM section: caption 12 + ch - 1, value ch - 9
        {rpm0, 29, 40, 20},
        {analog0, 6, 28, 8},       // analog section: caption 23 + ch - 1, value ch + 2
        {analog0, 21, 43, 23},
        {analog0, 22, std::nullopt, std::nullopt},
        {usbRpm, 3, 30, 10},
        {usbRpm, 18, 32, 12},      // value ch - 6
        {usbAnalog, 4, 28, 8},     // value ch + 4
        {usbAnalog, 17, 41, 21},
        {weather, 13, 40, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptionLabel(c.view, c.ch), c.caption) << "family " << c.view.family << " ch " << c.ch;
        EXPECT_EQ(ValueLabel(c.view, c.ch), c.value) << "family " << c.view.family << " ch " << c.ch;
    }
    // The engine RPM caption.
    EXPECT_EQ(EngineRpmCaptionLabel(v1), 4);
    EXPECT_EQ(EngineRpmCaptionLabel(rpm0), 28);
    EXPECT_EQ(EngineRpmCaptionLabel(analog0), std::nullopt);
    EXPECT_EQ(EngineRpmCaptionLabel(ReadingsView{true, 3, 1, true}), 32);
}

TEST(ReadingsPlaces, UnusedChannelsMarkOnlyTheirOwnCaption)
{
    const ReadingsView rpm0{true, 0, 0, false}, analog0{true, 0, 0, true};
    EXPECT_EQ(UnusedCaptionLabel(rpm0, 3), 30);
    EXPECT_EQ(UnusedCaptionLabel(rpm0, 29), 40);
    EXPECT_EQ(UnusedCaptionLabel(rpm0, 30), std::nullopt);      // above 29
    EXPECT_EQ(UnusedCaptionLabel(analog0, 6), 28);
    // Channel 29 has no caption in the analog view: it must not mark
    // channel 6's caption (28 + 1 - 1) "n/a".
    EXPECT_EQ(UnusedCaptionLabel(analog0, 29), std::nullopt);
    EXPECT_EQ(UnusedCaptionLabel(ReadingsView{false, 0, 0, false}, 3), std::nullopt);   // 6 is below 28
}

TEST(ReadingsWarnings, LevelsAndTheirDirections)
{
    struct Case {
        double value, low, high;
        int color;
    };
    const Case cases[] = {
        {40, -50, 0, kColorYellow},      // below the magnitude of a negative level
        {60, -50, 0, -1},
        {120, 50, 100, kColorLightRed},  // both warn: the high one wins
        {70, 50, 100, kColorYellow},
        {30, 50, 100, -1},
        {5, 0, -10, kColorLightRed},
        {5, 0, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(WarningColor(c.value, c.low, c.high), c.color) << c.value;
    EXPECT_FALSE(WarningsSet(0, 0));
    EXPECT_TRUE(WarningsSet(0, -3));
}

TEST(ReadingsGauges, DialScalesAndLabels)
{
    double low = 0, high = 0;
    GaugeScale g = MakeGaugeScale(0, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 6000);
    const std::array<std::string, 8> expected = {"3000", "2000", "1000", "000", "", "6000", "5000", "4000"};
    EXPECT_EQ(g.labels, expected);

    low = 0;
    high = 5;
    g = MakeGaugeScale(1, low, high);
    EXPECT_NEAR(g.step, 0.8333, 1e-4);
    EXPECT_EQ(g.format, "#.000");
    EXPECT_EQ(g.labels[3], ".000");
    EXPECT_EQ(g.labels[5], "5.000");

    low = 10;
    high = 70;
    g = MakeGaugeScale(0, low, high);
    EXPECT_EQ(g.step, 10);
    EXPECT_EQ(g.format, "#00.0");
    EXPECT_EQ(g.labels[0], "40.0");

    // Bars and traces: 1 / range and the top.
    low = 100;
    high = 50;
    g = MakeGaugeScale(2, low, high);
    EXPECT_EQ(high, 6000);
    EXPECT_DOUBLE_EQ(g.scale, 1.0 / 6000);
    EXPECT_EQ(g.zero, 6000);
}

TEST(ReadingsGauges, NeedlePointsAcrossTheScaleAndHoldsAtItsEnds)
{
    double low = 0, high = 6000;
    const GaugeScale g = MakeGaugeScale(0, low, high);
    const double r = 0.8 / std::sqrt(2.0);
    struct Case {
        double value, x, y;
    };
    const Case cases[] = {
        {0, -r, r},        // 7:30
        {-500, -r, r},     // held at the bottom
        {3000, 0, -0.8},   // straight up
        {6000, r, r},      // 4:30
        {9000, r, r},      // held at the top
    };
    for (const Case& c : cases) {
        const NeedleEnd e = DialNeedle(g, c.value);
        EXPECT_NEAR(e.x, c.x, 1e-3) << c.value;
        EXPECT_NEAR(e.y, c.y, 1e-3) << c.value;
    }
}

TEST(ReadingsGauges, BarFraction)
{
    double low = 20, high = 120;
    const GaugeScale g = MakeGaugeScale(2, low, high);
    EXPECT_EQ(BarFraction(g, 10), 0);
    EXPECT_EQ(BarFraction(g, 20), 0);
    EXPECT_DOUBLE_EQ(BarFraction(g, 45), 0.25);
    EXPECT_EQ(BarFraction(g, 500), 1);
}

TEST(ReadingsGauges, ExhaustScale)
{
    ExhaustScale e = MakeExhaustScale(500, 1500);
    EXPECT_EQ(e.step, 200);
    EXPECT_EQ(e.labels[0], "700");
    EXPECT_EQ(e.labels[4], "1500");
    e = MakeExhaustScale(500, 550);   // a top under bottom + 100 draws up to 1500
    EXPECT_EQ(e.top, 1500);
}

TEST(ReadingsTrace, PanesSwitchAndReorderOnceWrapped)
{
    TraceRecorder t;
    t.start(15, 100);
    int run = 1;
    auto p = t.plot(0, 0.5, 100, run);
    ASSERT_TRUE(p.stroke);
    EXPECT_TRUE(p.stroke->dot);
    p = t.plot(0, 0.6, 105, run);
    EXPECT_FALSE(p.stroke->dot);
    EXPECT_EQ(p.stroke->x0, 0);
    EXPECT_EQ(p.stroke->x1, 5);
    EXPECT_FALSE(p.switched);
    p = t.plot(0, 0.6, 115.1, run);   // 15.1 s: the next pane
    EXPECT_TRUE(p.switched);
    EXPECT_EQ(t.currentPane(), 1);
    // The other trace skips its point in this pass, then starts afresh.
    EXPECT_FALSE(t.plot(1, 0.2, 115.1, run).stroke);
    t.endPass();
    p = t.plot(1, 0.2, 116, run);
    EXPECT_TRUE(p.stroke->dot);
    EXPECT_EQ(p.stroke->pane, 1);
    EXPECT_FALSE(t.wrapped());
    EXPECT_EQ(t.place(1), 1);
    t.plot(0, 0.1, 130.2, run);        // pane 2
    t.endPass();
    p = t.plot(0, 0.1, 145.3, run);    // back to pane 0: wrapped, reordered
    EXPECT_TRUE(p.switched);
    EXPECT_TRUE(t.wrapped());
    EXPECT_EQ(t.currentPane(), 0);
    EXPECT_EQ(t.place(0), 2);
    EXPECT_EQ(t.place(2), 1);
    EXPECT_EQ(t.place(1), 0);
    EXPECT_EQ(t.leftPane(), 1);
}

TEST(ReadingsTrace, HaltKeepsXAndContinueResumesWithoutGap)
{
    TraceRecorder t;
    t.start(60, 0);
    int run = 1;
    t.plot(0, 0.5, 4, run);
    run = 0;
    auto p = t.plot(0, 0.7, 9, run);
    EXPECT_EQ(p.stroke->x1, 4);
    p = t.plot(0, 0.8, 20, run);
    EXPECT_EQ(p.stroke->x1, 4);
    run = 2;
    p = t.plot(0, 0.8, 30, run);
    EXPECT_EQ(run, 1);
    EXPECT_EQ(p.stroke->x0, 4);
    EXPECT_EQ(p.stroke->x1, 4);
    p = t.plot(0, 0.8, 31, run);
    EXPECT_EQ(p.stroke->x1, 5);
}

TEST(ReadingsDialogs, AnswersInAndOutOfRange)
{
    EXPECT_EQ(UpdateRateAnswer("0"), std::nullopt);
    EXPECT_EQ(UpdateRateAnswer("11"), std::nullopt);
    EXPECT_EQ(UpdateRateAnswer("abc"), std::nullopt);
    EXPECT_EQ(UpdateRateAnswer("7.6"), 8);
    EXPECT_EQ(TraceSpeedAnswer("20"), 5);
    EXPECT_EQ(TraceSpeedAnswer("23"), 10);
    EXPECT_EQ(TraceSpeedAnswer("1500"), 500);
    EXPECT_EQ(TraceSpeedAnswer("14"), std::nullopt);
    EXPECT_EQ(TraceSpeedAnswer("1501"), std::nullopt);
    EXPECT_EQ(ExhaustBottomAnswer("-5"), std::nullopt);
    EXPECT_EQ(ExhaustBottomAnswer("1500"), 1500);
    EXPECT_EQ(ExhaustTopAnswer("299"), std::nullopt);
    EXPECT_EQ(ExhaustTopAnswer("2500"), 2500);
}

} // namespace
} // namespace zl
