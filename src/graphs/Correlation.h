// Correlation of two quantities across the lines of a graph: the cursor
// readings of the first two data sets of every graph line give one point
// each (x the first set's reading, y the second's); a straight line
// y = Slope x + Intercept is fitted by least squares and the correlation
// coefficient R computed. Also the chart that shows the points with the
// fitted line, and its title.
#pragma once

#include <string>
#include <vector>

#include "graphs/Chart.h"

namespace zl {

struct ProgramState;
struct GraphState;
struct GraphWork;

struct CorrelationPoint {
    double x = 0, y = 0;
};

struct CorrelationFit {
    double R = 0, Slope = 0, Intercept = 0;
};

// The least-squares fit of the points. R carries a guard of 0.0001 in its
// denominator, so two points give R just short of +-1. A result whose
// division fails (all x equal, fewer than two points) stays 0.
CorrelationFit CalcCorrelation(const std::vector<CorrelationPoint>& points);

// One point per graph line whose first two sets both have a reading at the
// first cursor (a reading of "@", no value, leaves its line out).
std::vector<CorrelationPoint> CorrelationPoints(const ProgramState& s, const GraphWork& w);

// The name of graph set `set` (from 1) as the correlation shows it: its
// edited label when edited titles are in use and the label is not empty,
// else the built name, cut before the data multiplier's " x " and trimmed.
std::string CorrelationSetName(const GraphState& g, int set);
// "<set 2> vs <set 1>".
std::string CorrelationTitle(const GraphState& g);

// Why the correlation graph can not be drawn ("" when it can): fewer than
// two lines or two sets per line, or fewer than two lines with both
// readings; the cursor not on the graph.
std::string CorrelationRefusal(const ProgramState& s, const GraphWork& w);

// The chart: set 1 the points as markers, set 2 the fitted line across
// them; each axis scaled by PickNiceScale over the points' values.
ChartModel CorrelationChart(const std::vector<CorrelationPoint>& points, const CorrelationFit& fit,
                            const std::string& title);

} // namespace zl
