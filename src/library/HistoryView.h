// The history log as the history window shows and edits it: the grid's
// cells, the pick and Save marks with their limits, titles, picked runs,
// clearing the log, and opening a logged test.
#pragma once

#include <string>
#include <vector>

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
class Dialogs;

// Who opened the window.
constexpr int kHistoryLogMode = 0;
constexpr int kHistoryGraphMode = 1;
constexpr int kHistoryReportMode = 2;
constexpr int kHistoryColumns = 14;
// Grid columns.
constexpr int kHistColPath = 0, kHistColPicked = 1, kHistColTitle = 2, kHistColRuns = 3, kHistColPickedRuns = 4,
              kHistColSave = 5;
// At most this many tests are picked (the current test counted) or marked Save.
constexpr int kMaxHistoryPicks = 8;
constexpr int kMaxHistorySaveMarks = 10;
constexpr int kHistoryTitleLength = 16;

// "Graph", "Report" or empty.
std::string HistoryCallerWord(int caller);
// The number of rows the log shows (HistoryLogSize, at least 25).
int HistoryRows(const ProgramState& s);
std::vector<std::string> HistoryHeadings(const ProgramState& s, int caller);
// The cells of log row `row` (empty cells for a free row).
std::vector<std::string> HistoryRowCells(const ProgramState& s, int row);
// The path as the grid shows it: lower case, without the library folder,
// or "..." and its last 30 characters when it lies elsewhere and is long.
std::string HistoryPathText(const ProgramState& s, const std::string& path);
// The help line under the grid.
std::string HistoryHelpLine(const ProgramState& s, int caller);

// Toggles the pick (column 1) or Save (column 5) mark of a row, within the
// limits; shows the limit message and returns false when refused.
bool ToggleHistoryMark(ProgramState& s, Dialogs& dialogs, int row, int column, int caller);
// Edits a row's title (at most 16 characters); true when it changed.
bool EditHistoryTitle(ProgramState& s, Dialogs& dialogs, int row, int caller);
// Asks for the picked runs of a row; true when they changed.
bool EditHistoryRuns(ProgramState& s, Dialogs& dialogs, int row, int caller);
// Clear History: keeps row 0 and the rows marked Save (moved up in their
// order); asks first. True when the log was cleared.
bool ClearHistory(ProgramState& s, Dialogs& dialogs);

enum class HistoryOpenResult { NotOpened, OpenedCloseWindow, OpenedKeepWindow };
// Opens the test of a row (column 0 click: asks first; a double click in
// the log mode opens at once). `save` runs the main window's Save command.
HistoryOpenResult OpenFromHistory(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int row,
                                  int caller, bool ask, const std::function<void()>& save);

} // namespace zl
