// Reading the numbers out of a logger channel's sensor text (ChannelType):
// the RPM settings of an engine or dyno pick-up, and the two-point
// calibration of an analog sensor.
//
// RPM channel texts look like "8 Cylinder,  4 Stroke", possibly with a
// ratio after "x", a divisor after "/" and "Filtering Off"; a dyno pick-up
// text holds "Dyno", the magnet count before "Magnet" and a ratio in
// parentheses. Analog calibration texts are a sensor name, a signal range
// "a-b", optionally a reference "(v)", then "=", a value range "c-d", a
// blank and the unit, possibly ending in a correction "(corr: x)".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zl {

struct ProgramState;

struct RpmChannelDesc {
    int Cylinders = 1;         // for a dyno pick-up: the magnet count
    int Stroke = 4;
    float PulsesPerRev = 0;
    double Ratio = 1;
    int FilterOff = 0;
    int Divisor = 1;
};

// One RPM channel's text.
RpmChannelDesc ParseChannelDesc(std::string_view text);

// The pulses per revolution of channel 1 and the RPM divisors of channels 2
// to 5 (Divisors[1..4]; 0 for a channel whose text has no "RPM"). Also
// stores the divisors in the channel setup's RpmDivisor.
struct RpmChannelSettings {
    float PulsesPerRev = 0;
    std::array<int16_t, 5> Divisors{};
};
RpmChannelSettings GetRpmChannelSettings(ProgramState& s);

struct SensorDesc {
    double Value1 = 0, Value2 = 0;     // engineering values at Signal1 and Signal2
    double Signal1 = 0, Signal2 = 0;
    long UnitStart = 0;                // 1-based position of the unit text
    double Reference = 0;              // the number in parentheses, 0 when none
};

// An analog calibration text. A text without "=" gives all zeros.
SensorDesc ParseSensorDesc(std::string_view text);

// Puts the correction suffix " (corr: <corr>)" on the end of a sensor text,
// replacing one already there (the text before "(corr:" is kept, trimmed);
// an empty `corr` takes it off and leaves a text without one unchanged.
void SetChannelCorrection(std::string& desc, const std::string& corr);

// A correction and a thermocouple letter read out of a sensor text. The
// correction (" (corr: " and a number before the closing parenthesis, or,
// for a text beginning "Std Ther" or "Head The", the number inside its first
// parentheses) is read only when `allowCorrection` (preference 20 is "Yes")
// and the text ends with ")". The letter of a "[x]" group in a thermocouple
// text is read whatever the preference says; the group and the character
// before it leave the name.
struct SensorTextSplit {
    std::string corrText;   // the correction as written, "" when none
    std::string name;       // the text without the correction and the letter group
    double offset = 0;      // the offset passed in, increased by the correction
    int position = 0;       // 1-based position where the correction starts, 0 when none
    int letter = 0;         // 1 for [A] .. 26 for [Z], 0 when none
};
SensorTextSplit SplitThermocoupleType(const std::string& sensorText, double offset, bool allowCorrection);
// The same with the preference of the current program state.
SensorTextSplit SplitThermocoupleType(const ProgramState& s, const std::string& sensorText, double offset);

} // namespace zl
