// The history log: where a logged test goes, which rows move and which stay,
// what a row holds, and the peaks of the results summary.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "library/DataFile.h"
#include "library/HistoryLog.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeDialogs;
using test::TempFolder;

struct HistoryFixture : ::testing::Test {
    TempFolder dir;
    ProgramState s;
    FakeDialogs d;
    std::string testPath;

    void SetUp() override
    {
        s.programFolder = dir.path();
        s.layout = dynoEditionSpecLayout();
        s.prefs.HistoryLogSize = 25;
        testPath = dir.file("Bob/run1.cfg");
        test::writeFile(dir.file("Bob/run1.LAP"), "3\r\n 0 , 8.5 , 1 , 900 \r\n");
        s.test.CurrentTestPath = testPath;
        s.test.TestDate = "06/14/2024";
        for (int r = 0; r < 25; ++r) {
            s.history.HistFile[r] = "/old/t" + std::to_string(r) + ".cfg";
            s.history.HistTitle[r] = "t" + std::to_string(r);
            s.history.HistExtra[r] = "x" + std::to_string(r);
        }
    }
    std::string spec(int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }
    void setSpec(int section, int item, std::string v) { s.specs.SpecStrings[s.layout.slot(section, item)] = v; }
    void summary(std::vector<std::array<std::string, 3>> rows, const std::string& forTest)
    {
        s.summary.SummaryTable = {{}};
        for (auto& r : rows) s.summary.SummaryTable.push_back(r);
        s.summary.SummaryRows = static_cast<int>(rows.size());
        s.summary.SummaryTestPath = forTest;
    }
};

TEST_F(HistoryFixture, NewTestPushesOutTheLowestUnmarkedRowAndKeepsSaveRows)
{
    for (int r = 10; r < 25; ++r) s.history.HistSaveMark[r] = 1;
    AddTestToHistory(s, d, 1);

    const HistoryLog& h = s.history;
    EXPECT_EQ(h.HistFile[0], testPath);
    for (int r = 1; r <= 9; ++r) {
        EXPECT_EQ(h.HistFile[r], "/old/t" + std::to_string(r - 1) + ".cfg") << r;
        EXPECT_EQ(h.HistExtra[r], "x" + std::to_string(r - 1)) << r;   // every column moves
    }
    for (int r = 10; r < 25; ++r) {
        EXPECT_EQ(h.HistFile[r], "/old/t" + std::to_string(r) + ".cfg") << r;
        EXPECT_EQ(h.HistSaveMark[r], 1) << r;
    }
    EXPECT_EQ(h.HistTitle[0], "run1");
    EXPECT_EQ(h.HistRunNo[0], "3");
    EXPECT_EQ(h.HistLaps[0], "1");
    EXPECT_EQ(h.HistDate[0], "06/14/2024");
    EXPECT_EQ(h.SplashDone, 1);
    EXPECT_EQ(s.test.CurrentTestName, "run1.cfg");
    EXPECT_TRUE(d.shown.empty());
    // The log is kept in the configuration file right away, the path inside
    // the program folder relative to it.
    EXPECT_NE(test::readFile(dir.file("ZGConFig.KVO")).find(StoredPathOf(s.programFolder, testPath)), std::string::npos);
}

TEST_F(HistoryFixture, TestFoundInRow7MovesUpAndLosesItsSaveMark)
{
    s.history.HistFile[7] = testPath;
    s.history.HistSaveMark[7] = 1;
    AddTestToHistory(s, d, 1);

    const HistoryLog& h = s.history;
    EXPECT_EQ(h.HistFile[0], testPath);
    EXPECT_EQ(h.HistSaveMark[0], 0);
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(h.HistFile[r], "/old/t" + std::to_string(r - 1) + ".cfg") << r;
    for (int r = 8; r < 25; ++r) EXPECT_EQ(h.HistFile[r], "/old/t" + std::to_string(r) + ".cfg") << r;
}

