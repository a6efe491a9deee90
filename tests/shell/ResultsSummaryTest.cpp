/*
 * Checks how a computed run is turned into the results table and what else that call changes. A
 * generated dyno test supplies a ProgramState and fake dialogs; BuildResultsSummary fills the
 * state's summary, and the tests then read the table, the peaks in the conditions section, the
 * history's row 0, the flags and the test file on disk. ThinSummary is checked apart, on point
 * counts alone. Where a test calls twice, the second call starts from the state the first one
 * left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MainScreenFixture.h"
#include "core/VbText.h"
#include "shell/ResultsSummary.h"

namespace zl {
namespace {

using test::GeneratedDynoTest;
using test::readFile;

// Returns a reference into the state, so each use reads what the last call left there. Item 47 is
// the power peak and 48 its RPM.
std::string& ConditionsItem(ProgramState& s, int item) { return s.specs.SpecStrings[s.layout.slot(3, item)]; }

TEST(ThinSummary, PointsToRowsTable)
{
    struct Case {
        int points, step, rows;
    };
    // Rows are points divided by step, rounded with halves to the even number: 450 / 4 = 112.5
    // gives 112, 3000 / 16 = 187.5 gives 188.
    const Case cases[] = {
        {1, 1, 1},       {150, 1, 150},   {199, 1, 199},   {200, 2, 100},   {250, 2, 125},
        {300, 2, 150},   {450, 4, 112},   {500, 4, 125},   {800, 5, 160},   {700, 4, 175},   {1000, 10, 100},
        {2000, 11, 182}, {2100, 15, 140}, {3000, 16, 188}, {4400, 25, 176}, {5000, 50, 100},
        {20000, 50, 400},
    };
    for (const Case& c : cases) {
        const SummaryThinning t = ThinSummary(c.points);
        EXPECT_EQ(t.step, c.step) << c.points << " points";
        EXPECT_EQ(t.rows, c.rows) << c.points << " points";
    }
}

TEST(BuildResultsSummary, TableOfTheFirstRunWithPeaksInTheTestAndTheHistory)
{
    GeneratedDynoTest t(2);
    BuildResultsSummary(t.s, t.fake.dialogs);
    EXPECT_TRUE(t.fake.dialogs.shown.empty()) << t.fake.dialogs.texts().front();

    const ResultsSummary& sum = t.s.summary;
    ASSERT_GT(sum.SummaryRows, 10);
    // Rows count from 1; entry 0 is extra, hence the size of SummaryRows + 1.
    ASSERT_EQ(sum.SummaryTable.size(), static_cast<size_t>(sum.SummaryRows) + 1);
    EXPECT_EQ(sum.SummaryTestPath, t.s.test.CurrentTestPath);
    // RPM in its print form (a leading blank), rising in equal steps.
    const double first = Val(sum.SummaryTable[1][0]), second = Val(sum.SummaryTable[2][0]);
    EXPECT_EQ(sum.SummaryTable[1][0][0], ' ');
    EXPECT_GE(first, 2000);
    EXPECT_GT(second, first);
    EXPECT_DOUBLE_EQ(Val(sum.SummaryTable[sum.SummaryRows][0]), first + (sum.SummaryRows - 1) * (second - first));

    // Power peaks at the top of the pull; its row is marked, and the peaks
    // are in the test and in the history's current row.
    const auto& last = sum.SummaryTable[sum.SummaryRows];
    EXPECT_NE(last[2].find(" Pk"), std::string::npos);
    EXPECT_DOUBLE_EQ(Val(ConditionsItem(t.s, 48)), Val(last[0]));
    // Val stops at the " Pk" mark, so the marked cell still compares as a number.
    EXPECT_DOUBLE_EQ(Val(ConditionsItem(t.s, 47)), Val(last[2]));
    EXPECT_EQ(t.s.history.HistPeak2[0], ConditionsItem(t.s, 47));
    EXPECT_EQ(t.s.history.HistPeak1Rpm[0], ConditionsItem(t.s, 46));
}

TEST(BuildResultsSummary, SecondRunLeavesTheHistoryPeaksAndADownloadClearsItsFlag)
{
    GeneratedDynoTest t(2);
    t.s.runs.CurrentRun = 1;
    // A text no computation yields: it survives only if the history row is left alone.
    t.s.history.HistPeak1[0] = "kept";
    BuildResultsSummary(t.s, t.fake.dialogs);
    EXPECT_GT(t.s.summary.SummaryRows, 10);
    EXPECT_EQ(t.s.history.HistPeak1[0], "kept");

    t.s.runs.CurrentRun = 0;
    t.s.flags.DownloadFlagB = 1;
    BuildResultsSummary(t.s, t.fake.dialogs);
    EXPECT_EQ(t.s.history.HistPeak1[0], "kept");
    EXPECT_EQ(t.s.flags.DownloadFlagB, 0);
}

TEST(BuildResultsSummary, NothingComputedGivesOneRowOfZeros)
{
    GeneratedDynoTest t(1);
    std::filesystem::remove(std::filesystem::path(t.cfg).replace_extension(".DAT"));
    t.fake.dialogs.autoOk = true;
    BuildResultsSummary(t.s, t.fake.dialogs);
    ASSERT_EQ(t.s.summary.SummaryRows, 1);
    const std::array<std::string, 3> zeros{"0", "0", "0"};
    EXPECT_EQ(t.s.summary.SummaryTable[1], zeros);
}

TEST(BuildResultsSummary, SavesTheTestOnceAfterTheUnitsWereSwitched)
{
    GeneratedDynoTest t(1);
    const std::string before = readFile(t.cfg);
    BuildResultsSummary(t.s, t.fake.dialogs);
    EXPECT_EQ(readFile(t.cfg), before);   // an ordinary summary writes nothing

    t.s.ui.UnitsSwitched = 1;
    BuildResultsSummary(t.s, t.fake.dialogs);
    EXPECT_EQ(t.s.ui.UnitsSwitched, 0);
    const std::string saved = readFile(t.cfg);
    EXPECT_NE(saved, before);
    EXPECT_NE(saved.find(ConditionsItem(t.s, 47)), std::string::npos);   // the peaks went into the file
}

TEST(BuildResultsSummary, GpsAndReactionTimeSlotsArePutBack)
{
    GeneratedDynoTest t(1);
    // These two slots are addressed directly, not through the section layout. Both texts must
    // outlast the call, while the two run states that go with them end at 0.
    t.s.specs.SpecStrings[48] = "gps lap";
    t.s.specs.SpecStrings[25] = "reaction";
    t.s.runs.GpsLapState = 2;
    t.s.runs.ReactionTimeRun = 1;
    BuildResultsSummary(t.s, t.fake.dialogs);
    EXPECT_EQ(t.s.specs.SpecStrings[48], "gps lap");
    EXPECT_EQ(t.s.specs.SpecStrings[25], "reaction");
    EXPECT_EQ(t.s.runs.GpsLapState, 0);
    EXPECT_EQ(t.s.runs.ReactionTimeRun, 0);
}

} // namespace
} // namespace zl
