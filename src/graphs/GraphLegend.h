// The graph window's legend as plain drawing: one box per graph line with
// its caption, one row per data set with its label in the set's colour,
// the cursor readings, statistics or time shifts beside the rows, the X
// title and the cursor position at the bottom. Positions are view units of
// the legend pane: x from 0 at the left, y from 0 at the bottom to 1000 at
// the top; font sizes are the pane's font sizes (the painter maps both to
// pixels).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
struct GraphWork;

struct LegendMetrics {
    int fontSize = 85;
    int rowHeight = 25;
};
// Font size and row height for the lines and sets shown and the label size
// chosen (0 classic, 1 larger, 2 largest); a large window gets 3/4 of the
// row height, black-and-white printing 3/4 of the font.
LegendMetrics LegendFontAndRow(int lineCount, int setCount, int legendSize, double windowTwipsWide,
                               double windowTwipsHigh, bool printingBlackWhite);

// The caption as it fits its box's top edge at the legend's size: whole,
// or cut short in its middle with "...", keeping its end (the run or lap
// that tells the boxes of one test apart). A long test name keeps the size
// of the rows under it, on the screen as on paper: shrunk to fit, it went
// out of reading.
std::string ElideCaption(const std::string& caption, const std::function<double(const std::string&)>& width);

struct LegendItem {
    enum Kind { Text, Box, Line } kind = Text;
    double x = 0, y = 0, w = 0, h = 0;   // Text at (x, y); Box from (x, y) w by h; Line to (w, h)
    int color = 0;
    int fontSize = 85;
    int pattern = 0;                      // Line: the set's pattern (black-and-white sample)
    bool eraseBackground = false;         // Line drawn in the background colour
    bool sample = false;                  // Line: a plotted line's sample, drawn with its pen
    std::string text;
};

struct LegendDrawing {
    int background = 0;
    std::vector<LegendItem> items;
    bool moreUp = false, moreDown = false;   // the More buttons shown
};

// Measures a text at a font size in view units.
using LegendMeasure = std::function<double(const std::string& text, int size)>;

// Paints the legend from the window's tables (DrawLegend): fills
// LegendRowY, LegendRowHeight and LegendFontSize and clears DualCursorStat
// after a statistic was drawn.
LegendDrawing DrawLegend(ProgramState& s, GraphWork& w, double paneTwipsWide, double windowTwipsWide,
                         double windowTwipsHigh, const LegendMeasure& measure);

// The set whose row lies within half a row of y (0 when none).
int LegendSetAt(const GraphWork& w, double y);

} // namespace zl
