// Converting one series of an output request by its series code: engine
// RPM, speeds, slip, distance, lap numbers and lap times here; torque and
// power, gear and slip, fuel and air and the analog channels through their
// own routines.
//
// Series codes: 0 or negative logger channel 1 - code; 1 engine RPM; 2 the
// vehicle speed of the speed X axis; 3 second wheel RPM; 4 vehicle speed;
// 5 engine acceleration, 6 torque, 7 power, 23 BSFC (16 to 21 corrected and
// uncorrected variants of 6 and 7); 8, 10, 14 gear and ratio; 9 wheel
// slip; 11 negative wheel slip; 12 distance; 13 lap number; 15 lap time;
// 24 to 26 fuel and air; 27 volumetric efficiency.
#pragma once

namespace zl {

struct ProgramState;
class Dialogs;
struct OutputWork;

// Codes 16 to 21 computed as 6 and 7: 16, 17, 20 and 21 weather corrected.
struct SeriesCodeCorrection {
    int code = 0;           // the code computed
    bool corrected = false; // divided by the weather factor
};
SeriesCodeCorrection CorrectionOf(int code);

// Speed factors from the dyno's roller (or inertia wheel) diameter, dyno
// item 10 (inches, millimetres when metric), for a speed channel that
// records the roller's RPM.
struct RollerFactors {
    double mphPerRpm = 0;           // vehicle speed in MPH per roller RPM
    double feetPerSecondPerRpm = 0; // distance per second per roller RPM
    double slipFactor = 100;        // per cent: second wheel over dyno wheel
};
RollerFactors RollerFactorsFor(double diameter, bool metric);

// The preparation of a series (points, X step and start, the code and its
// correction, the dyno RPM conversion), then its conversion by code and the
// combined-series stage.
void ConvertSeries(ProgramState& s, Dialogs& dialogs, OutputWork& w, int series);

} // namespace zl
