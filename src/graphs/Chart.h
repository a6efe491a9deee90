// What a graph shows, as plain values: its data sets (points with an X and
// a Y value, a hidden flag, and optionally an extra value per point drawn
// against a second Y scale), colours from the 16-colour palette, line
// patterns and widths, grid, axes and titles; where a drawing put the plot
// (ChartGeometry, the data <-> pixel mapping); and what is drawn over it
// (ChartOverlay: cursor lines, the zoom box, an outline). The charting
// widget (graphs/ui) draws a ChartModel on the screen, into a picture or
// onto a printed page with one drawing routine.
//
// Also the reduction that keeps a redraw proportional to the width of the
// plot: a data set with more points than the plot has pixel columns is
// drawn from the first, lowest, highest and last point of each run of
// consecutive points that fall into one pixel column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zl {

// Grid styles of a chart.
constexpr int kGridStandard = 0;   // major grid lines, dotted
constexpr int kGridFine = 1;       // major grid lines solid, fine lines between them
constexpr int kGridNone = -1;      // no grid

// A set colour that lets the chart pick: DefaultLineColorIndex of the
// background for the set's number (from 1).
constexpr int kChartDefaultColor = -1;

// Line patterns of a set.
constexpr int kPatternSolid = 0, kPatternDash = 1, kPatternDot = 2, kPatternDashDot = 3, kPatternDashDotDot = 4;

// One data set. A point whose X or Y (or extra) value is not a number (NaN)
// is not drawn, and neither is a hidden point: the line breaks there.
struct ChartSeries {
    int color = 0;                 // palette index 0..15, or kChartDefaultColor
    int pattern = kPatternSolid;   // drawn while the model's patternedLines is on
    int width = 1;                 // screen pixels, drawn while the model's thickLines is on
    int marker = 0;                // above 0: each point a filled square this many screen pixels wide, not joined
    std::vector<double> x, y;
    // Per point: 1 = hidden (not drawn, breaks the line, not found by a
    // click). Empty, or shorter than the points: the rest are shown.
    std::vector<char> hidden;
    // Values drawn against the second Y scale (empty: none), one per point.
    std::vector<double> extra;
    int extraPattern = 1;          // the pattern of the line of extra values
    std::string label;

    bool isHidden(size_t point) const { return point < hidden.size() && hidden[point] != 0; }
    void setHidden(size_t point, bool hide);
    bool operator==(const ChartSeries&) const = default;
};

// One axis as the caller sets it. With `automatic` the chart picks a round
// scale over the data (PickNiceScale); otherwise it draws `min` .. `max`
// with `divisions` as PickNiceScale counts them: for a range that
// straddles zero, the divisions of its larger side counted from zero (the
// divisions are then placed from zero: -25 .. 100 with 8 divisions has its
// lines every 12.5 from -25), else the divisions from min to max.
struct ChartAxis {
    bool automatic = true;
    double min = 0, max = 1;
    int divisions = 5;
    std::string labelFormat;       // number format of the labels; empty: from the size of the range
    std::string title;             // X axis: under its labels
    bool operator==(const ChartAxis&) const = default;
};

struct ChartModel {
    std::vector<ChartSeries> series;   // the data sets; set number k (from 1) is series[k - 1]
    ChartAxis x, y, y2;            // y2: the second Y scale of the extra values
    int background = 15;           // palette index
    int textColor = 0;             // palette index of labels and axes
    int gridStyle = kGridStandard; // kGridStandard, kGridFine or kGridNone
    bool thickLines = true;        // off: every line one pixel wide, whatever its set's width
    bool patternedLines = true;    // off: every line solid, whatever its set's pattern
    std::string title;             // at the top left
    // The title's size in tenths of a point (0: the painter's font). With
    // `titleMaxWidth` (view units, 1000 across the whole drawing; 0: no
    // limit) a wider title is drawn `titleSizeStep` tenths smaller until it
    // fits (ChartGeometry::titleSize tells the size drawn).
    double titleSize = 0;
    double titleMaxWidth = 0;
    double titleSizeStep = 5;
    // Titles over the plot, at its left and right (right-aligned), each in
    // its own colour (-1: the text colour), `titleInset` screen pixels in
    // from the edges of the area.
    std::string leftTitle, rightTitle;
    int leftTitleColor = -1, rightTitleColor = -1;
    double titleInset = 0;

