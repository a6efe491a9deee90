#include <gtest/gtest.h>

#include "shell/RunTabs.h"

namespace zl {
namespace {

constexpr int kStrip = 15360;   // a 1024-pixel window

TEST(RunTabs, LabelsByTheNumberOfRuns)
{
    struct Case {
        int runs;
        const char* first;
        const char* last;
    };
    for (const Case& c : {Case{1, "Run # 1", "Run # 1"}, Case{8, "Run # 1", "Run # 8"}, Case{9, "Run 1", "Run 9"},
                          Case{10, "Run 1", "Run 10"}, Case{12, "Run 1", "Run 12"}, Case{13, "1", "13"},
                          Case{15, "1", "15"}}) {
        int current = 0, first = 0;
        const RunTabs t = LayOutRunTabs(c.runs, current, first, kStrip);
        EXPECT_EQ(t.count, c.runs);
        EXPECT_EQ(t.selected, 1);
        EXPECT_EQ(t.labels[0], c.first) << c.runs;
        EXPECT_EQ(t.labels[static_cast<size_t>(c.runs - 1)], c.last) << c.runs;
    }
}

TEST(RunTabs, TwentyRunsSlideAWindowOfSixteen)
{
    int current = 18, first = 0;   // run 19
    RunTabs t = LayOutRunTabs(20, current, first, kStrip);
    EXPECT_EQ(t.count, 16);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(t.labels[0], "4");
    EXPECT_EQ(t.labels[15], "19");
    EXPECT_EQ(t.selected, 16);

    // A click on the first tab makes run 4 current; the window stays.
    current = RunOfTab(0, first);
    EXPECT_EQ(current, 3);
    t = LayOutRunTabs(20, current, first, kStrip);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(t.selected, 1);

    // A run before the window moves it to start there.
    current = 1;
    t = LayOutRunTabs(20, current, first, kStrip);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(t.selected, 1);
    EXPECT_EQ(t.labels[0], "2");
}

TEST(RunTabs, NoTabSelectedForARunBeyondTheLastAndNoTabPastIt)
{
    int current = 3, first = 0;
    RunTabs t = LayOutRunTabs(3, current, first, kStrip);
    EXPECT_EQ(t.selected, 0);

    current = 9;   // above RunCount + 1
    LayOutRunTabs(3, current, first, kStrip);
    EXPECT_EQ(current, 4);

    // A window kept from a test of more runs is brought back within the runs.
    first = 30;
    current = 20;
    t = LayOutRunTabs(20, current, first, kStrip);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(t.selected, 0);
    EXPECT_EQ(t.labels[15], "20");
}

TEST(RunTabs, TabsShareTheStripAfterTheButton)
{
    int current = 0, first = 0;
    const RunTabs t = LayOutRunTabs(4, current, first, 10000);
    // (10000 - 200 - 100 * 5 - 1800) / 4
    EXPECT_EQ(t.tabWidth, 1875);
    // From 2000 (the button is 100 from the left and 1800 wide, then a gap
    // of 100) to 200 before the right edge, 100 between tabs.
    EXPECT_EQ(t.tabLeft[0], 2000);
    EXPECT_EQ(t.tabLeft[3], 2000 + 3 * 1975);
    EXPECT_EQ(t.tabLeft[3] + t.tabWidth, 10000 - 200);
}

} // namespace
} // namespace zl
