// The history log as the history window edits it: marks and their limits,
// titles, clearing, the shown paths and peaks, and opening a logged test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/PrefIndex.h"
#include "core/ShownPath.h"
#include "core/VbText.h"
#include "library/HistoryLog.h"
#include "library/HistoryView.h"
#include "library/LibraryFixture.h"

namespace zl {
namespace {

using test::LibraryFixture;

void fillRows(ProgramState& s, int rows)
{
    for (int r = 0; r < rows; ++r) {
        s.history.HistFile[r] = "/data/Tests/Run" + std::to_string(r) + ".cfg";
        s.history.HistTitle[r] = "Run" + std::to_string(r);
    }
}

TEST(HistoryView, PicksAndSaveMarksStopAtTheirLimits)
{
    ProgramState s;
    test::FakeDialogs d;
    d.autoOk = true;   // the messages are expected
    fillRows(s, 20);
    for (int r = 1; r <= 7; ++r)   // with row 0: eight picks
        ASSERT_TRUE(ToggleHistoryMark(s, d, r, kHistColPicked, kHistoryGraphMode));
    EXPECT_FALSE(ToggleHistoryMark(s, d, 8, kHistColPicked, kHistoryGraphMode));
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text, "Only up to 8 tests can be selected to be Graphed.\r\rClick on a test already marked "
                               "'Yes' to de-select it.  Then you can click on this test to select it for Graphing.\r\r"
                               "If you do not see all the tests marked Yes, click the slide bar at the right side of "
                               "this screen to see all 25 tests.");
    EXPECT_TRUE(ToggleHistoryMark(s, d, 3, kHistColPicked, kHistoryGraphMode));   // removes one
    EXPECT_TRUE(ToggleHistoryMark(s, d, 8, kHistColPicked, kHistoryGraphMode));
    EXPECT_EQ(s.history.HistPicked[8], 1);

    for (int r = 0; r < 10; ++r)
        ASSERT_TRUE(ToggleHistoryMark(s, d, r, kHistColSave, kHistoryLogMode));
    EXPECT_FALSE(ToggleHistoryMark(s, d, 10, kHistColSave, kHistoryLogMode));
    EXPECT_NE(d.texts().back().find("Only up to 10 tests can be selected to be saved."), std::string::npos);
    EXPECT_TRUE(ToggleHistoryMark(s, d, 0, kHistColSave, kHistoryLogMode));
    EXPECT_TRUE(ToggleHistoryMark(s, d, 10, kHistColSave, kHistoryLogMode));

    // The top row is always picked; it says so once.
    d.shown.clear();
    EXPECT_FALSE(ToggleHistoryMark(s, d, 0, kHistColPicked, kHistoryReportMode));
    EXPECT_FALSE(ToggleHistoryMark(s, d, 0, kHistColPicked, kHistoryReportMode));
    EXPECT_EQ(d.shown.size(), 1u);
}

TEST(HistoryView, TitlesAreCutToSixteenWithTheUsersConsent)
{
    ProgramState s;
    test::FakeDialogs d;
    fillRows(s, 2);
    d.answerText("Twenty characters!!!");
    d.answer(MsgAnswer::No);
    d.answerText("Twenty characters!!!");
    d.answer(MsgAnswer::Yes);
    ASSERT_TRUE(EditHistoryTitle(s, d, 1, kHistoryGraphMode));
    EXPECT_EQ(s.history.HistTitle[1], "Twenty character");
    EXPECT_EQ(d.shown[1].text, "The Graph Title had to be shortened to:\r\r   Twenty character\r\rIs this name OK?");
    EXPECT_EQ(d.shown[1].title, "16 Characters Max");
    EXPECT_EQ(d.shown[2].kind, "input");
}

TEST(HistoryView, ClearKeepsTheSaveRowsInTheirOrder)
{
    ProgramState s;
    test::FakeDialogs d;
    d.autoOk = true;   // the messages are expected
    fillRows(s, 10);
    s.history.HistSaveMark[4] = 1;
    s.history.HistSaveMark[7] = 1;
    d.answer(MsgAnswer::Yes);
    ASSERT_TRUE(ClearHistory(s, d));
    EXPECT_EQ(d.shown[0].title, "Clear Out the History Log");
    EXPECT_EQ(d.shown[1].text, " 2 Tests were marked 'Save' and were moved to the top of the History Log list.");
    EXPECT_EQ(s.history.HistTitle[0], "Run0");
    EXPECT_EQ(s.history.HistTitle[1], "Run4");
    EXPECT_EQ(s.history.HistTitle[2], "Run7");
    EXPECT_TRUE(s.history.HistFile[3].empty());
    EXPECT_EQ(s.history.HistSaveMark[2], 1);
}

TEST(HistoryView, CellsShowPathsLowerAndPeaksByTheRowsOwnStandard)
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    s.programFolder = "/home/op/Zephlog";
    auto& h = s.history;
    h.HistFile[0] = "/home/op/Zephlog/zlgdata/Shop/Run 1.cfg";
    h.HistFile[1] = "/srv/archive/older-tests/Customer/A1.cfg";   // 40 characters
    ASSERT_EQ(h.HistFile[1].size(), 40u);
    h.HistPeak1[1] = "418";
    h.HistPeak1Rpm[1] = " 5200";
    h.HistPeak2[1] = "209";
    h.HistExtra[1] = "1";
    h.HistPeak1[0] = "418";
    s.specs.SpecStrings[s.layout.slot(3, 12)] = "2";

