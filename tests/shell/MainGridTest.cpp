#include <gtest/gtest.h>

#include <cmath>

#include "core/ProgramState.h"
#include "core/VbText.h"
#include "shell/MainGrid.h"

namespace zl {
namespace {

// A summary of `rows` rows from `fromRpm` in steps of `step` RPM, torque
// 400 and power rising.
void Summary(ProgramState& s, int rows, double fromRpm, double step)
{
    s.summary.SummaryRows = rows;
    s.summary.SummaryTable.assign(static_cast<size_t>(rows) + 1, {});
    for (int r = 1; r <= rows; ++r) {
        const double rpm = fromRpm + (r - 1) * step;
        s.summary.SummaryTable[static_cast<size_t>(r)] = {Str(rpm), Format(400, "######.00"),
                                                          Format(rpm / 20, "######.00")};
    }
}

// The comparison run: rows of RPM, torque and power texts.
void Previous(ProgramState& s, double fromRpm, double toRpm, double step)
{
    auto& t = s.config.PreviousRunTable;
    for (auto& row : t)
        row = {};
    int i = 1;
    for (double rpm = fromRpm; rpm <= toRpm && i < kPreviousRunRows; rpm += step, ++i)
        t[static_cast<size_t>(i)] = {"", Trim(Str(rpm)), "390.00", Format(rpm / 21, "0.00")};
}

struct GridFixture {
    ProgramState s;
    MainGrid grid;
    GridFixture()
    {
        SetDataGridHeaders(s);
        s.prefs.Pref[kPrefShowComparison] = 1;   // show the comparison run
    }
};

TEST(SetDataGridHeaders, TitlesFromTheUnits)
{
    ProgramState s;
    SetDataGridHeaders(s);
    EXPECT_EQ(s.summary.SummaryColumnTitles[2], "Corr Tq");
    EXPECT_EQ(s.summary.SummaryColumnTitles[5], "Corr HP (previous)");
    s.prefs.TorqueUnit = "Nm";
    s.prefs.PowerUnit = "kW";
    SetDataGridHeaders(s);
    const std::array<std::string, 6> metric{"Point", "RPM", "Corr Nm", "Corr kW", "Corr Nm (previous)",
                                            "Corr kW (previous)"};
    EXPECT_EQ(s.summary.SummaryColumnTitles, metric);
}

TEST(MainGrid, ColumnsTitlesWidthsAndPointNumbers)
{
    GridFixture f;
    Summary(f.s, 12, 2000, 250);
    f.s.config.PreviousRunHidden = 1;
    SetUpMainGrid(f.s, f.grid);
    EXPECT_EQ(f.grid.rows, 13);
    EXPECT_EQ(f.grid.cols, 4);
    EXPECT_EQ(f.grid.widths, (std::vector<int>{500, 700, 900, 900}));
    EXPECT_EQ(f.grid.text(0, 3), "Corr HP");
    EXPECT_EQ(f.grid.text(12, 0), "12");
    EXPECT_EQ(f.grid.text(1, 1), " 2000");
    EXPECT_EQ(f.grid.text(1, 2), "400.00");

    f.s.config.PreviousRunHidden = 0;
    SetUpMainGrid(f.s, f.grid);
    EXPECT_EQ(f.grid.cols, 6);
    EXPECT_EQ(f.grid.text(0, 4), "Corr Tq (previous)");
}

TEST(SyncMainGrid, ComparisonMatchedByWholeRpmAndEmptyOutsideItsRange)
{
    GridFixture f;
    Summary(f.s, 41, 2000, 100);             // 2000 .. 6000
    f.s.summary.SummaryTable[6][0] = " 2500.4";   // rounds to 2500
    Previous(f.s, 2500, 5000, 100);
    SetUpMainGrid(f.s, f.grid);
    SyncMainGrid(f.s, f.grid, 0);
    EXPECT_EQ(f.grid.text(1, 4), "");        // 2000: before the comparison run
    EXPECT_EQ(f.grid.text(5, 5), "");        // 2400
    EXPECT_EQ(f.grid.text(6, 4), "390.00");  // 2500.4 matched with 2500
    EXPECT_EQ(f.grid.text(6, 5), Format(2500 / 21.0, "0.00"));
    EXPECT_EQ(f.grid.text(31, 5), Format(5000 / 21.0, "0.00"));
    EXPECT_EQ(f.grid.text(32, 4), "");       // 5100: after it

    // Storing: the table's columns 1 to 3, trimmed; the rows after it empty.
    SyncMainGrid(f.s, f.grid, 1);
    EXPECT_EQ(f.s.config.PreviousRunTable[1][1], "2000");
    EXPECT_EQ(f.s.config.PreviousRunTable[41][3], Format(6000 / 20.0, "######.00"));
    EXPECT_EQ(f.s.config.PreviousRunTable[42][1], "");
    EXPECT_EQ(f.s.config.PreviousRunTable[99][2], "");
}

TEST(DrawMainGraph, OneScaleWithTheComparisonHeldAtItsEnds)
{
    GridFixture f;
    Summary(f.s, 41, 2000, 100);
    Previous(f.s, 2500, 5000, 100);
    f.s.history.SplashDone = 1;
    SetUpMainGrid(f.s, f.grid);
    MainGraphColumns columns;
    const ChartModel m = DrawMainGraph(f.s, f.grid, &columns);

    EXPECT_EQ(f.s.history.SplashDone, 0);
    ASSERT_EQ(m.series.size(), 4u);
    EXPECT_EQ(columns.values, (std::vector<int>{2, 3, 4, 5}));
    for (int set = 0; set < 4; ++set) {
        EXPECT_EQ(m.series[set].color, set + 3);
        EXPECT_EQ(m.series[set].x.size(), 41u);
        EXPECT_TRUE(m.series[set].extra.empty());
    }
    // The comparison torque starts at 2500 and ends at 5000: the rows around
    // it hold its first and last point.
    const ChartSeries& cmp = m.series[2];
    EXPECT_DOUBLE_EQ(cmp.x.front(), 2500);
    EXPECT_DOUBLE_EQ(cmp.x[4], 2500);
    EXPECT_DOUBLE_EQ(cmp.x[10], 3000);
    EXPECT_DOUBLE_EQ(cmp.x.back(), 5000);
    EXPECT_DOUBLE_EQ(m.series[3].y.front(), Val(Format(2500 / 21.0, "0.00")));
    // The RPM axis is a round scale over 2000 .. 6000.
    EXPECT_FALSE(m.x.automatic);
    EXPECT_DOUBLE_EQ(m.x.min, 2000);
    EXPECT_DOUBLE_EQ(m.x.max, 6000);
    EXPECT_TRUE(m.y.automatic);
}

TEST(DrawMainGraph, SecondScaleStyleAndHiddenComparison)
{
    GridFixture f;
    Summary(f.s, 20, 3000, 200);
    Previous(f.s, 3000, 5000, 200);
    f.s.prefs.Pref[kPrefSameTqHpScale] = 1;   // torque and power on their own scales
    f.s.prefs.Pref[kPrefMainGraphThick] = 1;    // thick lines
    SetUpMainGrid(f.s, f.grid);
    MainGraphColumns columns;
    ChartModel m = DrawMainGraph(f.s, f.grid, &columns);
    ASSERT_EQ(m.series.size(), 2u);
    EXPECT_EQ(columns.values, (std::vector<int>{2, 4}));
    EXPECT_EQ(columns.extras, (std::vector<int>{3, 5}));
    EXPECT_EQ(m.series[0].extra.size(), 20u);
    EXPECT_DOUBLE_EQ(m.series[0].extra[0], 150);
    EXPECT_EQ(m.series[1].width, 2);

    f.s.config.PreviousRunHidden = 1;
    SetUpMainGrid(f.s, f.grid);
    m = DrawMainGraph(f.s, f.grid, &columns);
    EXPECT_EQ(m.series.size(), 1u);
    EXPECT_EQ(f.grid.cols, 4);
}

TEST(DrawMainGraph, ComparisonRowsOfAnEarlierRunFollowTheRowsOfThisOne)
{
    // The table of another run has other RPMs in its rows: the comparison
    // cells are matched again for them, not left where they were.
    GridFixture f;
    Previous(f.s, 2000, 4000, 100);
    Summary(f.s, 21, 2000, 100);
    SetUpMainGrid(f.s, f.grid);
    DrawMainGraph(f.s, f.grid);
    EXPECT_EQ(f.grid.text(11, 5), Format(3000 / 21.0, "0.00"));

    Summary(f.s, 11, 3000, 100);
    SetUpMainGrid(f.s, f.grid);
    DrawMainGraph(f.s, f.grid);
    EXPECT_EQ(f.grid.text(1, 5), Format(3000 / 21.0, "0.00"));
    EXPECT_EQ(f.grid.text(11, 5), Format(4000 / 21.0, "0.00"));
}

TEST(SelectGridPoint, SelectsTheCellAndScrollsItIntoView)
{
    MainGrid g;
    g.resize(61, 4);
    SelectGridPoint(g, 25, 3);
    EXPECT_EQ(g.row, 25);
    EXPECT_EQ(g.col, 3);
    EXPECT_EQ(g.topRow, 16);
    SelectGridPoint(g, 20, 2);   // in view: the table stays
    EXPECT_EQ(g.topRow, 16);
    SelectGridPoint(g, 12, 2);   // above the top: one row above it shows first
    EXPECT_EQ(g.topRow, 11);
    SelectGridPoint(g, 1, 2);
    EXPECT_EQ(g.topRow, 1);
    SelectGridPoint(g, 99, 2);   // no such row
    EXPECT_EQ(g.row, 1);
}

} // namespace
} // namespace zl
