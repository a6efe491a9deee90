// The results of the last output request and the runs and laps of the
// current test.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zl {

struct Results {
    std::vector<std::vector<float>> CalcSeries;   // [series][point], -99 no value
    std::vector<std::array<std::string, 2>> SeriesLabels;   // [series][0 label, 1 lap tag of a graph series]
    std::vector<std::string> OutputTable;
    std::vector<int> PointsPerSeries;
    // Per series (0 to 10): X distance between points and X of point 0
    // (seconds, or RPM against RPM), and the series code; the number of
    // series per test (the caller's value for graphs and the summary).
    std::array<double, 11> SeriesXStep{}, SeriesXStart{};
    std::array<int, 11> SeriesCodes{};
    int SeriesPerTest = 0;
    int OutputRowCount = -1;
    // The weather factor of the test; 0 when no correction was computed
    // (readings unusable): the summary then shows "NA" and the series are
    // not corrected (appliedCorrFactor).
    float CorrFactor = 1.0f;
    float appliedCorrFactor() const { return CorrFactor > 0 ? CorrFactor : 1.0f; }
    std::string GraphTitle;
    std::vector<float> XData;
};

struct RunsAndLaps {
    std::vector<double> LapStartTime, LapEndTime;                        // by run, from 1
    std::vector<std::array<int32_t, 3>> LapSegmentsA, LapSegmentsB;     // by run, marks of channels 0 to 2
    std::vector<float> LapTimes;                                         // by run, from ReadLapList
    int RunCount = 0;
    int CurrentRun = 0;
    // Left by the run finder: new coastdown readings (1..3, as shown), the time-slip request flag,
    // GPS laps of the track map window, and the backup tip's state.
    int NewCoastdown = 0; std::array<std::string, 4> CoastdownRpm{}, CoastdownTime{};
    int RedetermineRequest = 0, ReactionTimeRun = 0, BackupTipState = 0;
    int GpsDataPresent = 0, GpsLapState = 0, GpsLapCount = 0, MapMode = 0;
    int SegmentCount = 0; std::vector<double> SegmentBounds;   // the segment bounds of the lap last parsed (ParseSegments)
};

} // namespace zl
