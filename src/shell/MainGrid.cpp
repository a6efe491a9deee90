/*
 * Builds the main screen's table from the results summary and draws the torque and power graph
 * from the table's texts, not from the summary itself. SetUpMainGrid therefore has to run before
 * DrawMainGraph. The comparison run is kept in s.config.PreviousRunTable; SyncMainGrid moves it
 * between there and the table, and DrawMainGraph calls it again before reading the comparison
 * columns. ComparisonShown decides the column count for both the table and its total width, so the
 * two agree within a redraw.
 */
#include "shell/MainGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/NiceScale.h"

namespace zl {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr int kColumnWidths[6] = {500, 700, 900, 900, 900, 900};

// Static, so that the reference MainGrid::text returns for a cell outside the table stays valid
// after the call.
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

} // namespace

void MainGrid::resize(int newRows, int newCols)
{
    rows = std::max(newRows, 0);
    cols = std::max(newCols, 0);
    cells.resize(static_cast<size_t>(rows));
    // Old rows are resized as well as new ones: text and set check only against rows and cols, so
    // each row must hold exactly cols cells.
    for (auto& r : cells)
        r.resize(static_cast<size_t>(cols));
    widths.resize(static_cast<size_t>(cols), 0);
}

const std::string& MainGrid::text(int r, int c) const
{
    if (r < 0 || c < 0 || r >= rows || c >= cols)
        return emptyText();
    return cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

void MainGrid::set(int r, int c, std::string t)
{
    if (r < 0 || c < 0 || r >= rows || c >= cols)
        return;
    cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = std::move(t);
}

bool ComparisonShown(const ProgramState& s)
{
    return s.prefs.Pref[kPrefShowComparison] == 1 && s.config.PreviousRunHidden == 0;
}

void SetDataGridHeaders(ProgramState& s)
{
    auto& t = s.summary.SummaryColumnTitles;
    const std::string& tq = s.prefs.TorqueUnit;
    const std::string& hp = s.prefs.PowerUnit;
    t = {"Point", "RPM", "Corr " + tq, "Corr " + hp, "Corr " + tq + " (previous)", "Corr " + hp + " (previous)"};
}

void SetUpMainGrid(const ProgramState& s, MainGrid& grid)
{
    // At least one data row is kept: with SummaryRows 0 the table has the titles and a row
    // numbered 1 whose other cells are blank.
    const int rows = std::max(s.summary.SummaryRows, 1);
    const int cols = ComparisonShown(s) ? 6 : 4;
    // Emptied first because resize keeps existing cells; texts of the previous run would otherwise
    // remain where the summary has no row.
    grid.cells.clear();
    grid.resize(rows + 1, cols);
    grid.titleRowHeight = 450;
    for (int c = 0; c < cols; ++c) {
        grid.widths[static_cast<size_t>(c)] = kColumnWidths[c];
        grid.set(0, c, s.summary.SummaryColumnTitles[static_cast<size_t>(c)]);
    }
    for (int r = 1; r <= rows; ++r)
        grid.set(r, 0, Format(r, "#0"));
    FillMainGrid(s, grid);
}

int MainGridColumnsWidth(const ProgramState& s)
{
    int width = 0;
    for (int c = 0; c < (ComparisonShown(s) ? 6 : 4); ++c)
        width += kColumnWidths[c];
    return width;
}

void FillMainGrid(const ProgramState& s, MainGrid& grid)
{
    const auto& table = s.summary.SummaryTable;
    for (int i = 1; i <= s.summary.SummaryRows; ++i) {
        // Stops at the shorter of the summary and the table. Row 0 is skipped in both, and summary
        // columns 0 to 2 land in table columns 1 to 3.
        if (static_cast<size_t>(i) >= table.size() || i >= grid.rows)
            break;
        for (int j = 0; j <= 2; ++j)
            grid.set(i, j + 1, table[static_cast<size_t>(i)][static_cast<size_t>(j)]);
    }
}

void SyncMainGrid(ProgramState& s, MainGrid& grid, int Direction)
{
    auto& previous = s.config.PreviousRunTable;
    if (Direction == 1) {
        // Runs over the whole stored table, so a short run leaves no rows behind from a longer one
        // stored earlier.
        for (int i = 1; i < kPreviousRunRows; ++i)
            for (int j = 1; j <= 3; ++j)
                previous[static_cast<size_t>(i)][static_cast<size_t>(j)] = i < grid.rows ? Trim(grid.text(i, j))
                                                                                         : std::string();
        return;
    }
    // Blanked before matching, so a row without a partner stays empty; DrawMainGraph takes an
    // empty cell as "no comparison value here".
    for (int r = 1; r < grid.rows; ++r) {
        grid.set(r, 4, std::string());
        grid.set(r, 5, std::string());
    }
    for (int r = 1; r < grid.rows; ++r) {
        const double rpm = RoundHalfEven(Val(grid.text(r, 1)));
        for (int i = 1; i < kPreviousRunRows; ++i) {
            const auto& row = previous[static_cast<size_t>(i)];
            // The test for an empty RPM matters: Val of an empty text is 0 and would match a table
            // row whose RPM is blank. The search does not stop at a match, so of two stored rows
            // with the same RPM the later one wins.
            if (row[1].empty() || Val(row[1]) != rpm)
                continue;
            grid.set(r, 4, row[2]);
            grid.set(r, 5, row[3]);
        }
    }
}

ChartModel DrawMainGraph(ProgramState& s, MainGrid& grid, MainGraphColumns* columnsOut)
{
    const bool comparison = ComparisonShown(s) && grid.cols >= 6;
    // The comparison columns always match the rows the table has now.
    if (comparison)
        SyncMainGrid(s, grid, 0);
    s.history.SplashDone = 0;

    // With the second scale each run is one set, torque as the value and power as the extra.
    // Without it torque and power are sets of their own, and extra column 0 means none, since
    // column 0 holds only point numbers.
    const bool secondScale = s.prefs.Pref[kPrefSameTqHpScale] != 0;
    MainGraphColumns columns;
    if (secondScale) {
        columns.values = {2};
        columns.extras = {3};
        if (comparison) {
            columns.values.push_back(4);
            columns.extras.push_back(5);
        }
    } else {
        columns.values = {2, 3};
        columns.extras = {0, 0};
        if (comparison) {
            columns.values.insert(columns.values.end(), {4, 5});
            columns.extras.insert(columns.extras.end(), {0, 0});
        }
    }

    // The comparison curve holds its own first and last values beyond its
    // ends.
    int firstRow = 0, lastRow = 0;
    // The first and last rows holding a comparison power; 0 means there is none.
    if (comparison) {
        for (int r = 1; r < grid.rows && firstRow == 0; ++r)
            if (!grid.text(r, 5).empty())
                firstRow = r;
        for (int r = grid.rows - 1; r >= 1 && lastRow == 0; --r)
            if (!grid.text(r, 5).empty())
                lastRow = r;
    }

    ChartModel m;
    m.background = 15;
    m.textColor = 0;
    m.gridStyle = 0;
    const int width = s.prefs.Pref[kPrefMainGraphThick] == 1 ? 2 : 1;
    const int points = std::max(grid.rows - 1, 0);
    double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;

    for (size_t set = 0; set < columns.values.size(); ++set) {
        ChartSeries series;
        // Colours follow the order of the sets: 3 is the current torque, and on a single scale 4
        // is the current power. LayOutMainView colours the axis titles to match, so the two must
        // change together.
        series.color = static_cast<int>(set) + 3;
        series.width = width;
        series.extraPattern = 1;
        const int valueColumn = columns.values[set];
        const int extraColumn = columns.extras[set];
        const bool isComparison = valueColumn >= 4;
        bool begun = false;
        for (int p = 1; p <= points; ++p) {
            double x = Val(grid.text(p, 1));
            double y = Val(grid.text(p, valueColumn));
            double extra = extraColumn ? Val(grid.text(p, extraColumn)) : kNoValue;
            if (isComparison) {
                if (grid.text(p, valueColumn).empty()) {
                    // If comparison values fill rows 3 to 6 of 8, points 1 and 2 repeat row 3 and
                    // points 7 and 8 repeat row 6, RPM included. Each set thus keeps one point per
                    // table row, and a point's number is still its row.
                    const int fill = begun ? lastRow : firstRow;
                    if (fill == 0) {
                        x = kNoValue;
                        y = extra = kNoValue;
                    } else {
                        x = Val(grid.text(fill, 1));
                        y = Val(grid.text(fill, valueColumn));
                        if (extraColumn)
                            extra = Val(grid.text(fill, extraColumn));
                    }
                } else {
                    begun = true;
                    if (extraColumn && grid.text(p, extraColumn).empty())
                        extra = kNoValue;
                }
            }
            series.x.push_back(x);
            series.y.push_back(y);
            if (extraColumn)
                series.extra.push_back(extra);
            if (std::isfinite(x)) {
                // An RPM of 0, as a blank cell gives, is left out of the minimum so that it does
                // not stretch the axis down to 0.
                if (x != 0)
                    xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
            }
        }
        m.series.push_back(std::move(series));
    }

    // If no RPM other than 0 was found, xMin is still infinite and the axis is left as ChartModel
    // sets it up.
    if (xMax >= xMin && std::isfinite(xMin)) {
        const NiceScale scale = PickNiceScale(xMin, xMax);
        m.x.automatic = false;
        m.x.min = scale.min;
        m.x.max = scale.max;
        m.x.divisions = scale.totalDivisions;
    }
    if (columnsOut)
        *columnsOut = columns;
    return m;
}

void SelectGridPoint(MainGrid& grid, int point, int column)
{
    if (point < 1 || point >= grid.rows)
        return;
    grid.row = point;
    // Column 0, the point number, is never selected.
    grid.col = std::clamp(column, 1, std::max(grid.cols - 1, 1));
    // With topRow 1, point 11 moves topRow to 2. With topRow 5, point 5 moves it to 4, leaving one
    // row visible above the selection.
    if (point >= grid.topRow + kGridScrollRows)
        grid.topRow = point - (kGridScrollRows - 1);
    else if (point <= grid.topRow)
        grid.topRow = std::max(point - 1, 1);
}

} // namespace zl