TEST_F(HistoryFixture, TestAlreadyInItsTargetRowIsRefreshedInPlace)
{
    // Row 0, mode 1: no row moves and its picked runs stay (path compared
    // without regard to case).
    s.history.HistFile[0] = dir.file("BOB/RUN1.CFG");
    s.history.HistLaps[0] = "2, 3";
    AddTestToHistory(s, d, 1);
    EXPECT_EQ(s.history.HistFile[0], testPath);
    EXPECT_EQ(s.history.HistLaps[0], "2, 3");
    EXPECT_EQ(s.history.HistFile[1], "/old/t1.cfg");
    EXPECT_EQ(s.history.SplashDone, 0);

    // Row 1, mode 0: the test is not copied into row 2 as well.
    s.history.HistFile[1] = testPath;
    s.history.AddTestForGraph = 1;
    AddTestToHistory(s, d, 0);
    EXPECT_EQ(s.history.HistFile[1], testPath);
    EXPECT_EQ(s.history.HistPicked[1], 1);
    EXPECT_EQ(s.history.HistFile[2], "/old/t2.cfg");
}

// However the current test's path is spelled (a folder and name joined with
// "\\", a program path, another case than the disk's), its row keeps the
// one native spelling of the disk, and logging it again under any other
// spelling finds that row: the test is one row.
TEST_F(HistoryFixture, EverySpellingOfATestsPathIsOneRowInTheDisksSpelling)
{
    const std::string folder = "zlgdata/M\u00FCller \u2713";
    const std::string disk = dir.file(folder + "/Drei \u00F1\u00FC .CFG");
    test::writeFile(disk, "");
    test::writeFile(dir.file(folder + "/Drei \u00F1\u00FC .LAP"), "1\r\n");
    const std::vector<std::string> spellings = {
        dir.file(folder) + "\\Drei \u00F1\u00FC .CFG",
        dir.file(folder) + "\\drei \u00F1\u00FC .cfg",
        "\\ZLGDATA\\M\u00FCller \u2713\\drei \u00F1\u00FC .Cfg",
        dir.path() + "/zlgdata/./M\u00FCller \u2713//Drei \u00F1\u00FC .CFG",
        disk,
    };
    for (const std::string& spelling : spellings) {
        s.test.CurrentTestPath = spelling;
        AddTestToHistory(s, d, 1);
        EXPECT_EQ(s.history.HistFile[0], disk) << spelling;
        s.test.CurrentTestPath = testPath;   // another test between
        AddTestToHistory(s, d, 1);
        EXPECT_EQ(s.history.HistFile[1], disk) << spelling;
        const long rows = std::count(s.history.HistFile.begin(), s.history.HistFile.end(), disk);
        EXPECT_EQ(rows, 1) << spelling;
    }
    s.test.CurrentTestPath = spellings[0];
    DescribeCurrentTestInRowZero(s, d);
    EXPECT_EQ(s.history.HistFile[0], disk);
}

// Two tests whose names differ only in case (a Linux disk holds both) are
// two rows, whichever is logged last; a summary of one gives the other no
// peaks. Another spelling of the folder is still the same test.
TEST_F(HistoryFixture, TestsWhoseNamesDifferOnlyInCaseAreTwoRows)
{
    const std::string lower = dir.file("Bob/Twin Name.cfg"), upper = dir.file("Bob/TWIN NAME.cfg");
    test::writeFile(lower, "");
    test::writeFile(upper, "");
    test::writeFile(dir.file("Bob/Twin Name.LAP"), "2\r\n");
    test::writeFile(dir.file("Bob/TWIN NAME.LAP"), "5\r\n");
    for (const std::string& path : {lower, upper, lower, upper, dir.file("BOB/Twin Name.cfg")}) {
        s.test.CurrentTestPath = path;
        AddTestToHistory(s, d, 1);
    }
    const HistoryLog& h = s.history;
    EXPECT_EQ(std::count(h.HistFile.begin(), h.HistFile.end(), lower), 1);
    EXPECT_EQ(std::count(h.HistFile.begin(), h.HistFile.end(), upper), 1);
    const int rowUpper = static_cast<int>(std::find(h.HistFile.begin(), h.HistFile.end(), upper) - h.HistFile.begin());
    EXPECT_EQ(h.HistTitle[rowUpper], "TWIN NAME");
    EXPECT_EQ(h.HistRunNo[rowUpper], "5");
    EXPECT_EQ(h.HistFile[0], lower);
    EXPECT_EQ(h.HistRunNo[0], "2");
    EXPECT_EQ(h.HistFile[2], "/old/t0.cfg");   // the two rows pushed the log down by two

    s.test.CurrentTestPath = upper;
    setSpec(3, 45, "own");
    summary({{"3000", "150", "90"}}, lower);
    FindPeaks(s);
    EXPECT_EQ(spec(3, 45), "own");
    summary({{"3000", "150", "90"}}, upper);
    FindPeaks(s);
    EXPECT_NE(spec(3, 45), "own");
}

