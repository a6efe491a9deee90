// The checks at the end of every main-screen redraw: notes on signs that
// the current dyno run cannot be trusted (weather factor, calculation
// warnings, no data, a chassis dyno without tire and gear data), the
// quarter- or eighth-mile estimate from the measured power curve, and the
// file the notes are shown from.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
struct MainGrid;

// The notes for the current run, each followed by an empty line; empty
// when there is nothing to say. `factorLabel` is the correction-factor
// label as shown ("1.429 Corr. Factor", or "Corr. Factor  NA" when no
// factor was computed, which gives no weather note).
std::string DynoNotes(const ProgramState& s, const MainGrid& grid, const std::string& factorLabel);

// The notes with their heading and the test's name, as the link shows them.
std::string DynoNotesWithHeading(const ProgramState& s, const std::string& notes);

// The power averaged every 100 RPM from `startRpm` to `shiftRpm` (both
// rounded) over the curve (0, 0), the points given, (shiftRpm, 0),
// interpolated linearly; nullopt-like `ok` false when no 100-RPM step fits
// (a starting RPM above the shift RPM), an RPM lies outside 0 to
// kMaxEstimateRpm, or more than kMaxAveragePowerSteps would fit.
constexpr long kMaxAveragePowerSteps = 10000;
struct CurvePoint {
    double rpm = 0, power = 0;
};
double AveragePower(const std::vector<CurvePoint>& points, double startRpm, double shiftRpm, bool* ok = nullptr);

// Elapsed time and trap speed of a quarter mile (or an eighth) for an
// average power in horsepower, a driveline efficiency in percent and a
// weight in pounds; 0 and 0 when the power or the weight is 0 or less.
struct DragTimes {
    double elapsed = 0, mph = 0;
};
DragTimes DragRaceTimes(double averageHp, double efficiencyPercent, double weightLb, bool eighthMile);

// The estimate box: caption, the twelve labels (row titles 0..2, current
// run 3..5, comparison run 6..8, improvement 9..11), which of them show,
// and the tool tip of the box and its labels.
struct DragEstimate {
    bool shown = false;
    std::string caption;
    std::array<std::string, 12> labels{};
    std::array<bool, 12> visible{};
    std::string toolTip;
};
DragEstimate DragRacePerfEstimate(const ProgramState& s, const MainGrid& grid);

// The lines the notes are written in for the text editor: at most about 60
// characters, broken at a line break that lies at position 11 to 59 or
// else at a blank from position 60 back to 39 (else after 39 characters).
std::vector<std::string> WrapTestWarningNotes(const std::string& notes);

// Writes the notes to "\TempWarnMes.txt" of the program folder; false when
// the file could not be written.
constexpr const char* kTestWarningNotesFile = "\\TempWarnMes.txt";
bool WriteTestWarningNotes(const ProgramState& s, const std::string& notes, std::string* path = nullptr);

} // namespace zl