    EXPECT_EQ(HistoryRowCells(s, 0)[0], "/shop/run 1.cfg");
    const auto cells = HistoryRowCells(s, 1);
    EXPECT_EQ(cells[0], "...ve/older-tests/customer/a1.cfg");
    EXPECT_EQ(cells[0].size(), 33u);
    EXPECT_EQ(h.HistFile[1], "/srv/archive/older-tests/Customer/A1.cfg");   // the stored spelling stays
    EXPECT_EQ(cells[8], Format(418 / 1.045, s.prefs.TqHpFormat) + " @  5200");
    EXPECT_EQ(HistoryRowCells(s, 0)[8], Format(418 / 1.009, s.prefs.TqHpFormat) + " @ ");   // older row: current
    EXPECT_TRUE(HistoryRowCells(s, 2)[1].empty());

    // The help line names the standard the current test's peaks are shown
    // at, in the program's units (a test kept in metric reads millibar and
    // deg C).
    const struct {
        const char* standard;
        int metric;
        const char* ending;
    } helps[] = {{"2", 0, " (Tq/HP corr to 29.92/68 dry)"}, {"1", 0, " (Tq/HP corr to 29.60/77 wet)"},
                 {"0", 0, " (Tq/HP corr to 29.92/60 dry)"}, {"0", 1, " (Tq/HP corr to 1013/16 dry)"},
                 {"2", 1, " (Tq/HP corr to 1013/20 dry)"},  {"1", 1, " (Tq/HP corr to 1002/25 wet)"}};
    for (const auto& c : helps) {
        s.specs.SpecStrings[s.layout.slot(3, 12)] = c.standard;
        s.prefs.Pref[kPrefMetric] = c.metric;
        const std::string line = HistoryHelpLine(s, kHistoryLogMode);
        const std::string ending = c.ending;
        ASSERT_GE(line.size(), ending.size());
        EXPECT_EQ(line.substr(line.size() - ending.size()), ending) << c.standard << " " << c.metric;
    }
}

