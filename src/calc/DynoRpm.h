// The dyno's speed channel before torque, power and speed are computed from
// it: the total ratio between engine RPM and the dyno's RPM, engine RPM
// derived from the dyno's RPM when it is not recorded by itself, and the
// repair of the start of a drag run, whose first wheel readings are
// unreliable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/state/CalcState.h"

namespace zl {

struct ProgramState;
class Dialogs;

// What ConvSingleDynoRPM gives.
struct DynoRatios {
    double R = 1;                // total ratio: engine RPM per dyno RPM
    int chassisFlag = 0;         // 1: a chassis dyno (dyno type above 2)
    double rpmFactor = 1;        // dyno channel to engine RPM (1 when it records engine RPM)
    double invR = 1;             // 1 / R
    double powerConstant = 5252; // 5252, or 5252 / R when power is taken from a dyno-roll RPM channel
    double invR2 = 1;            // 1 / R^2 (set when the channel records engine RPM)
    double ratioCopy = 1;        // R, the multiplier used for engine RPM
};

// The specs the ratio comes from (numbers as read from their texts).
struct DynoRatioSpecs {
    int dynoType = 0;            // dyno item 61
    double rollerDiameter = 0;   // dyno item 10
    double tc15 = 0, tc16 = 0, tc17 = 0;   // test-conditions items 15 to 17
    double dynoRatio = 0;        // dyno item 62
    int pref22 = 0;              // 1: torque at the dyno rollers
};

// The ratios. `rewriteColumn1` (out) says whether engine RPM is to be
// written from the dyno channel (the RPM conversion flag is 1 and the
// channel does not already record engine RPM).
DynoRatios DynoRatiosFor(const DynoRatioSpecs& specs, int rpmConversion, int wheelChannel, int dynoOnChannel1,
                         bool& rewriteColumn1);
DynoRatioSpecs DynoRatioSpecsFrom(const ProgramState& s);

// Engine RPM from the dyno channel's samples, points 0 .. lastPoint:
// the sample x R rounded (half to even) and held at 32167, or x R x 0.5 when
// `halve` (RPM doubling). A point whose dyno sample is missing (-99) has no
// engine RPM either and becomes -99.
void WriteEngineRpmFromDyno(RawTable& raw, int wheelChannel, int lastPoint, double R, bool halve);

// The output builder's use: the ratios from the current specs; with the
// RPM conversion flag 1, column 1 of `RawData` is rewritten with engine RPM
// unless `skipConversion` is set or channel 1 already was converted in this
// request (`dynoRpmConverted` and `DynoOnChannel1` both 1). Without a dyno
// channel the rewrite reports the missing channel and leaves column 1.
DynoRatios ConvSingleDynoRPM(ProgramState& s, Dialogs& dialogs, int rpmConversion, int wheelChannel, int lastPoint,
                             int skipConversion, int dynoRpmConverted);

// The samples that the launch smoothing replaced, kept in memory so that a
// later series of the same request can put them back.
struct LaunchSmoothing {
    int LaunchSmoothed = 0;      // 1 while samples are replaced
    int wheelChannel = 0;        // the column they were replaced in
    int first = 0;               // first point of the ramp
    int launch = 0;              // the launch point
    std::vector<int16_t> saved;  // the samples of points first .. launch
};

// Mode 1 puts the replaced samples back; any other mode smooths the launch
// of a drag run (run type 0, one run chosen): the wheel samples from the
// first reading to the launch point become a straight ramp.
void SmoothDragLaunch(RawTable& raw, int pointStep, int rate, int lastPoint, int wheelChannel, int secondChannel,
                      const std::string& runTypeText, const std::string& lapChoiceText, LaunchSmoothing& state,
                      int mode);

} // namespace zl
