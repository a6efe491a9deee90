// Data multipliers: all data sets of a graph share one Y axis, so a series
// whose values span only a small part of it (a ratio next to engine RPM) is
// multiplied by 10, 100, 1000 or 10000 to fill a useful part of the axis,
// and its label is marked with " x " and the factor.
#pragma once

#include <string>

namespace zl {

struct ProgramState;
struct GraphWork;

// Picks and applies the multipliers of every series index over the graph
// lines: Y values (not -99) multiplied in place, names marked, the series
// ranges and DataYMax / DataYMin updated.
void ApplyDataMultipliers(ProgramState& s, GraphWork& w);

// The factor M for a series of range min .. max on a graph of DataYMin ..
// DataYMax (0 when the series is left alone).
double PickDataMultiplier(double max, double min, double dataYMax, double dataYMin, bool ozInTorque);

// The multiplier a set's label carries (the number after " x ", up to the
// next blank); 0 when there is none.
double LabelMultiplier(const std::string& label);

} // namespace zl
