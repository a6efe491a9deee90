// "Print History": the history log as a ruled table under a three-line
// heading, the report comment and a title, continued on as many pages as
// the log needs. The table is what the history window's grid shows.
#pragma once

#include <string>
#include <vector>

namespace zl {

struct ProgramState;
struct Services;

inline constexpr int kHistoryGridColumns = 14;
inline constexpr const char* kHistoryPrintTitle = "Log of Most Recent Test Results plus Saved Tests Results (if any)";

// The history grid: row 0 the headings, then one row per log entry, each
// of kHistoryGridColumns texts (0 path, 1 pick mark, 2 title, 3 runs,
// 4 picked runs, 5 Save mark, 6 engine number, 7 date, 8 and 9 peaks,
// 10 to 13 bore, stroke, cylinders, displacement).
using HistoryGridTexts = std::vector<std::vector<std::string>>;

// One printed column: the grid column, its left edge and width as
// fractions of the table's basis.
struct HistoryPrintColumn {
    int column = 0;
    double left = 0, width = 0;
};
// The columns of a wide page, or of a tall page (no pick mark, title or
// picked runs; the basis is then 1.18 page widths).
std::vector<HistoryPrintColumn> HistoryPrintColumns(bool tallPage);

// The time of day as the heading prints it: "h:mm:ss am/pm" ("2:05:09 pm").
std::string HistoryPrintTime(int hour, int minute, int second);

enum class HistoryPrintResult { Printed, Stopped, Cancelled, Failed };

// Prints the grid on the chosen printer. A tall page first asks whether to
// stop ("Stop Printing ?"): Yes prints nothing. Then the report comment is
// asked for: Cancel prints nothing, a blank comment prints no comment
// line.
HistoryPrintResult PrintHistoryLog(const ProgramState& s, Services& services, const HistoryGridTexts& grid);

} // namespace zl
