// Round-numbered axis scales: the limits and divisions of a graph axis that
// cover a data range with a step of 5, 10, 2.5, 2, 4, 8, 3 or 6 times a power
// of ten, and the number format of the axis labels for a range.
#pragma once

#include <string>

namespace zl {

// Chooses a round scale that covers DataMin .. DataMax. AxisMin is DataMin
// rounded down and AxisMax DataMax rounded up to the step; Divisions is the
// number of steps from AxisMin to AxisMax (for a range that straddles zero,
// the steps of its larger side counted from zero). The third argument is
// not read; Mode (0 a Y axis, 1 an X axis) gives the same result for both.
// A range that straddles zero is scaled from zero on its larger side: the
// other limit (DataMin or DataMax) then comes back as 0.
void PickNiceScale(double& DataMax, double& DataMin, double unused, int& Divisions, double& AxisMax, double& AxisMin,
                   int Mode);

// The same as a value.
struct NiceScale {
    double min = 0, max = 1;
    int divisions = 1;      // as PickNiceScale counts them
    double step = 1;        // the size of one division
    int totalDivisions = 1; // divisions from min to max
};
NiceScale PickNiceScale(double dataMin, double dataMax);

// The number format of an axis' labels for the size of its range
// (max - min): finer for small ranges, whole numbers above 1000.
std::string AxisLabelFormat(double range, bool xAxis);

} // namespace zl
