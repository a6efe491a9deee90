// The data table of the main screen (Grid1) as values, and the graph drawn
// from it: the corrected torque and power of the current run against RPM,
// with the comparison ("previous") run beside and over them.
//
// Table columns: 0 the point number, 1 RPM, 2 and 3 corrected torque and
// power (texts of the results summary, the peak rows marked " Pk"), 4 and 5
// the comparison run's torque and power. Row 0 holds the column titles.
#pragma once

#include <string>
#include <vector>

#include "graphs/Chart.h"

namespace zl {

struct ProgramState;

struct MainGrid {
    int rows = 0;                  // the title row included
    int cols = 0;
    std::vector<std::vector<std::string>> cells;   // [row][column]
    std::vector<int> widths;       // per column, twips
    int titleRowHeight = 450;      // twips
    int row = 1, col = 1;          // the selected cell
    int topRow = 1;                // the first data row in view

    void resize(int rows, int cols);   // keeps the cells that stay
    const std::string& text(int r, int c) const;   // "" outside the table
    void set(int r, int c, std::string text);      // ignored outside the table
    int dataRows() const { return rows > 0 ? rows - 1 : 0; }
};

// The comparison run is shown in the table and the graph.
bool ComparisonShown(const ProgramState& s);

// The titles of the table's columns from the torque and power units.
void SetDataGridHeaders(ProgramState& s);

// The table for this redraw: SummaryRows + 1 rows, 6 columns with the
// comparison shown else 4, the titles, widths and point numbers, and the
// summary in columns 1 to 3 (FillMainGrid).
void SetUpMainGrid(const ProgramState& s, MainGrid& grid);
// The width of the table's columns together, twips, for this redraw's
// number of columns.
int MainGridColumnsWidth(const ProgramState& s);
void FillMainGrid(const ProgramState& s, MainGrid& grid);

// Direction 1 stores the table's columns 1 to 3 as the comparison run
// (PreviousRunTable rows 1 to 99, trimmed; the other rows emptied); any
// other direction fills columns 4 and 5 from it, matching each row's RPM
// (rounded to a whole number) with the comparison row of that RPM.
void SyncMainGrid(ProgramState& s, MainGrid& grid, int Direction);

// Which table column each point of a graph set shows.
struct MainGraphColumns {
    std::vector<int> values;       // per set
    std::vector<int> extras;       // per set, 0 when the set has no extra values
};

// The main-screen graph from the table (DrawMainGraph): the comparison
// columns filled again when they are shown, the data sets and their
// colours, the line width, the RPM axis from PickNiceScale and the Y axes
// scaled from the data. Clears SplashDone.
ChartModel DrawMainGraph(ProgramState& s, MainGrid& grid, MainGraphColumns* columns = nullptr);

// A click on point `point` (from 1) of set `set` (from 1), whose value
// comes from table column `column`: selects that cell and scrolls the
// table so that the row is in view: a row kGridScrollRows or more below the
// top row becomes the tenth row in view, a row at or above the top row the
// second (the first when it is row 1).
constexpr int kGridScrollRows = 10;
void SelectGridPoint(MainGrid& grid, int point, int column);

} // namespace zl
