// Finishing a converted series: the centred moving average of series
// against time or speed, the series' label and lap tag, and the graph title
// built from the series names.
#pragma once

#include <string>
#include <vector>

namespace zl {

struct ProgramState;
struct OutputWork;

// The centred moving average of points 1 .. last - 1 of `row`, in place
// (points before k that enter its sum are already averaged), over half
// widths up to `W`; -99 points are neither changed nor counted. A window
// never reaches past the series' last point.
void MovingAverage(std::vector<float>& row, int last, int W);

// The half width h of the time/speed smoothing of a series (0: not
// smoothed): codes 6 and 7 h = XType + 1 (at least the filtering level,
// plus 2 with a dyno RPM limit); code 5 with a limit Filtering x 2 + 1 (+2);
// otherwise Filtering x 2 + 1; less the point spacing in fifths of a
// second. The moving average then runs over W = 4 h.
int SmoothingHalfWidth(int code, int xType, int filtering, bool rpmLimit, int pointStep, int rate);

// Smoothing, label and title part of series `series` (after its conversion).
void FinishSeries(ProgramState& s, OutputWork& w, int series);

// Completes the graph title after the last series: the last ", " removed,
// "..." when it is long, then the axis (" vs RPM", " vs MPH", " vs KPH",
// " vs Time"). A title that does not end with ", " is left as it is.
std::string FinishGraphTitle(const std::string& title, int xType, bool kph);

} // namespace zl
