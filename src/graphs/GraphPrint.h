// The graph printout: a heading, the graph and its legend side by side,
// the graph comment, and for each graphed test (or run or lap) its summary
// and comments, over as many pages as they need. In portrait the graph
// takes the upper part of page 1 and the texts follow below it; in
// landscape page 1 holds the heading and a page-high graph, the texts
// start on page 2. The window paints the graph and the legend into the
// rectangles it is given (PaintCallback), so the paper shows what the
// screen shows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Printer.h"

namespace zl {

struct ProgramState;
struct Services;

// One graph line (a test, run or lap) as the printout lists it.
struct GraphPrintLine {
    std::string caption;          // GraphLineCaption
    std::string editedCaption;    // EditedLineCaption (printed when UseEditedTitles is on and it is not empty)
    std::array<std::string, 4> summary{};   // summary lines 0 to 3, printed as four columns
    std::string notes;            // the test's comments
};

struct GraphPrintout {
    std::vector<GraphPrintLine> lines;
    bool useEditedTitles = false;
    PaintCallback graph;          // the chart, formatted for paper, with its cursor lines
    PaintCallback legend;         // the legend pane
};

// Where the graph and the legend go on page 1, in twips of the printable
// area (`pageWidth` x `pageHeight`), by the printer's name (a printer
// named with "Acrobat" or "Adobe" gets wider margins), the dot-matrix
// choice and the printed-size, shrink and border-shift preferences.
struct GraphPrintPlacement {
    double graphX = 0, graphY = 0, graphWidth = 0, graphHeight = 0;
    double legendX = 0, legendY = 0, legendWidth = 0, legendHeight = 0;
};
GraphPrintPlacement PlaceGraphOnPage(const ProgramState& s, const std::string& printerName, double pageWidth,
                                     double pageHeight);

// The time in the heading: "h:mm am" / "h:mm pm".
std::string GraphPrintTime(int hour, int minute);

// Prints the graph window's printout on the chosen printer (PrinterName
// when it is installed, else the default) in the chosen orientation. The
// graph comment, the summaries and the comments are printed as the print
// choices of the configuration say. A job that cannot start or finish
// shows a message naming the printer; false then.
bool PrintGraph(ProgramState& s, Services& services, const GraphPrintout& printout);

} // namespace zl
