// Time alignment and section-keep arithmetic without a window: the shift a
// line keeps over clicks, the points a blink hides, the seconds an outline
// stands for, the keep checks and the question's wording.
#include <gtest/gtest.h>

#include "core/state/GraphState.h"
#include "graphs/GraphAlign.h"
#include "graphs/GraphData.h"
#include "graphs/SectionKeep.h"

using namespace zl;

namespace {

// `lines` lines of `spt` sets, `points` points each, X from `x0` by 0.01.
GraphData Lines(int lines, int spt, int points, double x0)
{
    GraphData d;
    d.resize(lines * spt, points);
    for (int k = 1; k <= d.setCount(); ++k)
        for (int p = 1; p <= points; ++p) d.X(k, p) = x0 + 0.01 * (p - 1);
    return d;
}

TEST(GraphAlignment, ClicksAddUpInTheLineShift)
{
    struct Case {
        const char* what;
        double step;
        std::vector<std::pair<int, bool>> clicks;   // direction, Shift held
        double shift;
    } cases[] = {
        {"two left clicks at .1 s", 0.1, {{1, false}, {1, false}}, 0.2},
        {"right with Shift at .01 s", 0.01, {{-1, true}}, -0.1},
        {"left then right at 1 s", 1, {{1, false}, {-1, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphState g;
        g.LineFirstX = {0.01, 0.01};
        GraphData d = Lines(2, 2, 50, 0.01);
        for (auto [dir, shift] : c.clicks) {
            int sets = 0;
            EXPECT_EQ(ShiftGraphLine(g, d, 0, 2, AlignmentMove(c.step, dir, shift), sets), 1);
            EXPECT_EQ(sets, 2);
        }
        EXPECT_NEAR(g.LineTimeShift[0], c.shift, 1e-9);
        EXPECT_NEAR(d.X(1, 1), 0.01 - c.shift, 1e-9);
        EXPECT_NEAR(d.X(2, 50), 0.5 - c.shift, 1e-9);   // every set of the line
        EXPECT_NEAR(d.X(3, 1), 0.01, 1e-12);           // the other line stays
    }
}

TEST(GraphAlignment, KeepsShiftsBeyondTheTenthLineAndLeavesHiddenTailsAlone)
{
    GraphState g;
    g.LineFirstX.assign(12, 0.0);
    GraphData d = Lines(12, 1, 20, 0);
    d.setHidden(12, 20, true);   // a short line padded at its end
    d.setHidden(12, 19, true);
    int sets = 0;
    EXPECT_EQ(ShiftGraphLine(g, d, 11, 12, 0.5, sets), 12);
    ASSERT_EQ(g.LineTimeShift.size(), 12u);
    EXPECT_NEAR(g.LineTimeShift[11], 0.5, 1e-12);
    EXPECT_NEAR(d.X(12, 18), 0.17 - 0.5, 1e-12);
    EXPECT_NEAR(d.X(12, 19), 0.18, 1e-12);
    // No such line: nothing moves.
    EXPECT_EQ(ShiftGraphLine(g, d, 12, 12, 0.5, sets), 0);
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(LineOfSet(4, 2), 1);   // the line of a legend row
    EXPECT_EQ(LineOfSet(1, 2), 0);
    EXPECT_EQ(LineOfSet(3, 1), 2);
}

TEST(GraphAlignment, BlinkPointCount)
{
    GraphData d = Lines(1, 2, 10, 0);
    EXPECT_EQ(BlinkPointCount(d, 1), 10);
    for (int p = 7; p <= 10; ++p) d.setHidden(2, p, true);
    EXPECT_EQ(BlinkPointCount(d, 2), 6);
    for (int p = 1; p <= 10; ++p) d.setHidden(1, p, true);
    EXPECT_EQ(BlinkPointCount(d, 1), 10);   // all hidden: the whole count
    EXPECT_EQ(BlinkPointCount(d, 3), 0);
}

TEST(SectionOutline, SecondsOfAPixelWithTheAxisMinimum)
{
    // A plot from pixel 100, 500 wide.
    EXPECT_FLOAT_EQ(OutlineSeconds(0, 50, 100 + 500 * 12.34 / 50, 100, 500), 12.3f);
    EXPECT_FLOAT_EQ(OutlineSeconds(0, 50, 100 + 500 * 20.06 / 50, 100, 500), 20.1f);
    // An axis from 10 to 30: the middle of the plot is 20 s, not 10.
    EXPECT_FLOAT_EQ(OutlineSeconds(10, 30, 350, 100, 500), 20.0f);
    EXPECT_FLOAT_EQ(OutlineSeconds(10, 30, 100, 100, 500), 10.0f);
    EXPECT_FLOAT_EQ(OutlineSeconds(0, 50, 200, 100, 0), 0.0f);
}

TEST(SectionOutline, KeepChecks)
{
    struct Case {
        float start, end;
        bool enough;
        float settledStart, settledEnd;
    } cases[] = {
        {12.3f, 20.1f, true, 12.3f, 20.1f},
        {20.1f, 12.3f, true, 12.3f, 20.1f},   // dragged from right to left
        {5.0f, 5.8f, false, 5.0f, 5.8f},      // 0.8 s
        {-0.4f, 3.0f, true, 0.0f, 3.0f},
        {4.0f, 3.0f, true, 3.0f, 4.0f},       // exactly a second
        {0, 0, false, 0, 0},                  // nothing outlined
    };
    for (const Case& c : cases) {
        SectionOutline o{c.start, c.end};
        EXPECT_EQ(SettleSectionOutline(o), c.enough) << c.start << " " << c.end;
        EXPECT_FLOAT_EQ(o.start, c.settledStart);
        EXPECT_FLOAT_EQ(o.end, c.settledEnd);
    }
}

TEST(SectionOutline, QuestionWording)
{
    EXPECT_EQ(SectionKeepQuestion({12.3f, 20.1f}, "Test A"),
              "Do you want to save this section of test, starting at 12.3 seconds and extending to 20.1 seconds, "
              "to the current file name \r\r    Test A    (click on Yes)\r\rClick on 'No' to save to a New Name, or "
              "click on 'Cancel' to not save any changes.");
    EXPECT_NE(SectionKeepQuestion({0, 1.5f}, "x").find("starting at 0 seconds and extending to 1.5 seconds"),
              std::string::npos);
}

} // namespace