    bool hasExtraValues() const;
    // The colour set `set` (from 0) is drawn in: its own, or the default
    // colour of its number on the background.
    int colorOf(size_t set) const;
    // The number of points of the data sets (the longest set's; all sets
    // share it once setPointCount has run).
    size_t pointCount() const;
    // Gives every set `n` points: points added are (0, 0) and shown, points
    // beyond `n` are dropped (with their hidden flags and extra values).
    void setPointCount(size_t n);
    // Sets the number of data sets; sets added have the point count and
    // the default colour.
    void setSetCount(size_t n);
    bool operator==(const ChartModel&) const = default;
};

// The limits an axis is drawn with: its own when it is not automatic, else
// a round scale (PickNiceScale) over the values given; a range without
// values gives 0 .. 1.
struct AxisRange {
    double min = 0, max = 1;
    int divisions = 1;             // major divisions from min to max (rounded)
    double step = 1;               // the size of one major division
    std::string labelFormat;
    // The values of the major lines within min .. max: multiples of the
    // step from zero when the range straddles zero, else min, min + step ...
    std::vector<double> ticks() const;
};
AxisRange ResolveAxis(const ChartAxis& axis, double dataMin, double dataMax, bool haveData, bool xAxis);

// Fine lines per major division of the fine grid for a major step and the
// number of major divisions: the step brought into 1 .. 10 by powers of
// ten, then 5 (steps 5 and 10), 3 (3 and 6), 4 (4 and 8), else 2, which
// becomes 4 with fewer than 6 major divisions.
int FineGridDivisions(double step, int majorDivisions);

