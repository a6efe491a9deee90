// Resampling the series of reports, the main-screen summary and graphs
// against RPM at fixed increments of the X axis (so many RPM, seconds or
// miles per hour), and the time-increment report: the times at which engine
// RPM passes each step of an RPM range, observed and weather corrected.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zl {

struct Results;

// What the resampling reads besides the series.
struct IncrementInput {
    int outputKind = -1;        // 1 graph, 0 report, -1 summary
    int xType = 1;              // 0 time, 1 RPM, 2 speed
    int pref10 = 1;             // the main screen's increment choice
    int pref21 = 0;             // 1: increments follow the main screen
    std::array<std::string, 11> reportSpecs{};
    int seriesCount = 0;        // series of the request
};

// The increment of the X axis: against RPM 250 when preference 10 is 2,
// else (preference 10 + 1) x 100 for the summary, graphs and reports that
// follow the main screen; 50 for other graphs; the report's own increment
// (report item 6) otherwise.
double OutputIncrement(const IncrementInput& in);

// Resamples series 0 .. seriesCount - 1 of `results` in place and aligns
// them on the start of series 0. `xData` holds the speed X values.
void ResampleSeries(Results& results, const IncrementInput& in, const std::vector<float>& xData);

// The time-increment report from series 0 (engine RPM, one point per
// SeriesXStep(0) seconds): rows for the targets start, start + increment,
// ... up to end; series 1 the observed total time, 0 the observed step time,
// 3 the corrected total time (x corrFactor), 2 the corrected step time.
void TimeIncrementReport(Results& results, double increment, double start, double end, double corrFactor);

} // namespace zl
