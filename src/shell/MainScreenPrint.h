// "Print this Main Screen": the summary of the current test on paper. The
// torque and power graph fills the upper half of the page under the title
// block; below it the eight summary values, the test comments, and the
// data table in column groups side by side, continued on further pages
// with its heading line; last the drag-race estimate when it is shown.
// Every position is a fraction of the printable width and height.
#pragma once

#include <array>
#include <string>

#include "core/Printer.h"
#include "shell/DynoNotes.h"
#include "shell/MainGrid.h"

namespace zl {

struct ProgramState;
struct Services;

// The main screen as it is drawn.
struct MainScreenPrintout {
    std::array<std::string, 8> labels{};   // the summary labels (Label2)
    std::string comments;                  // the comment box
    std::string dataCaption;               // the data panel's caption
    MainGrid grid;
    DragEstimate estimate;                 // printed when shown
    PaintCallback graph;                   // paints the graph into its rectangle
};

// Rows per column group of the table: the grid's data rows (its row count
// without the heading row) shared out over `groups` groups, rounded up so
// that no row is left out.
int MainPrintRowsPerGroup(int gridRows, int groups);

// Prints the main screen on the chosen printer (PrinterName when it is
// installed, else the default) in the chosen orientation. A failure shows a
// message naming the printer; false then.
bool PrintMainScreen(ProgramState& s, Services& services, const MainScreenPrintout& screen);

} // namespace zl
