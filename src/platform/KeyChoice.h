// The choice the user makes in a list or grid whose click acts, made with the
// mouse or with the keys alike. A list box of the desktop the program came
// from runs its click whenever the user moves its highlight, by mouse or by
// key; a list or grid that acts on a click is wired here, and only here, so
// that the keyboard reaches what the mouse does.
#pragma once

#include <functional>

class QAbstractItemView;
class QListWidget;
class QTableWidget;

namespace zl {

enum class ListChoiceKeys {
    // A list whose click shows (lists a folder, previews a file, fills a name
    // box): the click runs whenever the highlight moves to an item by a key
    // (the arrows, Home, End, the page keys, a letter typed to find an
    // entry), and on Space on the item highlighted.
    Moving,
    // A list whose click commits (opens or deletes a saved layout and closes
    // the list): the keys only move the highlight; Space or Enter on the
    // item highlighted is the click.
    Confirming,
};

// Runs `chosen` with the row the user chose: by a click on an item, or by the
// keys as `keys` says. A row the program itself makes current runs nothing.
void OnListChoice(QListWidget* list, ListChoiceKeys keys, std::function<void(int row)> chosen);

// A grid whose click on a cell edits or opens, its rows the things it lists
// (tests, channels), moved over by the keys as GridKeys says: the click, or
// Space on the current cell (the arrows only move; moving never edits).
// Where a double click on a row does more (`opened`: opens the test),
// Enter on the current cell does that. Home and End go to the first and the
// last row of values, as they do in every list of the program (in the
// column the user is in; with Ctrl too).
void OnGridChoice(QTableWidget* grid, std::function<void(int row, int column)> chosen,
                  std::function<void(int row, int column)> opened = {}, int firstRow = 0);

// The keys of a grid the user moves over: Tab and Shift+Tab leave it for
// the window's next control and back, as they do every other control; the
// arrows move between its cells from its current cell. The grid has one
// whenever it has the keyboard: where it has none yet, the first cell
// shown of `firstRow` (the first row of values, below a row of headings);
// where the program filled the grid again meanwhile (which drops the
// current cell), the cell the user was on, or the nearest one there is now.
void GridKeys(QAbstractItemView* grid, int firstRow = 0);

} // namespace zl
