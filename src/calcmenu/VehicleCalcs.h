// The calculation menu's vehicle tools: the summary of a saved vehicle
// description (mode 27) and the measurement of a drive tire radius or a
// gear ratio from an engine RPM and a dyno RPM (mode 28).
#pragma once

#include <array>
#include <optional>
#include <string>

namespace zl {

// The five lines of Label1 for a saved vehicle: its name and its tire
// radius, transmission gear ratio and final drive ratio as stored.
std::string VehicleSummary(const std::string& name, const std::array<std::string, 3>& values);
inline constexpr const char* kPickVehiclePrompt = "Pick a vehicle for its specs to be shown here.";

// What mode 28 measures (the choice of input 1): test-conditions item
// 15 + position.
enum class SlipMeasure { TireRadius = 0, GearRatio = 1, FinalDrive = 2 };

struct SlipFigures {
    double rollsDiameter = 0;   // dyno item 10
    double tireRadius = 0;      // test conditions item 15
    double gearRatio = 0;       // item 16
    double finalDrive = 0;      // item 17
};

// The measured value ("#####.00") from the engine and dyno RPMs: roll
// surface speed equals tire surface speed, Y x R = (E / (G x F)) x D.
// nullopt when either RPM is not above 0 (the output keeps what it showed);
// `current` (the item's own text) when the division has no divisor.
std::optional<std::string> MeasureFromRpms(SlipMeasure what, const SlipFigures& f, double engineRpm, double dynoRpm,
                                           const std::string& current);

// The note when item `caption` is 0 and so the only one that can be
// measured.
std::string OnlyMeasurableNote(const std::string& caption);
inline constexpr const char* kMeasureFirstPrompt =
    "First choose which component to measure, then enter the RPMs or click on the 'Measure' button.";

} // namespace zl
