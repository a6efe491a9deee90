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

// The correction part of a sensor text, read only when preference 20 is 1
// and the text ends in ")": a text holding "(corr: " gives the trimmed text
// between it and the final ")" as CorrText and the trimmed text before it
// as Base; a text without it that begins "Std Ther" or "Head The" gives the
// text inside its final parentheses. Otherwise CorrText is empty and Base
// is the text. Offset is increased by the value of CorrText. A Base that
// holds "[x]" (one character) and "THERMOCO" gives that letter's place in
// the alphabet (A = 1) as Letter and loses the bracket part.
struct ThermocoupleSplit {
    std::string CorrText;
    std::string Base;
    long Position = 0;                 // position of the correction's "(" in the text, 0 when none
    int Letter = 0;
};
ThermocoupleSplit SplitThermocoupleType(const ProgramState& s, std::string_view text, double& Offset);

} // namespace zl