TEST_F(HistoryFixture, ModeZeroLogsUnderTheCurrentTestWithThePickMark)
{
    s.history.AddTestForGraph = 1;
    AddTestToHistory(s, d, 0);
    const HistoryLog& h = s.history;
    EXPECT_EQ(h.HistFile[0], "/old/t0.cfg");
    EXPECT_EQ(h.HistFile[1], testPath);
    EXPECT_EQ(h.HistPicked[1], 1);
    EXPECT_EQ(h.HistFile[2], "/old/t1.cfg");
    EXPECT_EQ(h.HistFile[24], "/old/t23.cfg");
}

TEST_F(HistoryFixture, EmptyRowZeroIsFilledWithoutMovingRows)
{
    s.history.HistFile[0].clear();
    s.history.HistLaps[0] = "";
    AddTestToHistory(s, d, 1);
    EXPECT_EQ(s.history.HistFile[0], testPath);
    EXPECT_EQ(s.history.HistFile[1], "/old/t1.cfg");
    EXPECT_EQ(s.history.HistLaps[0], "");
}

TEST_F(HistoryFixture, RowTakesEngineDataDisplacementAndEngineNumberTitle)
{
    setSpec(2, 1, "4");       // bore
    setSpec(2, 2, "8");       // cylinders
    setSpec(2, 3, "3.5");     // stroke
    setSpec(2, 41, "E-1042");
    s.prefs.Pref[kPrefHistoryGraphTitle] = 1;
    AddTestToHistory(s, d, 1);
    const HistoryLog& h = s.history;
    EXPECT_EQ(h.HistTitle[0], "E-1042");
    EXPECT_EQ(h.HistEngineNo[0], "E-1042");
    EXPECT_EQ(h.HistBore[0], "4");
    EXPECT_EQ(h.HistCylinders[0], "8");
    EXPECT_EQ(h.HistStroke[0], "3.5");
    EXPECT_EQ(h.HistDisplacement[0], "351.86");

    setSpec(2, 41, "  ");
    setSpec(2, 1, "");
    AddTestToHistory(s, d, 1);
    EXPECT_EQ(h.HistTitle[0], "run1");
    EXPECT_EQ(h.HistDisplacement[0], "");
}

// Said once, in the words of the test's other readers of its lap file,
// however often the runs are counted and the lap file read.
TEST_F(HistoryFixture, MissingLapFileIsSaidOnceAndCountsNoRuns)
{
    d.autoOk = true;   // the messages are expected
    s.test.CurrentTestPath = dir.file("Bob/nolap.cfg");
    AddTestToHistory(s, d, 1);
    AddTestToHistory(s, d, 1);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text, LapFileUnreadText(dir.file("Bob/nolap.lap"), FileLookOf(ENOENT)));
    EXPECT_EQ(s.history.HistRunNo[0], "0");
}

