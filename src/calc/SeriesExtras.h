// The stages of an output request that live outside the output builder:
// gear, ratio and slip series; fuel flow, air flow and volumetric
// efficiency with the fuel-channel finder; the combined series (GPS lateral
// acceleration, combined acceleration, Ackermann steering and slip angle);
// the segment list of a lap; and the run finder that creates a missing lap
// file. MakeOutput reaches them only through these declarations.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

// Codes 8, 10 and 14: fills row `series` of CalcSeries, points 0 ..
// PointsPerSeries(series), from RawData.
struct GearSlipRequest {
    int series = 0;
    int code = 8;
    int gearFlag = 0;            // FindSpeedChannels' gear flag (always 0 for dyno tests)
    double dynoRatio = 1;        // from the calculation constants
    double scale = 1;            // the series' multiplier
    int gearCount = 1;
    int secondWheelChannel = 0;
};
void CalcGearAndSlip(ProgramState& s, Dialogs& dialogs, const GearSlipRequest& request);

// Codes 24 to 27: fills row `series` of CalcSeries (for code 27 the row
// already holds engine RPM), points 0 .. PointsPerSeries(series), times the
// series' multiplier `scale`.
void CalcFuelAndAir(ProgramState& s, Dialogs& dialogs, int code, int series, double scale);

// The fuel-flow channels of the current test with their slopes (Channel2 0
// when there is no second one). nullopt when the test has no fuel-flow
// channel; the BSFC series then has no values (-99).
struct FuelFlowChannels {
    int Channel1 = 0;
    double Slope1 = 0;
    std::string Caption;
    int Channel2 = 0;
    double Slope2 = 0;
};
std::optional<FuelFlowChannels> FindFuelFlowChannels(ProgramState& s);

// A combined series: called after each conversion of a series whose
// special-series flag is set (1 after its first channel, 2 after the
// second, 3 after the third). `convertAgain` runs the conversion of the
// given code into the same row again. The stage may change the flag, the
// label text and the row.
struct CombinedSeriesStage {
    int series = 0;
    std::string name;            // the series' name
    int code = 0;                // the series' code
    int& flag;                   // the special-series flag
    std::string& labelText;      // the channel label text
    std::vector<float>& kept;    // the kept channel
    int maxSeriesPoints = 0;
    double xStep = 0;            // seconds between points
    std::function<void(int code)> convertAgain;
};
void CombineSpecialSeries(ProgramState& s, Dialogs& dialogs, CombinedSeriesStage& stage);

// The segment bounds of lap 1 for the lap-number series of a test with a
// segment list (a USB box test); `count` 0 when there are no segments
// (a list without boundaries is reported by a message).
struct SegmentList {
    int count = 0;
    std::vector<double> bounds;  // 0 .. count - 1
};
SegmentList SegmentsForLapSeries(ProgramState& s, Dialogs& dialogs);

// Determines the runs or laps of the current test and writes its lap file.
// False when no lap file could be made.
bool CreateLapFile(ProgramState& s, Dialogs& dialogs);

} // namespace zl
