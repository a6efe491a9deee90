// The working values of one output request: what the stages of MakeOutput
// (series preparation, data loading, conversions, smoothing, the RPM axis
// and the increments) hand to each other. A request makes a fresh one, so
// nothing carries over from an earlier request.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "calc/DynoRpm.h"

namespace zl {

struct OutputWork {
    // The request.
    int OutputKind = -1;           // 1 graph, 0 report or grid, -1 main-screen summary
    int XType = 1;                 // 0 time, 1 RPM, 2 vehicle speed
    bool kph = false;              // the speed axis is in km/h
    int GraphFilter = 0;
    int Filtering = 0;             // smoothing level 0 to 3
    bool timeIncrementReport = false;
    std::array<double, 11> SeriesScale{};
    std::array<std::string, 11> SeriesNames{};
    int PointsOut = 0;             // last point index a series may hold
    int SeriesCount = 1;           // 0: the request is refused
    bool WeatherCheckPending = false;
    std::string LapChoiceText;
    int LapCount = 0;
    // The request's own series (code, name); empty: the caller's choices.
    std::vector<std::pair<int, std::string>> requestedSeries;

    // The data loading.
    int rpmChannelCount = 5;       // other RPM channels of a version-2 file
    int beaconFlag = 0;
    int lap = 0, lastLap = 0;
    double startTime = 0;          // X of point 0 (seconds)
    int64_t startPosition = 0;     // where RPM channel 1's stretch begins
    int64_t firstSample = 1;       // the stretch's first sample within a channel (version 2)
    std::array<int64_t, 5> channelStart{};   // version 1: sample numbers of channels 2 to 4
    int channelCount = 0;          // recorded RPM channels
    int64_t availablePoints = 0;
    int PointStep = 1;
    bool pointStepFound = true;    // false: no candidate output rate fitted
    int SeriesPointCount = 0;
    int MaxSeriesPoints = 0;
    int rpmBinCount = 0;
    double rpmBinWidth = 50, rpmBinInverse = 0.02;

    // The calculation constants.
    int secondWheelChannel = 0;
    int dynoWheelChannel = 0;
    int rpmConversion = 0;
    int chassisFlag = 0;
    int gearCount = 1;
    double dynoRatio = 1;
    double airDensity = 0, pressure = 0, vaporPressure = 0;

    // Values the series of one request share.
    int DynoRpmConverted = 0;
    DynoRatios ratios;             // from the last ConvSingleDynoRPM
    int speedChannelSmoothed = 0;
    int torqueArmUsed = 0;
    int FirstTorqueSeries = -1;
    LaunchSmoothing launch;
    std::string channelLabel;      // label of the last analog conversion (or a combined series)
    int specialFlag = 0;           // combined series stage (0 none)
    double correction = 1;         // weather correction multiplier of the series being converted
    bool errorShown = false;       // an unexpected fault was reported for this series
};

struct ProgramState;
class Dialogs;

// Reads logger channel `channel` of a version-2 data file (an analog-table
// entry) into column 6 of RawData over the request's stretch, with the
// request's count and step; a channel the file does not hold reads as 0.
void ReadAnalogColumn(ProgramState& s, Dialogs& dialogs, const OutputWork& w, int channel);

} // namespace zl