TEST_F(HistoryFixture, PeaksOfTheTestsOwnSummaryAreMarkedOnce)
{
    setSpec(3, 12, "1");   // correction standard 1: × 1.045
    summary({{" 3000", "280.00", "160.00"},
             {" 3500", "300.00", "199.90"},
             {" 4000", "300.00", "228.50"},
             {" 3500", "250.00", "150.00"}},
            testPath);
    AddTestToHistory(s, d, 1);
    EXPECT_EQ(spec(3, 45), "313.50");
    EXPECT_EQ(spec(3, 46), " 3500");   // the first row with the highest value
    EXPECT_EQ(spec(3, 47), "238.78");
    EXPECT_EQ(spec(3, 48), " 4000");
    EXPECT_EQ(s.history.HistPeak1[0], "313.50");
    EXPECT_EQ(s.history.HistPeak2Rpm[0], " 4000");

    // Saving the test runs FindPeaks again: still one mark per cell.
    FindPeaks(s);
    const auto& t = s.summary.SummaryTable;
    EXPECT_EQ(t[1][1], "280.00");
    EXPECT_EQ(t[2][1], "300.00 Pk");
    EXPECT_EQ(t[4][1], "250.00 Pk");   // same RPM as the peak
    EXPECT_EQ(t[3][1], "300.00");
    EXPECT_EQ(t[3][2], "228.50 Pk");
    EXPECT_EQ(t[2][2], "199.90");
    EXPECT_EQ(spec(3, 45), "313.50");
}

TEST_F(HistoryFixture, PeaksFollowRunAndStandardRules)
{
    summary({{" 3000", "100.00", "0"}, {" 3100", "90.00", "-5"}}, testPath);

    // Not the first run: items keep their values, the table is still marked.
    setSpec(3, 45, "old");
    s.runs.CurrentRun = 1;
    FindPeaks(s);
    EXPECT_EQ(spec(3, 45), "old");
    EXPECT_EQ(s.summary.SummaryTable[1][1], "100.00 Pk");

    // First run, standard 2 (× 1.009); no positive power: 0 and no RPM.
    s.runs.CurrentRun = 0;
    setSpec(3, 12, "2");
    FindPeaks(s);
    EXPECT_EQ(spec(3, 45), "100.90");
    EXPECT_EQ(spec(3, 47), ".00");
    EXPECT_EQ(spec(3, 48), "");
    EXPECT_EQ(s.summary.SummaryTable[1][2], "0");
}

TEST_F(HistoryFixture, AnotherTestsSummaryNeverGivesThePeaks)
{
    setSpec(3, 45, "250.00");
    setSpec(3, 46, " 5000");
    summary({{" 3000", "999.00", "999.00"}}, dir.file("Bob/other.cfg"));
    AddTestToHistory(s, d, 1);
    EXPECT_EQ(spec(3, 45), "250.00");
    EXPECT_EQ(s.history.HistPeak1[0], "250.00");
    EXPECT_EQ(s.history.HistPeak1Rpm[0], " 5000");
    EXPECT_EQ(s.summary.SummaryTable[1][1], "999.00");
}

TEST_F(HistoryFixture, SplitInProgressTakesPeaksAsTheyStand)
{
    s.history.OpenConvertFlag = 1;
    setSpec(3, 47, "123.00");
    summary({{" 3000", "999.00", "999.00"}}, testPath);
    AddTestToHistory(s, d, 1);
    EXPECT_EQ(s.history.HistPeak2[0], "123.00");
    EXPECT_EQ(s.summary.SummaryTable[1][1], "999.00");
}

// A lap file that is there but does not read is named once, as every other
// reader of the test's files names it, however often its runs are counted.
TEST_F(HistoryFixture, ALapFileThatDoesNotReadIsNamedOnce)
{
    const std::string lap = dir.file("Bob/run1.LAP");
    std::filesystem::remove(lap);
    std::filesystem::create_directory(lap);
    d.autoOk = true;   // the message is expected
    int runs = 7;
    ReadLapRunCount(s, d, testPath, runs);
    ReadLapRunCount(s, d, testPath, runs);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_NE(d.shown[0].text.find(lap), std::string::npos) << d.shown[0].text;
    EXPECT_EQ(d.shown[0].text.find("not found"), std::string::npos) << d.shown[0].text;
    EXPECT_EQ(runs, 7);
    EXPECT_TRUE(std::filesystem::is_directory(lap));
}

} // namespace
} // namespace zl
