// Grid rows and columns sized from a design in twips. A design folds a row
// or column it keeps out of sight to a few twips: less than the grid line
// it would still be drawn with, so that a run of such rows showed as a grey
// band. Folded ones are hidden instead (they keep their cells and their
// numbers, so everything that counts rows and columns stays as it was).
#pragma once

#include <QTableView>

namespace zl {

// Below this many pixels a row or column is folded away.
inline constexpr int kFoldedGridPixels = 3;

inline void SetGridRowHeight(QTableView& grid, int row, int pixels)
{
    const bool folded = pixels < kFoldedGridPixels;
    grid.setRowHidden(row, folded);
    if (!folded)
        grid.setRowHeight(row, pixels);
}

inline void SetGridColumnWidth(QTableView& grid, int column, int pixels)
{
    const bool folded = pixels < kFoldedGridPixels;
    grid.setColumnHidden(column, folded);
    if (!folded)
        grid.setColumnWidth(column, pixels);
}

} // namespace zl
