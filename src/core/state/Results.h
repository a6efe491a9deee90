// The results of the last output request and the runs and laps of the
// current test.
#pragma once

#include <string>
#include <vector>

namespace zl {

struct Results {
    std::vector<std::vector<float>> CalcSeries;   // [series][point], -99 no value
    std::vector<std::string> SeriesLabels;
    std::vector<std::string> OutputTable;
    std::vector<int> PointsPerSeries;
    int OutputRowCount = -1;
    float CorrFactor = 1.0f;
    std::string GraphTitle;
    std::vector<float> XData;
};

struct RunsAndLaps {
    std::vector<double> LapStartTime, LapEndTime;
    int RunCount = 0;
    int CurrentRun = 0;
};

} // namespace zl