// A rectangle in pixels of the drawing's device, y downward.
struct ChartRect {
    double x = 0, y = 0, w = 0, h = 0;
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    double width() const { return w; }
    double height() const { return h; }
    bool contains(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

// The pixel position of values on one axis that runs from `min` to `max`
// over `extent` pixels from `origin` (sign -1: toward smaller pixels).
struct AxisToPixel {
    double min = 0, span = 0, origin = 0, extent = 0;
    int sign = 1;
    AxisToPixel(double min, double max, double origin, double extent, int sign)
        : min(min), span(max - min), origin(origin), extent(extent), sign(sign)
    {
    }
    double operator()(double v) const { return origin + sign * (span != 0 ? (v - min) / span : 0) * extent; }
};

// Where a drawing put the plot and with which axis limits: the mapping
// between data values and device pixels.
struct ChartGeometry {
    ChartRect area;              // the whole drawing
    ChartRect plot;              // the plot area, inside the axes
    AxisRange x, y, y2;
    bool valid = false;
    bool hasY2 = false;
    double titleSize = 0;        // tenths of a point the title was drawn at (0: the painter's font)

    double toPixelX(double v) const { return mapX()(v); }
    double toPixelY(double v) const { return mapY()(v); }
    double toPixelY2(double v) const { return mapY2()(v); }
    // The same mappings, for many values.
    AxisToPixel mapX() const { return {x.min, x.max, plot.left(), plot.width(), 1}; }
    AxisToPixel mapY() const { return {y.min, y.max, plot.bottom(), plot.height(), -1}; }
    AxisToPixel mapY2() const { return {y2.min, y2.max, plot.bottom(), plot.height(), -1}; }
    double toDataX(double px) const;
    double toDataY(double py) const;
    double toDataY2(double py) const;
    // The zero lines: true, with their pixel position, when the axis
    // range contains 0.
    bool zeroX(double& px) const;
    bool zeroY(double& py) const;
};

// What is drawn over the graph without drawing the data sets again (the
// window's former XOR drawing): cursor lines, the rubber band of a zoom
// box and an outline. Positions are data values of the X and first Y
// axis. Colours are palette indexes; with `xorLook` an item is drawn in
// the colour XOR drawing gives over the background (colour 15 on white
// shows black, 13 on white green), else in its own colour (printing).
struct ChartCursorLine {
    double x = 0;
    int color = 13;
    bool operator==(const ChartCursorLine&) const = default;
};
struct ChartOverlay {
    std::vector<ChartCursorLine> cursors;   // vertical lines across the plot
    bool boxShown = false;                  // the rubber band from (x1, y1) to (x2, y2)
    double boxX1 = 0, boxY1 = 0, boxX2 = 0, boxY2 = 0;
    int boxColor = 15;
    std::vector<double> outlineX, outlineY; // a polyline over the data
    int outlineColor = 13;
    bool xorLook = true;
    bool empty() const { return cursors.empty() && !boxShown && outlineX.empty(); }
    bool operator==(const ChartOverlay&) const = default;
};

// The X, Y and extra-value ranges of a model's points (non-finite values
// passed over).
struct DataRange {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    bool any() const { return min <= max; }
    void add(double v);
};
struct ChartRanges {
    DataRange x, y, extra;
};
ChartRanges DataRanges(const ChartModel& m);

// Marks a break in a polyline of ReduceToPixelColumns.
constexpr uint32_t kPolylineBreak = std::numeric_limits<uint32_t>::max();

// The points of x/y[first .. last) to draw, in their order, when X maps to
// pixel columns as (x - xMin) * pixelsPerUnit: for each run of consecutive
// points in one column the first, the lowest, the highest and the last
// (each once). A point with a non-finite X or Y, or hidden (`hidden`[i]
// not 0 for i below `hiddenCount`), breaks the line (kPolylineBreak).
// Works for X in any order: a run ends whenever the next point falls into
// another column.
std::vector<uint32_t> ReduceToPixelColumns(const double* x, const double* y, size_t first, size_t last, double xMin,
                                           double pixelsPerUnit, const char* hidden = nullptr,
                                           size_t hiddenCount = 0);

// For X in ascending order: the index range [first, last) of the points
// that can show between xMin and xMax, with one point beyond each end so
// that the lines run to the edges of the plot.
void VisibleRange(const std::vector<double>& x, double xMin, double xMax, size_t& first, size_t& last);

// True when X never decreases (NaN values passed over).
bool IsAscending(const std::vector<double>& x);

// A run of pixels in one column of a device: rows `top` .. `bottom`.
struct PixelSpan {
    int column = 0, top = 0, bottom = 0;
    bool operator==(const PixelSpan&) const = default;
};

// The pixels an aliased line one pixel wide covers, as runs in pixel
// columns: the line through the points given (device pixels; the point
// (x, y) lies in pixel column floor(x), row floor(y)) crosses each column
// from the height where it enters to the height where it leaves, so a
// dense line costs one run per column instead of a stroke per point. A
// column's consecutive runs are joined, and only what falls inside the
// clip rectangle (columns `left` .. `right`, rows `top` .. `bottom`) is
// kept. Points far outside the clip are brought in to a million pixels
// from it, which keeps every value within range.
class ColumnSpanLine {
public:
    ColumnSpanLine(int left, int top, int right, int bottom);
    // The next point of the line (the first after a break starts it).
    void lineTo(double x, double y);
    // Ends the line: the next point starts a new one.
    void breakLine();
    // The runs so far, the open column's included.
    const std::vector<PixelSpan>& spans();

private:
    int rowOf(double y) const;
    void cover(int column, int low, int high);
    void flush();
    int left_, top_, right_, bottom_;
    // Where values are clamped: a million pixels beyond the clip, and for
    // columns and rows one beyond it.
    double farLeft_, farTop_, farRight_, farBottom_;
    double columnLow_, rowLow_, columnHigh_, rowHigh_;
    bool haveLast_ = false;
    double lastX_ = 0, lastY_ = 0;
    int lastColumn_ = 0, lastRow_ = 0;   // of the last point
    bool open_ = false;
    int column_ = 0, low_ = 0, high_ = 0;
    std::vector<PixelSpan> spans_;
};

} // namespace zl
