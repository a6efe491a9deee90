// Converting the specs of the current test between English and metric
// units: the numbers in the spec store and the calibration numbers inside
// channel sensor texts.
#pragma once

#include <string>

namespace zl {

struct ProgramState;
class Dialogs;

// Direction 1 converts English to metric, 0 metric to English. Kind 0 is a
// whole test (every section and the channel texts; the user is told with
// a notice naming the file), 1 the engine section, 3 the vehicle section
// (no notice). The notice names FileName, or CurrentTestPath when FileName
// is empty. The engine section is converted only while its unit mark
// (engine item 49) says the other system. Each number is written with its
// pattern; one the calculation reads (the dyno's sizes, weights and
// inertia, the engine's inertia inputs, the weather, the tire radius, the
// torque sensor's range and corrections) keeps its value to a millionth,
// so that the converted test gives the results it gave before. A drag
// race's track length stays in feet.
void ConvertSpecUnits(ProgramState& s, Dialogs& dialogs, int Direction, int Kind, const std::string& FileName);

// The current test follows a switch of the program's units (the
// Preferences): the whole test is converted into the new units (with the
// notice), and when the program goes English while the engine inputs stay
// metric, the engine section back to metric. A switch back to the units of
// the last switch returns every text not edited since to the very text it
// had before, so that a round trip changes nothing.
void SwitchCurrentTestUnits(ProgramState& s, Dialogs& dialogs, bool toMetric, bool metricEngine);

// A length item the calculation reads (bore, stroke) as the conversion
// writes it: inches to millimetres (direction 1) or back (direction 0), in
// the conversion's length pattern, kept to a millionth of its value; a
// blank item stays as it is.
std::string ConvertedLength(const std::string& text, int direction);

// Value formatted by its size: "####.00000" above 0 and below 0.01,
// "####.0000" below 0.1, "####.000" below 1, "####.00" otherwise.
std::string FormatByMagnitude(double value);

// Direction 1: Fahrenheit to Celsius; any other: Celsius to Fahrenheit.
double ConvertTemperature(double value, int Direction);

} // namespace zl
