// Engine torque, power, brake specific fuel consumption and engine
// acceleration of a dyno test, against time (a value per recorded point) or
// against RPM (averaged into RPM bins). Torque comes from one of three
// models chosen by the dyno specs:
//   inertia dyno   torque = inertia factor x (measured acceleration + the
//                  coastdown loss deceleration);
//   absorber dyno  a recorded torque channel ("DynoTq") calibrated into
//                  torque (a "pure absorber run");
//   combined       absorber torque plus the inertia torque of the dyno's
//                  own rotating parts (chassis dynos, a dyno RPM limit in
//                  force, or the engine-inertia option on an absorber).
// The engine's own inertia can be added ("Correct for Eng Inertia Effects").
// Results are divided by the weather factor (1 for uncorrected series) and
// given in the torque and power units of the preferences.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

// One series.
struct DynoSeriesRequest {
    int code = 6;               // 5 engine acceleration (RPM/s), 6 torque, 7 power, 23 BSFC
    int xType = 0;              // 1: against RPM (binned); else against time
    int series = 0;             // the row of CalcSeries to fill
    int binCount = 0;           // RPM bins K
    double binWidth = 50;       // RPM per bin
    double binInverse = 0.02;   // bins per RPM
    double scale = 1;           // the series' multiplier
    double weatherFactor = 1;   // f, or 1 for series that are not weather corrected
    int speedChannel = 0;       // column of the dyno's speed (1 = engine RPM)
    int rpmConversion = 0;      // 1: engine RPM is derived from the dyno's RPM
};

// Values shared by the series of one request.
struct DynoSeriesFlags {
    int speedChannelSmoothed = 0;   // the speed channel has been smoothed in RawData
    int torqueArmUsed = 0;          // (out) the torque-arm channel was used
};

// Fills row `series` of CalcSeries from RawData (points 0 .. PointsPerSeries
// (series)); against RPM it also sets PointsPerSeries, SeriesXStep and
// SeriesXStart of the series. Warnings go to CalcWarnings and, once, to the
// user. A BSFC series whose fuel channels cannot be looked for is all -99.
void CalcDynoTorquePower(ProgramState& s, Dialogs& dialogs, const DynoSeriesRequest& request, DynoSeriesFlags& flags);

// The torque and power unit conversion of a series: v = f, then for
// preference 15 = 1 torque x 0.7375 and power / 0.7457, = 2 torque x 0.7375,
// = 3 torque / 192. Results are the values in lb-ft and HP divided by v.
double OutputFactor(int code, double weatherFactor, int pref15);

// The half window of the six-point acceleration: 2 / dt rounded, 3 to 10.
int AccelerationHalfWindow(double dt);

// The engine's rotating inertia in lb ft^2: crank and flywheel (inches and
// pounds, millimetres and kilograms when the engine specs are metric) plus
// a quarter of 0.00002563 V^2 + 0.01157 V with V the displacement in cubic
// inches. `complete` is false when a spec it needs is 0.
struct EngineInertiaResult {
    double inertia = 0;
    double displacement = 0;
    bool complete = false;
};
EngineInertiaResult EngineInertia(double bore, double stroke, double cylinders, double crankWeight,
                                  double flywheelWeight, double flywheelDiameter, bool metric);

// The three-point smoothing of the speed and fuel channels, in place over
// points 1 .. last - 1: s[i] = 0.333 (s[i-1] + s[i] + s[i+1]) rounded, using
// the already smoothed s[i-1]; a missing neighbour (-99) passes the point
// and, ahead of a gap, the three points after it.
void SmoothSpeedChannel(std::vector<int16_t>& samples, int last);

// Finishing a series binned against RPM (bins 5 .. K of `bins`): empty bins
// 0, dips repaired, trimmed to the first run of three bins above 0. Returns
// the first bin kept (-1 when none); `bins` then holds the kept bins from
// index 0 and `lastIndex` the index of the last.
int FinishRpmBins(std::vector<double>& bins, std::span<const int> hits, int K, double scale, int code,
                  bool looseStart, int& lastIndex);

} // namespace zl
