// What a graph shows, as plain values: its data sets (points with an X and
// a Y value, and optionally an extra value per point drawn against a second
// Y scale), colours from the 16-colour palette, line widths, axes and
// titles. The charting widget (graphs/ui) draws a ChartModel on the screen,
// into a picture or onto a printed page with one drawing routine.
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

// One data set. A point whose Y (or extra) value is not a number (NaN) is
// not drawn: the line breaks there.
struct ChartSeries {
    int color = 0;                 // palette index 0..15
    int pattern = 0;               // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    int width = 1;                 // line width in screen pixels
    std::vector<double> x, y;
    // Values drawn against the second Y scale (empty: none), one per point.
    std::vector<double> extra;
    int extraPattern = 1;          // the pattern of the line of extra values
    std::string label;
    bool operator==(const ChartSeries&) const = default;
};

struct ChartAxis {
    bool automatic = true;         // limits and divisions picked from the data
    double min = 0, max = 1;
    int divisions = 5;
    std::string labelFormat;       // empty: from the size of the range
    std::string title;             // X axis: under its labels
    bool operator==(const ChartAxis&) const = default;
};

struct ChartModel {
    std::vector<ChartSeries> series;
    ChartAxis x, y, y2;            // y2: the second Y scale of the extra values
    int background = 15;           // palette index
    int textColor = 0;             // palette index of labels and axes
    int gridStyle = 0;             // 0 dotted grid, 1 solid grid, -1 none
    std::string title;             // at the top left
    // Titles over the plot, at its left and right (right-aligned), each in
    // its own colour (-1: the text colour), `titleInset` screen pixels in
    // from the edges of the area.
    std::string leftTitle, rightTitle;
    int leftTitleColor = -1, rightTitleColor = -1;
    double titleInset = 0;

    bool hasExtraValues() const;
    bool operator==(const ChartModel&) const = default;
};

// The limits an axis is drawn with: its own when it is not automatic, else
// a round scale (PickNiceScale) over the values given; a range without
// values gives 0 .. 1.
struct AxisRange {
    double min = 0, max = 1;
    int divisions = 1;
    std::string labelFormat;
};
AxisRange ResolveAxis(const ChartAxis& axis, double dataMin, double dataMax, bool haveData, bool xAxis);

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
// (each once). A point with a non-finite X or Y breaks the line
// (kPolylineBreak). Works for X in any order: a run ends whenever the next
// point falls into another column.
std::vector<uint32_t> ReduceToPixelColumns(const double* x, const double* y, size_t first, size_t last, double xMin,
                                           double pixelsPerUnit);

// For X in ascending order: the index range [first, last) of the points
// that can show between xMin and xMax, with one point beyond each end so
// that the lines run to the edges of the plot.
void VisibleRange(const std::vector<double>& x, double xMin, double xMax, size_t& first, size_t& last);

// True when X never decreases (NaN values passed over).
bool IsAscending(const std::vector<double>& x);

} // namespace zl
