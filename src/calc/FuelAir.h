// Fuel flow, air flow and volumetric efficiency. The engine's fuel and air
// are measured by frequency sensors on the logger's RPM-type inputs, whose
// sensor texts begin "Fuel Flow" or "Air Flow"; the finders locate them
// with their calibrations (FindFuelFlowChannels is declared with the other
// stages in SeriesExtras.h). Series codes: 24 fuel flow, 25 fuel flow as
// calibrated, 26 fuel flow of two channels (added or the second
// subtracted, by Pref(50)), 27 volumetric efficiency in per cent.
#pragma once

#include <string>

namespace zl {

struct ProgramState;

// The first in-use air-flow channel (0 when none) with its slope and the
// calibration's caption.
struct AirFlowChannel {
    int Channel = 0;
    double Slope = 0;
    std::string Caption;
};
AirFlowChannel FindAirFlowChannel(ProgramState& s);

// The factor that turns a fuel channel's samples into the flow: the slope
// divided by 60 x 8.327 x the specific gravity written after "sg" in the
// fuel caption ("Fuel (sg .72)"); 0 without a usable gravity.
double FuelFlowFactor(double slope, const std::string& caption);

// The engine's displacement per revolution in cubic inches, from the bore,
// stroke, cylinders and cycle code (engine items 1, 3, 2 and 0): bore and
// stroke in millimetres when `metric`; cycle code 0 a two-stroke (one
// revolution per cycle), anything else two revolutions.
double DisplacementPerRevolution(double bore, double stroke, double cylinders, double cycleCode, bool metric);

} // namespace zl