// Bore, stroke and "CID" are inches and cubic inches on every row, whether
// its test was logged in inches, in millimetres (metric units, or metric
// engine inputs), or on an older row that does not say (the current units).
TEST(HistoryView, EngineSizesAreInchesWhateverUnitsTheTestWasKeptIn)
{
    LibraryFixture l;
    const std::string example = std::string("EXAMPLES\\") + test::kExample1 + ".cfg";
    l.openCurrent(example);
    AddTestToHistory(l.s, l.d, 1);
    const auto inches = HistoryRowCells(l.s, 0);
    ASSERT_GT(Val(inches[13]), 0);
    // As near as the specs' own conversion to millimetres keeps them.
    const auto near = [](const std::string& a, const std::string& b) {
        return std::fabs(Val(a) - Val(b)) <= 0.0002 * std::fabs(Val(b)) + 0.005;
    };
    l.d.autoOk = true;   // the unit conversion is said
    for (int pref : {kPrefMetric, kPrefMetricEngine}) {
        l.s.prefs.Pref[pref] = 1;
        l.openCurrent(example);
        ASSERT_GT(Val(l.s.specs.SpecStrings[l.s.layout.slot(2, 1)]), 25) << pref << ": the bore in millimetres";
        AddTestToHistory(l.s, l.d, 1);
        const auto cells = HistoryRowCells(l.s, 0);
        for (int c : {10, 11, 12, 13})
            EXPECT_PRED2(near, cells[static_cast<size_t>(c)], inches[static_cast<size_t>(c)]) << pref << " column " << c;
        // Read back under the other units, and as an older row that does not say.
        l.s.prefs.Pref[pref] = 0;
        EXPECT_EQ(HistoryRowCells(l.s, 0), cells) << pref;
        l.s.prefs.Pref[pref] = 1;
        l.s.history.HistExtra[0] = "0,0";
        EXPECT_EQ(HistoryRowCells(l.s, 0), cells) << pref;
        l.s.prefs.Pref[pref] = 0;
    }
}

TEST(HistoryView, LoggingKeepsTheTestsStandardAndOpeningReturnsToIt)
{
    LibraryFixture l;
    l.d.autoOk = true;   // the messages are expected
    l.addTest("Shop", "alpha", "300", [](ProgramState& st) { st.specs.SpecStrings[st.layout.slot(3, 12)] = "1"; });
    l.openCurrent("Shop\\alpha.cfg");
    AddTestToHistory(l.s, l.d, 1);
    EXPECT_EQ(l.s.history.HistExtra[0], "1,0,0");   // standard 1, lb-ft and HP, inches
    l.openCurrent(std::string("EXAMPLES\\") + test::kExample1 + ".cfg");
    AddTestToHistory(l.s, l.d, 1);
    ASSERT_EQ(l.s.history.HistFile[1], l.path("zlgdata/Shop/alpha.cfg"));

    l.d.answer(MsgAnswer::Yes);
    EXPECT_EQ(OpenFromHistory(l.s, l.d, {}, 1, kHistoryLogMode, true, {}), HistoryOpenResult::OpenedCloseWindow);
    EXPECT_EQ(l.d.shown[0].title, "Open Test ?");
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/alpha.cfg"));
    EXPECT_EQ(l.s.history.HistFile[0], l.s.test.CurrentTestPath);

    // A test that is gone leaves the current test as it was.
    l.s.history.HistFile[1] = l.path("zlgdata/Shop/gone.cfg");
    l.d.shown.clear();
    EXPECT_EQ(OpenFromHistory(l.s, l.d, {}, 1, kHistoryLogMode, false, {}), HistoryOpenResult::NotOpened);
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/alpha.cfg"));
}

// The questions of the History Log name a test as the disk spells it,
// whatever spelling its row keeps (an older log's lower case, "\\").
TEST(HistoryView, OpeningNamesTheTestAsTheDiskSpellsIt)
{
    LibraryFixture l;
    l.d.autoOk = true;   // the note of row 0
    const std::string folder = "M\u00FCller \u2713";
    l.addTest(folder, "x", "300", {}, false);
    const std::string disk = l.path("zlgdata/" + folder + "/\u00C3\u00B1X.CFG");
    std::filesystem::rename(l.path("zlgdata/" + folder + "/x.cfg"), disk);
    const std::string lower = l.path("zlgdata/m\u00FCller \u2713") + "\\\u00E3\u00B1x.cfg";
    for (int row : {0, 1}) {
        l.s.history.HistFile[row] = lower;
        l.d.shown.clear();
        if (row == 1)
            l.d.answer(MsgAnswer::No);
        EXPECT_EQ(OpenFromHistory(l.s, l.d, {}, row, kHistoryLogMode, true, {}), HistoryOpenResult::NotOpened);
        ASSERT_EQ(l.d.shown.size(), 1u);
        const std::string named = "\r\r     " + ShownPath(disk);
        EXPECT_EQ(l.d.shown[0].text, row == 0 ? "The file:" + named + "\r\rIs already opened as your current Test File."
                                              : "Open this file ?" + named);
    }
}

} // namespace
} // namespace zl
