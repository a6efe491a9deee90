// The results grid of the report screen: the series of a report request laid
// out as a table (one row per report point, the X value in column 0, one
// column per data type, optional average rows, peak marks on the torque and
// power columns), and the comparison of up to seven tests picked in the
// History Log, combined through the files "\compreport<N>.txt" in the
// program folder (one line per cell, column after column, CR LF ended).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
class Dialogs;

// The cells of the grid, row 0 the title row and column 0 the X column.
struct ResultsGrid {
    int rows = 0, cols = 0;
    std::vector<std::string> cells;   // row after row

    // Empties every cell.
    void resize(int r, int c);
    // Changes the row count, keeping the rows that stay.
    void setRows(int r);
    std::string& at(int r, int c) { return cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)]; }
    const std::string& at(int r, int c) const
    {
        return cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)];
    }
};

// What the fill asks of the windows around it; each may be left empty.
struct ReportHooks {
    // Hides the main screen's two pictures (a report is shown).
    std::function<void()> hideMainPictures;
    // Shows information note `note` modally (the caller checked its flag).
    std::function<void(int note)> showInfoNote;
    // The test-file dialog, for a comparison of a "Com" report type.
    std::function<void()> showOpenTestDialog;
    // Opening files (the engine and vehicle folders, the comment box).
    LibraryWindows library;
};

// The text of an X value in a time report: hours, minutes and seconds
// ("1:02:05.50", "0:01:05.30", "0:00:05.10"), or plain seconds ("#######.000").
std::string ReportTimeText(double seconds, bool plainSeconds);

// The number format of a data column, chosen by its name.
std::string ReportColumnFormat(std::string_view name, std::string_view torqueUnit, std::string_view powerUnit,
                               std::string_view tqHpFormat);

// The report run of the report screen's commands: runs the output builder in
// report mode for the current test; true when it gave output (PlotCount is
// then SeriesPerTest).
bool RunReport(ProgramState& s, Dialogs& dialogs);

// Lays the report just computed out in `grid`, with the comparison when
// ReportMultiTests is 1; refreshes TestSummary and the report values
// (ReportBuilt, ReportTestIndex, ReportTestTitles, GraphLineNotes,
// SpecialCalcsView, PlotCount). False when nothing was filled (a "Com"
// report type compared: the test-file dialog was shown instead).
bool FillResultsGrid(ProgramState& s, Dialogs& dialogs, ResultsGrid& grid, const ReportHooks& hooks = {});

// The compreport files.
std::string CompReportPath(const ProgramState& s, int testIndex);
std::string CompReportBytes(const ResultsGrid& grid);
// The lines of a compreport file, blanks at both ends dropped.
std::vector<std::string> ReadCompReportLines(std::string_view bytes);
// ReadCompReportLines(CompReportBytes(grid)), taking the cells out of `grid`
// instead of copying them (its cells are left empty).
std::vector<std::string> TakeCompReportLines(ResultsGrid& grid);

// One collected test of a comparison: the row count of its grid, the X of
// its first data row and its lines as read back.
struct ComparedTest {
    int rows = 0;
    double firstX = 0;
    std::vector<std::string> lines;
    std::string title;
};
// The combined table of `tests` (test 0 first) with `dataTypes` data types,
// difference columns when `differences`, rows shifted by the first X values
// at `increment` (none when it is not above 0).
void CombineComparison(ResultsGrid& grid, const std::vector<ComparedTest>& tests, int dataTypes, bool differences,
                       double increment);
// The same, moving the cells out of `tests` (their lines are left empty).
void CombineComparison(ResultsGrid& grid, std::vector<ComparedTest>&& tests, int dataTypes, bool differences,
                       double increment);

// Column widths in twips of a window `widthTwips` wide with `plotCount` data
// columns (index 0 the X column).
std::vector<int> ResultsColumnWidths(int widthTwips, int plotCount, std::string_view reportKind, bool comparisonWithDifference);

} // namespace zl
