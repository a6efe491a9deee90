// Printing the graph window: a heading, the graph and its legend as they
// show on the screen (painted by the window into their page rectangles),
// the graph comment, and for each graph line its test summary and
// comments, over as many pages as needed.
#pragma once

#include "core/Printer.h"

namespace zl {

struct ProgramState;
struct Services;

struct GraphPrintPictures {
    PaintCallback graph, legend;
    double windowTwipsWide = 9615;   // the graph window's width
};

// Where the graph and the legend go on page 1, twips of the printable
// area, for a page of `pageWidth` x `pageHeight` twips.
struct GraphPrintPlaces {
    double graphX = 0, graphY = 0, graphW = 0, graphH = 0;
    double legendX = 0, legendY = 0, legendW = 0, legendH = 0;
};
GraphPrintPlaces GraphPrintLayout(const ProgramState& s, const std::string& printerName, double pageWidth,
                                  double pageHeight, double windowTwipsWide);

// Keeps the pictures inside the frame's rectangle and clear of each other:
// the layout's legend starts 0.04 of the width inside the graph, and in
// portrait the graph reaches below the rule over the graph comment. Each
// picture gives up the part it would cover.
void KeepPicturesClear(GraphPrintPlaces& at, double left, double top, double right, double bottom);

// Prints on the chosen printer (PrinterName, PrinterOrientation); true
// when the job was handed to the printer.
bool PrintGraph(ProgramState& s, Services& services, const GraphPrintPictures& pictures);

} // namespace zl
