// Finding dyno pulls in one recorded channel (the dyno wheel, engine RPM or
// a WOT switch), and the coastdown fit of the dyno's losses. The run finder
// reads the channel into a table (rows 0 .. N, one row per `step` samples)
// and turns the rows found here into lap-file marks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zl {

// A pull as rows of the table: from row `first` to row `last`.
struct RowSpan {
    int64_t first = 0;
    int64_t last = 0;
};

// Runs of a WOT switch channel: a run starts where the value rises above
// `threshold` from 0 and ends at the first row at or below it more than one
// second after the start (a release within the first second is passed
// over), or after the last row. `period` is the seconds per row.
std::vector<RowSpan> FindWotRuns(const std::vector<int16_t>& x, int64_t N, double period, int threshold);

// The WOT threshold of a logger: 2000 for version-2 files of logger family
// 1, 500 for family 3, else 0.
int WotThreshold(bool datIsV2, int loggerFamily);

// How pulls are measured.
struct PullSearch {
    // 0 acceleration pulls (the run type has no "Dyno"), 1 falling pulls
    // (from the top RPM down), 2 rising pulls (up to the top RPM), 3 the
    // recording from each trigger.
    int kind = 0;
    double maxRpm = 0, minRpm = 0;   // the RPM window of kinds 1 to 3
    bool wholeRecording = false;     // every row triggers (absorber dynos, item 18 = 2)
    bool datIsV1 = false;
};

// The peak of a recording: the largest of the samples 0, 5, 10, ... N;
// a larger value within 10 % of the peak so far does not replace it.
struct TracePeak {
    int value = 0;
    int64_t row = 0;
};
TracePeak FindTracePeak(const std::vector<int16_t>& x, int64_t N);

// Pulls from the shape of the RPM trace.
std::vector<RowSpan> FindRpmPulls(const std::vector<int16_t>& x, int64_t N, double period, const PullSearch& search);

// The coastdown fit from the peak row on: three readings when the curve
// looks as expected, else the figures of the message that says it does not.
struct CoastdownFit {
    bool usual = false;
    std::array<double, 4> rpm{}, time{};     // readings 1..3
    double stdError = 0, zeroQuadratic = 0, zeroLinear = 0, zeroSlope = 0;
    int peakRpm = 0, lastRpm = 0;
};
CoastdownFit FitCoastdown(const std::vector<int16_t>& x, int64_t N, double period, const TracePeak& peak);

// The texts shown for a coastdown fit: the message of an unusual fit, and
// the question offering the readings (with the dyno's current readings,
// items 55 to 60, as texts).
std::string CoastdownUnusualText(const CoastdownFit& fit);
std::string CoastdownQuestionText(const CoastdownFit& fit, const std::array<std::string, 7>& currentReadings);

} // namespace zl
