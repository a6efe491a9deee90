// The channel panels' calibration table: ten rows A to J of a signal cell
// and a data cell (cell 2r and 2r + 1 of row r; the window's inputs 12 to
// 31), their row operations, the sort, the table description they turn
// into and the bounds of the preview plot.
#pragma once

#include <array>
#include <string>

namespace zl {

constexpr int kCalRows = 10;
constexpr int kCalFirstCellInput = 12;
using CalCells = std::array<std::string, 2 * kCalRows>;

// The row of input `input` (12..31), -1 for any other input.
int CalRowOfInput(int input);

void ClearCalRow(CalCells& cells, int row);
// Rows from `row` on move down one place (the last row is dropped); `row`
// becomes blank.
void InsertCalRow(CalCells& cells, int row);
// Rows below `row` move up one place; the last row becomes blank.
void DeleteCalRow(CalCells& cells, int row);
// Smallest signal first; rows with a blank signal cell are dropped.
void SortCalRows(CalCells& cells);

// Range codes of a table description: 1 "(5v) ", 2 "(10v) ", 3 "(1000) ",
// anything else "(4096) ".
std::string CalTableDescription(const CalCells& cells, int rangeCode);
// The cells of a table text (a description without its "Cstm Table" head).
CalCells CalCellsFromText(const std::string& text);

// The heading of the signal column: "Volts" on a volt range, else "Counts".
const char* CalSignalHeading(int rangeEntry);

struct CalPreviewBounds {
    bool empty = true;          // no cell holds a number
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
// The true smallest and largest value of each column over its filled cells.
CalPreviewBounds PreviewBoundsOf(const CalCells& cells);

// ---- the correction read ------------------------------------------------------------

// A reading (volts on a volt range, counts otherwise) as the raw sample
// the calibration converts: full scale 1024 counts on the USB box, else
// 4096; `rangeEntry` 1 five volts, 2 ten volts.
long CorrectionRawValue(double reading, int rangeEntry, bool usbBox);
// The correction that makes `uncorrected` read `desired`, "####.###"
// without a bare trailing point.
std::string CorrectionText(double desired, double uncorrected);

} // namespace zl
