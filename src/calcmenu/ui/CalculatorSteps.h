// The engineering calculators of the calculation menu: drivetrain (modes 3,
// 14, 23 and 30), compression ratio (5), dyno inertia estimate (8), dew
// point and relative humidity (50 and 51). Each calculation is a plain
// function of its domain file (Drivetrain.h, EngineCalculators.h,
// Psychrometrics.h); these steps read the inputs, show the results and put
// the result where the mode's opener wants it.
#pragma once

#include <memory>

namespace zl {

class CalcModeSteps;
struct CalcMenuWindows;
struct ProgramState;
struct Services;

// The steps of a drivetrain mode (3, 14, 23, 30).
std::unique_ptr<CalcModeSteps> MakeDrivetrainSteps(int mode, ProgramState& s, Services& services,
                                                   const CalcMenuWindows& windows);
// The compression ratio (5) and the dyno inertia estimate (8).
std::unique_ptr<CalcModeSteps> MakeEngineCalculatorSteps(int mode, ProgramState& s, Services& services,
                                                         const CalcMenuWindows& windows);
// The dew point (50) and the relative humidity (51).
std::unique_ptr<CalcModeSteps> MakeHumiditySteps(int mode, ProgramState& s, Services& services);

} // namespace zl
