/*
 * Checks how a test's calculated results become the report table, from the text of single cells to
 * comparisons of several tests. The first tests call the formatting functions directly, and the
 * FillFixture tests place results in the program state and let FillResultsGrid lay them out. The
 * comparison tests first combine tables built by hand; those of ComparisonFixture then write test
 * files, run the output builder and fill the grid, with the single reports passing through
 * compreport files. The program state carries options, results and titles between these stages, so
 * the output must be built before the grid is filled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "calc/MakeOutputFixture.h"
#include "core/AtomicFile.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/VbText.h"
#include "graphs/ResultsGrid.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::TempFolder;

// Rounding to hundredths has to come before the split into minutes and seconds: 59.999 becomes
// 0:01:00.00, not 0:00:60.00. The plain form keeps three decimals and writes no digit before the
// point for zero.
TEST(ResultsGridTexts, TimeColumn)
{
    struct Case { double x; const char* hms; const char* plain; };
    const Case cases[] = {
        {65.3, "0:01:05.30", "65.300"}, {3725.5, "1:02:05.50", "3725.500"}, {5.1, "0:00:05.10", "5.100"},
        {0, "0:00:00.00", ".000"},        {59.999, "0:01:00.00", "59.999"},  {36005, "10:00:05.00", "36005.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportTimeText(c.x, false), c.hms) << c.x;
        EXPECT_EQ(ReportTimeText(c.x, true), c.plain) << c.x;
    }
}

// Corrected and observed torque and power take the format passed in as the last argument; the
// other columns get theirs from the name. Names with no rule of their own, such as Air/Fuel, get
// two decimals, and so does "time" in small letters although "Elapsed Time" gets three.
TEST(ResultsGridTexts, ColumnFormatsByName)
{
    struct Case { const char* name; const char* format; };
    const Case cases[] = {
        {"Corr Tq", "####0.0"},       {"Obs HP", "####0.0"},        {"Elapsed Time", "#######.000"},
        {"Long Accel", "#######.000"}, {"BSFC", "#######.000"},     {"Fuel Flow 1", "#######.000"},
        {"Engine RPM", "#######0"},    {"Gear#", "#######0"},       {"Air/Fuel", "#######.00"},
        {"time", "#######.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportColumnFormat(c.name, "Tq", "HP", "####0.0"), c.format) << c.name;
}

// The expected widths agree with (9000 - 75 - 400) / 5 = 1705 for column 0 and four others, with
// the 400 added to column 0. The share is held between 850 and 2000: twelve columns would get 655
// and are raised to 850, so the table becomes wider than its window.
TEST(ResultsGridTexts, ColumnWidths)
{
    EXPECT_EQ(ResultsColumnWidths(9000, 4, "", false), (std::vector<int>{2105, 1705, 1705, 1705, 1705}));
    const auto twelve = ResultsColumnWidths(9000, 12, "", false);
    EXPECT_EQ(twelve[0], 1250);
    for (size_t c = 1; c < twelve.size(); ++c) EXPECT_EQ(twelve[c], 850);
    EXPECT_EQ(ResultsColumnWidths(30000, 2, "", false), (std::vector<int>{2400, 2000, 2000}));
    // A measured-velocity report gives column 0 the extra room; a comparison
    // with differences hides the first test's difference column.
    EXPECT_EQ(ResultsColumnWidths(9000, 2, "Meas Vel", false), (std::vector<int>{3950, 2000, 2000}));
    // A width of 10 all but closes the column while it keeps its place in the table.
    EXPECT_EQ(ResultsColumnWidths(9000, 4, "", true)[2], 10);
}

// A report's results set by hand: `columns` data types named `names`, one
// value row per point, X from `x0` in steps of `step`.
struct FillFixture : ::testing::Test {
    ProgramState s;
    FakeServices fake;
    ResultsGrid grid;

    void SetUp() override
    {
        s.layout = dynoEditionSpecLayout();
        // Two decimals for torque and power, which is why the tests expect "300.00" for torque but
        // "3600" for engine speed.
        s.prefs.TqHpFormat = "######.00";
        s.report.GraphTestPath = "/tests/a.cfg";
        s.report.GraphTestName = "a.cfg";
    }
    // Names and columns run in parallel, one name per column. The point count is taken from the
    // first column and stored in the last of eleven slots; the other ten stay 0.
    void Results(std::vector<std::string> names, std::vector<std::vector<float>> columns, double x0, double step)
    {
        auto& r = s.results;
        r.CalcSeries = columns;
        r.SeriesLabels.assign(names.size(), {});
        for (size_t i = 0; i < names.size(); ++i) r.SeriesLabels[i][0] = names[i];
        r.PointsPerSeries.assign(11, 0);
        r.PointsPerSeries[10] = columns.empty() ? 0 : static_cast<int>(columns[0].size());
        r.SeriesXStart[0] = x0;
        r.SeriesXStep[0] = step;
        r.SeriesPerTest = static_cast<int>(names.size());
        s.report.PlotCount = r.SeriesPerTest;
    }
    // A time report from 0 s at 0.5 s steps.
    void TimeReport(const char* start, const char* averages, const char* low = "", const char* high = "")
    {
        s.config.ReportSpecs = {"0", "1", "0", "0", start, "", "0.5", "0", averages, low, high};
    }
    void Fill() { ASSERT_TRUE(FillResultsGrid(s, fake.dialogs, grid)); }
    std::vector<std::string> Column(int c) const
    {
        std::vector<std::string> out;
        for (int r = 0; r < grid.rows; ++r) out.push_back(grid.at(r, c));
        return out;
    }
};

// Point p stands in row p + 1, below the names. The peak at point 6 is therefore in row 7, and the
// range from 2 to 4 s covers points 4 to 8, rows 5 to 9. After 13 points come an empty row and the
// row of averages.
TEST_F(FillFixture, TimeReportWithAverages)
{
    // 0 to 6 s; torque rises to 300 at 3 s and falls.
    std::vector<float> tq, rpm;
    for (int p = 0; p <= 12; ++p) {
        tq.push_back(static_cast<float>(300 - 10 * std::abs(p - 6)));
        rpm.push_back(static_cast<float>(3000 + 100 * p));
    }
    Results({"Corr Tq", "Engine RPM"}, {tq, rpm}, 0, 0.5);
    TimeReport("0", "0", "2", "4");
    Fill();
    ASSERT_EQ(grid.rows, 13 + 1 + 2);
    ASSERT_EQ(grid.cols, 3);
    EXPECT_EQ(grid.at(0, 0), "Seconds");
    EXPECT_EQ(grid.at(0, 1), "Corr Tq");
    EXPECT_EQ(grid.at(1, 0), "0:00:00.00");
    EXPECT_EQ(grid.at(4, 0), "0:00:01.50");
    // The time text is ten characters long, so what follows it must be just the mark of an
    // averaged row.
    for (int r = 5; r <= 9; ++r) EXPECT_EQ(grid.at(r, 0).substr(10), " *") << r;
    EXPECT_EQ(grid.at(10, 0), "0:00:04.50");
    EXPECT_EQ(grid.at(7, 1), "300.00 Pk");
    EXPECT_EQ(grid.at(7, 2), "3600");
    EXPECT_EQ(grid.at(14, 0), "");
    EXPECT_EQ(grid.at(14, 1), "");
    EXPECT_EQ(grid.at(15, 0), "Avg *");
    // The mean of the five marked rows, 1440 / 5 = 288.
    EXPECT_EQ(grid.at(15, 1), Format((280 + 290 + 300 + 290 + 280) / 5.0, "######.00"));
    EXPECT_EQ(grid.at(15, 2), "3600");
    EXPECT_EQ(s.report.ReportBuilt, 1);
    // The summary's peak lines come from the grid.
    EXPECT_EQ(s.report.TestSummary[2].substr(0, s.report.TestSummary[2].find('\r', 0)), "Pk Tq 300.00 @ 0:00:03.00 *");

    // A range no row falls in gives averages of 0.
    TimeReport("0", "0", "20", "40");
    Fill();
    EXPECT_EQ(grid.at(15, 1), ".00");
    for (int r = 1; r < 14; ++r) EXPECT_EQ(grid.at(r, 0).find('*'), std::string::npos);
}

// Starting at 1 s with a step of 0.5 s skips two points, so the first value shown is 2 and two
// rows fewer are left. A start after the last point, at 6 s, is refused with a message and the
// whole test is shown.
TEST_F(FillFixture, StartShiftAndAStartBeyondTheTest)
{
    fake.dialogs.autoOk = true;   // the messages are expected
    std::vector<float> v(13);
    for (int p = 0; p <= 12; ++p) v[static_cast<size_t>(p)] = static_cast<float>(p);
    Results({"Oil Temp"}, {v}, 0, 0.5);
    TimeReport("1", "1");
    Fill();
    ASSERT_EQ(grid.rows, 14 - 2);
    EXPECT_EQ(grid.at(1, 0), "0:00:01.00");
    EXPECT_EQ(grid.at(1, 1), "2.00");
    EXPECT_EQ(grid.at(11, 0), "0:00:06.00");
    EXPECT_TRUE(fake.dialogs.shown.empty());

    TimeReport("100", "1");
    Fill();
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text,
              "The time for this test is shorter than the 'Starting Time' you requested in the Report Options menu of "
              "100 seconds.  Instead of starting at 100 seconds, the report will start at Time = 0.0 seconds.");
    EXPECT_EQ(grid.rows, 14);
    EXPECT_EQ(grid.at(1, 0), "0:00:00.00");
}

// Corrected torque or power is preferred to observed, whatever the order of the columns. Observed
// power is labelled "ObsHP" when there is no corrected column. A column that never rises above
// zero gets neither a peak text nor a mark.
TEST_F(FillFixture, PeakTextsAndMarks)
{
    const std::vector<float> obs{300, 310, 305}, cor{320, 330, 325}, neg{-5, 0, -1}, hp{200, 210, 220};
    struct Case { std::vector<std::string> names; std::vector<std::vector<float>> cols; const char* torque; const char* power; };
    const Case cases[] = {
        {{"Obs Tq", "Corr Tq", "Corr HP"}, {obs, cor, hp}, "Pk Tq 330.00 @ 2600", "Pk HP 220.00 @ 2700"},
        {{"Corr Tq", "Obs Tq", "Obs HP"}, {cor, obs, hp}, "Pk Tq 330.00 @ 2600", "ObsHP 220.00 @ 2700"},
        {{"Obs Tq", "Obs HP"}, {neg, hp}, "", "ObsHP 220.00 @ 2700"},
    };
    for (const Case& c : cases) {
        // X runs 2500, 2600, 2700, so a highest value at the second point is reported at 2600 and
        // one at the third at 2700.
        Results(c.names, c.cols, 2500, 100);
        s.config.ReportSpecs = {"0", "0", "1", "0", "2500", "2700", "100", "0", "1", "", ""};
        Fill();
        EXPECT_EQ(grid.at(1, 0), " 2500");
        EXPECT_EQ(grid.at(0, 0), "RPM");
        std::string& line2 = s.report.TestSummary[2];
        // Cuts at the second line end, which leaves the torque and power lines. In the last case
        // the torque line is empty but its line end remains, so power stays on the second line.
        EXPECT_EQ(line2.substr(0, line2.find("\r", line2.find('\r') + 1)), std::string(c.torque) + "\r" + c.power)
            << c.names[0];
        for (int col = 1; col <= static_cast<int>(c.names.size()); ++col) {
            // In these columns the highest value is at the second or third point, so rows 2 and 3
            // are the ones to look at.
            const bool marked = grid.at(2, col).ends_with(" Pk") || grid.at(3, col).ends_with(" Pk");
            EXPECT_EQ(marked, c.cols[static_cast<size_t>(col - 1)] != neg) << c.names[static_cast<size_t>(col - 1)];
        }
        // The line after the two peak lines is the displacement line.
        EXPECT_NE(line2.find("cid"), std::string::npos);
    }
}

// Entry 0 set to "1" makes an RPM report although entry 1 says time. With entry 0 at "0", entry 1
// decides: "2" gives MPH and "3" gives KPH.
TEST_F(FillFixture, RpmReportAndSpeedAxis)
{
    Results({"Corr HP"}, {{100.5f, 120.25f}}, 3000, 250);
    s.config.ReportSpecs = {"1", "1", "1", "0", "3000", "3250", "250", "0", "0", "", ""};
    Fill();
    EXPECT_EQ(grid.at(0, 0), "RPM");
    EXPECT_EQ(grid.at(2, 0), "3250");
    EXPECT_EQ(grid.rows, 3);   // no average rows in an RPM report
    s.config.ReportSpecs = {"0", "3", "1", "0", "10", "", "5", "0", "1", "", ""};
    Fill();
    EXPECT_EQ(grid.at(0, 0), "KPH");
    s.config.ReportSpecs[1] = "2";
    Fill();
    EXPECT_EQ(grid.at(0, 0), "MPH");
}

// The report's record name selects the special view: "Perf Summary" gives 1 and "Com Heads" gives
// 2. The second kind cannot be compared across tests, so with several tests chosen the fill
// returns false and asks once for the dialog to open a test.
TEST_F(FillFixture, ReportKindsAndComTypeComparison)
{
    Results({"Corr HP"}, {{1}}, 3000, 250);
    s.config.ReportSpecs = {"0", "0", "1", "0", "", "", "250", "0", "1", "", ""};
    s.report.ReportSpecRecordName = "Perf Summary";
    Fill();
    EXPECT_EQ(s.report.SpecialCalcsView, 1);
    s.report.ReportSpecRecordName = "Com Heads";
    Fill();
    EXPECT_EQ(s.report.SpecialCalcsView, 2);
    int dialogShown = 0;
    ReportHooks hooks;
    hooks.showOpenTestDialog = [&] { ++dialogShown; };
    s.report.ReportMultiTests = 1;
    EXPECT_FALSE(FillResultsGrid(s, fake.dialogs, grid, hooks));
    EXPECT_EQ(dialogShown, 1);
}

// Two equal calls give three notes in all, so the state remembers between calls what has been
// shown. While a note is up, the flag for an open child form has to be 1, which is why it is
// checked inside the hook.
TEST_F(FillFixture, BeginnerNotes)
{
    Results({"Corr HP"}, {{1}}, 3000, 250);
    s.config.ReportSpecs = {"0", "0", "1", "0", "", "", "250", "0", "1", "", ""};
    s.config.BeginnerLevel = 1;
    std::vector<int> notes;
    ReportHooks hooks;
    hooks.showInfoNote = [&](int n) { notes.push_back(n); EXPECT_EQ(s.ui.ChildFormOpen, 1); };
    ASSERT_TRUE(FillResultsGrid(s, fake.dialogs, grid, hooks));
    ASSERT_TRUE(FillResultsGrid(s, fake.dialogs, grid, hooks));
    EXPECT_EQ(notes, (std::vector<int>{5, 7, 5}));
    EXPECT_TRUE(fake.dialogs.shown.empty());   // no output table row, no example box
}

TEST(ResultsGridComparison, RowOffsetsAndDifferences)
{
    // Test 0 from 2000 RPM, test 1 from 2500 RPM, at 100 RPM: test 1's
    // values move 5 rows down; a test from 1800 loses its first 2 rows.
    auto test = [](double firstX, int rows, const std::string& title, float base) {
        ComparedTest t;
        t.rows = rows;
        t.firstX = firstX;
        t.title = title;
        t.lines.push_back("RPM");
        for (int r = 1; r < rows; ++r) t.lines.push_back(Str(firstX + (r - 1) * 100));
        t.lines.push_back("Corr Tq");
        for (int r = 1; r < rows; ++r) t.lines.push_back(Format(base + r, "####0.00"));
        return t;
    };
    const std::vector<ComparedTest> tests{test(2000, 11, "a.cfg Run 1", 100), test(2500, 11, "b.cfg Run 1", 200),
                                          test(1800, 11, "c.cfg", 300)};
    ResultsGrid g;
    // One data type per test, with differences, in steps of 100. That gives 1 + 3 x 2 = 7 columns,
    // and one title row above the eleven table rows plus one more row.
    CombineComparison(g, tests, 1, true, 100);
    ASSERT_EQ(g.cols, 7);
    ASSERT_EQ(g.rows, 12 + 1);
    EXPECT_EQ(g.at(0, 1), "a.cfg Run 1");
    EXPECT_EQ(g.at(0, 3), "b.cfg Run 1");
    EXPECT_EQ(g.at(0, 2), "");
    EXPECT_EQ(g.at(1, 0), "RPM");
    EXPECT_EQ(g.at(1, 3), "Corr Tq");
    EXPECT_EQ(g.at(1, 4), "Dif.");
    EXPECT_EQ(g.at(1, 2), "");
    EXPECT_EQ(g.at(7, 0), " 2500");
    for (int r = 2; r <= 6; ++r) EXPECT_EQ(g.at(r, 3), "") << r;
    EXPECT_EQ(g.at(7, 3), "201.00");
    // Test 1's first value, 201, meets test 0's sixth, 106, at 2500 RPM, so the difference is 95.
    EXPECT_EQ(g.at(7, 4), Format(201.0 - 106.0, "#####0.###"));
    EXPECT_EQ(g.at(11, 3), "205.00");   // its last 5 rows fall off the table
    // The values for 1800 and 1900 RPM, 301 and 302, lie before the table's first row, so 303
    // comes first.
    EXPECT_EQ(g.at(2, 5), "303.00");    // the earlier test loses its first two rows
    EXPECT_EQ(g.at(2, 6), Format(303.0 - 101.0, "#####0.###"));
    EXPECT_EQ(g.at(3, 4), "");          // no value of test 1 there
}

// The file holds the cells column by column, one line each. Reading trims blanks and accepts a
// lone line feed as well as the pair as a line end, so a line feed followed by the pair leaves an
// empty line between.
TEST(ResultsGridComparison, CompReportLinesAndBytes)
{
    ResultsGrid g;
    g.resize(2, 2);
    g.at(0, 0) = "RPM";
    g.at(1, 0) = " 2500";
    g.at(0, 1) = "Corr Tq";
    g.at(1, 1) = "300.00 Pk";
    EXPECT_EQ(CompReportBytes(g), "RPM\r\n 2500\r\nCorr Tq\r\n300.00 Pk\r\n");
    EXPECT_EQ(ReadCompReportLines("RPM\r\n 2500 \n\r\n300"), (std::vector<std::string>{"RPM", "2500", "", "300"}));
    // A short file: the missing cells stay empty.
    ComparedTest t{3, 0, {"RPM", "1"}, "x"};
    CombineComparison(g, {t}, 1, false, 100);
    EXPECT_EQ(g.at(2, 0), "1");
    EXPECT_EQ(g.at(3, 0), "");
    EXPECT_EQ(g.at(2, 1), "");
}

// Taking the lines straight from the cells has to match writing the file and reading it back,
// including the trimming and the splitting at line ends. It also empties the cells.
TEST(ResultsGridComparison, LinesTakenFromTheCellsAreTheFilesLines)
{
    // Blanks at either end, empty cells, and cells that hold a line end
    // (which the file splits into several lines).
    const std::vector<std::vector<std::string>> grids{
        {"RPM", " 2500", "2600 ", "", "Corr Tq", " 300.00 Pk ", "  ", "301.00"},
        {"Time", "1\r\n2", "05.10", "", "a\rb", "c\n", "", ""},
    };
    for (const auto& cells : grids) {
        ResultsGrid g;
        // Sets rows and columns first; the eight texts put in next must match 4 x 2.
        g.resize(4, 2);
        g.cells = cells;
        // Worked out before the next call, which clears the cells it would be read from.
        const std::vector<std::string> expected = ReadCompReportLines(CompReportBytes(g));
        EXPECT_EQ(TakeCompReportLines(g), expected) << cells[1];
        EXPECT_TRUE(std::all_of(g.cells.begin(), g.cells.end(), [](const std::string& c) { return c.empty(); }));
    }
}

// Comparisons through the output builder and the compreport files.
struct ComparisonFixture : ::testing::Test {
    TempFolder dir;
    FakeServices fake;
    ProgramState s;
    ResultsGrid grid;

    void SetUp() override
    {
        s.programFolder = dir.path();
        fixture::InertiaDynoSpecs(s, 100);
        s.config.ReportSpecs = {"0", "0", "1", "0", "0", "8000", "100", "0", "1", "", ""};
        // Entries 3 and 4 become the torque and power columns; the channel flags below must be set
        // at the same positions for them to appear.
        s.output.ReportDataTypeCode[3] = 16;
        s.output.ReportDataTypeName[3] = "Corr Tq";
        s.output.ReportDataTypeCode[4] = 17;
        s.output.ReportDataTypeName[4] = "Corr HP";
        s.config.ReportChannelFlags[3] = s.config.ReportChannelFlags[4] = 1;
        s.prefs.HistoryLogSize = 25;
    }
    std::string Write(const std::string& name, double fromRpm)
    {
        return fixture::WriteTest(s, name, fixture::RampData(5, 100, fromRpm, 1000), {{0, 5, 1, 501}});
    }
    // Fills the same row in three parallel history lists. Two laps are picked, but the titles
    // expected below name only run 1.
    void Pick(int row, const std::string& path)
    {
        s.history.HistFile[static_cast<size_t>(row)] = path;
        s.history.HistPicked[static_cast<size_t>(row)] = 1;
        s.history.HistLaps[static_cast<size_t>(row)] = "1,3";
    }
    // Opens the file through the path held as the current folder. The failure flag is cleared
    // first, so that a value left from an earlier operation is not taken for this one. The paths
    // and names are set after the opening succeeded, alike for the current test and the report.
    void MakeCurrent(const std::string& path)
    {
        s.test.CurrentTestFolder = path;
        s.files.FileOpFailed = 0;
        OpenFile(s, fake.dialogs, kOpenOverlay);
        ASSERT_EQ(s.files.FileOpFailed, 0);
        s.test.CurrentTestPath = s.report.GraphTestPath = path;
        s.test.CurrentTestName = s.report.GraphTestName = fs::path(path).filename().string();
    }
    // The builder makes the output that the grid is filled from, so if it refuses, nothing is
    // filled and the grid keeps its earlier content.
    bool Report()
    {
        if (!RunReport(s, fake.dialogs)) return false;
        return FillResultsGrid(s, fake.dialogs, grid);
    }
};

TEST_F(ComparisonFixture, LaterStartingTestMovesDownAndDifferencesFollow)
{
    const std::string a = Write("a", 2000), b = Write("b", 2500);
    MakeCurrent(a);
    ASSERT_TRUE(Report());
    // A copy, because the comparison below writes into the same grid.
    const ResultsGrid single = grid;
    ASSERT_GT(single.rows, 20);
    EXPECT_EQ(single.at(1, 0), " 2000");

    // Row 3 is picked while the rows before it are not, so the picked tests need not stand
    // together.
    Pick(3, b);
    s.report.ReportMultiTests = 1;
    s.report.ReportShowDifference = 1;
    ASSERT_TRUE(Report());
    // File 0 must hold the current test exactly as its single report showed it.
    EXPECT_EQ(test::readFile(CompReportPath(s, 0)), CompReportBytes(single));
    const std::string file1 = test::readFile(CompReportPath(s, 1));
    EXPECT_EQ(file1.substr(0, 16), "RPM\r\n 2500\r\n 260");
    EXPECT_EQ(s.report.ReportTestIndex, 1);
    EXPECT_EQ(s.report.ReportTestTitles[0], "a.cfg Run 1");
    EXPECT_EQ(s.report.ReportTestTitles[1], "b.cfg Run 1");
    // Restored afterwards: the current test and the run of the report.
    EXPECT_EQ(s.test.CurrentTestPath, a);
    EXPECT_EQ(s.test.CurrentTestName, "a.cfg");
    EXPECT_EQ(s.config.ReportSpecs[2], "1");

    const int r0 = single.rows;
    ASSERT_EQ(grid.cols, 5);
    // Two blocks, one for each data type, of r0 + 1 rows each under a single title row. They start
    // at rows 1 and r0 + 2.
    ASSERT_EQ(grid.rows, (r0 + 1) * 2 + 1);
    EXPECT_EQ(s.report.PlotCount, 4);
    EXPECT_EQ(grid.at(0, 1), "a.cfg Run 1");
    EXPECT_EQ(grid.at(0, 3), "b.cfg Run 1");
    for (int b0 : {1, r0 + 2}) {
        EXPECT_EQ(grid.at(b0, 4), "Dif.");
        // Row b0 holds the names and b0 + 1 the first speed, 2000, so 2500 is five rows further
        // down. Test b has no values above that.
        EXPECT_EQ(grid.at(b0 + 6, 0), "2500");   // the lines are read back trimmed
        for (int j = 1; j <= 5; ++j) EXPECT_EQ(grid.at(b0 + j, 3), "") << j;
        EXPECT_NE(grid.at(b0 + 6, 3), "");
        // Val reads the leading number and stops at a peak mark, so marked cells can be subtracted
        // too.
        EXPECT_EQ(grid.at(b0 + 6, 4), Format(Val(grid.at(b0 + 6, 3)) - Val(grid.at(b0 + 6, 1)), "#####0.###"));
    }
    EXPECT_EQ(grid.at(r0 + 2, 1), "Corr HP");
}

// A report asked for over a test whose data file is cut short names the
// file each time, also after the fault was said before: never a refusal
// without a word.
TEST_F(ComparisonFixture, AReportOverADamagedDataFileNamesItEachTime)
{
    const std::string a = Write("a", 2000);
    MakeCurrent(a);
    // Drops the four characters of ".cfg" to reach the data file beside it.
    const std::string dat = a.substr(0, a.size() - 4) + ".DAT";
    ASSERT_TRUE(fs::exists(dat));
    // Cut only after the test was opened, so the fault first shows when the report is built.
    fs::resize_file(dat, 150);
    fake.dialogs.autoOk = true;
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        // Emptied so that each pass counts just its own message.
        fake.dialogs.shown.clear();
        EXPECT_FALSE(Report());
        const auto texts = fake.dialogs.texts();
        ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
        EXPECT_NE(texts[0].find(ShownPath(dat)), std::string::npos) << texts[0];
        if (time == 1) EXPECT_NE(texts[0].find("No report could be made."), std::string::npos) << texts[0];
    }
}

// Nine picks and the current test make ten, but a comparison takes seven, and the rest are left
// out without a message. The last index is then 6, and the grid has one X column and seven test
// columns.
TEST_F(ComparisonFixture, NinePickedTestsGiveSevenAndAMissingOneIsLeftOut)
{
    fake.dialogs.autoOk = true;   // the messages are expected
    // Ten copies of the first example.
    const fs::path examples = test::sourcePath("data/zlgdata/EXAMPLES");
    const fs::path folder = fs::path(dir.path()) / "zlgdata" / "Copies";
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int k = 0; k < 10; ++k) {
        const std::string name = "t" + std::to_string(k);
        for (const char* ext : {".cfg", ".dat", ".lap"})
            fs::copy_file(examples / (std::string("1 Inertia Dyno - 3 Pulls") + ext), folder / (name + ext));
        paths.push_back((folder / (name + ".cfg")).string());
    }
    MakeCurrent(paths[0]);
    for (int k = 1; k <= 9; ++k) Pick(k, paths[static_cast<size_t>(k)]);
    s.report.ReportMultiTests = 1;
    ASSERT_TRUE(Report());
    EXPECT_EQ(s.report.ReportTestIndex, 6);
    EXPECT_EQ(grid.cols, 8);
    EXPECT_EQ(grid.at(0, 7), "t6.cfg Run 1");
    EXPECT_TRUE(fake.dialogs.shown.empty());
    // Copies of one test: every block row of every test holds the same text.
    for (int r = 2; r < 10; ++r) EXPECT_EQ(grid.at(r, 7), grid.at(r, 1)) << r;

    // The third test disappears after it was picked. Its place goes to the next pick instead of
    // staying empty, so t7 now fills the last column.
    fs::remove(paths[2]);
    ASSERT_TRUE(Report());
    EXPECT_EQ(grid.at(0, 2), "t1.cfg Run 1");
    EXPECT_EQ(grid.at(0, 3), "t3.cfg Run 1");
    EXPECT_EQ(grid.at(0, 7), "t7.cfg Run 1");
    bool told = false;
    for (const auto& d : fake.dialogs.shown) told |= d.text == "This test was not found for reporting:\r\r    " + paths[2];
    EXPECT_TRUE(told);
    EXPECT_EQ(s.test.CurrentTestPath, paths[0]);
}

// Unlike a test whose .cfg file is missing, one that can be opened but gives no output keeps its
// column. The title stays, the cells below it are blank, and the current test's values are still
// shown.
TEST_F(ComparisonFixture, ATestWithoutOutputKeepsItsTitleAndAnEmptyColumn)
{
    fake.dialogs.autoOk = true;   // the messages are expected
    const std::string a = Write("a", 2000), b = Write("b", 2000);
    MakeCurrent(a);
    // Test b's data file is gone: the output builder refuses it.
    fs::remove(fs::path(b).replace_extension(".DAT"));
    Pick(1, b);
    s.report.ReportMultiTests = 1;
    ASSERT_TRUE(Report());
    ASSERT_EQ(grid.cols, 3);
    EXPECT_EQ(grid.at(0, 2), "b.cfg Run 1");
    for (int r = 1; r < grid.rows; ++r) EXPECT_EQ(grid.at(r, 2), "") << r;
    EXPECT_NE(grid.at(2, 1), "");
}

} // namespace
} // namespace zl
