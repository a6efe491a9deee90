// Turning a live raw reading into an engineering value and its display
// text, and the quantities the engine computes from other channels (power,
// roller speed, fuel flow, clutch slip): plain functions and small state
// holders, used by the live-readings engine once per channel and pass, by
// its layout for the per-count lookup tables, and by the calibration reads.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/state/CalcState.h"

namespace zl {

struct ProgramState;

// ---- periods, RPM and frequencies ------------------------------------------

// A period reading gives a rate only from 2 to 65533 (0, 1, 65534 and
// 65535 are "no pulse").
bool PeriodUsable(long raw);
// RPM = ratio x clock / pulses x 60 / raw; 0 for an unusable raw reading or
// pulses not above 0.
double RpmFromPeriod(double clock, double pulsesPerRev, long raw, double ratio = 1);
// clock / raw, 0 for an unusable raw reading.
double FrequencyFromPeriod(double clock, long raw);
// "#####0".
std::string RpmText(double rpm);

// ---- gauge quantities ---------------------------------------------------------

enum class GaugeQuantity { Horsepower = 0, Kilowatts, Mph, Kph, FuelFlow, ClutchSlip };
constexpr int kGaugeQuantities = 6;
// "HorsePower", "KiloWatts", "MPH", "KPH", "GPM Fuel", "Clutch Slip%".
const char* GaugeQuantityName(GaugeQuantity q);
// The channel number of a quantity: with a version-2 header n - k + 2 ...
// n - k + 7 (n real channels scanned, k = 1 for families 1 and 3, else 0);
// with a version-1 header 5 to 10.
int GaugeQuantityChannel(GaugeQuantity q, bool v2, int realChannels, int family);
// The quantity a channel number stands for, if any.
std::optional<GaugeQuantity> GaugeQuantityOf(int channel, bool v2, int realChannels, int family);

// Power per RPM and torque unit: 1 / 5252, x 0.7375 for metric torque.
double PowerConstant(bool metric);
double Horsepower(double rpm, double torque, double powerConstant);
double KilowattsFromHorsepower(double hp);   // x 0.7457
// MPH per roller RPM for a roller of `diameterInches`.
double RollerMphFactor(double diameterInches);
constexpr double kKphPerMph = 1.609;
// The specific gravity written in a fuel-flow unit text ("... sg .740"):
// "sg" at a position p with 0 < p < length - 4, read after one more
// character; nullopt when the text holds none.
std::optional<double> FuelSpecificGravity(const std::string& unitText);
// Gallons per minute per pound per hour for a specific gravity (0 when the
// gravity is not above 0).
double FuelGallonsFactor(double specificGravity);

// The mean of the last three values given (of those held after a start).
class ThreeAverage {
public:
    double add(double value);
    void clear() { count_ = 0; }

private:
    std::array<double, 3> v_{};
    int count_ = 0;
};

// Clutch slip in per cent from the engine RPM and the second RPM, over the
// last three ratios, limited to -50 and 100. `factor`: 1 / the engine-to-
// dyno ratio (1 when none). No value (nullopt) while the engine RPM is not
// above 0.
class ClutchSlip {
public:
    std::optional<double> add(double engineRpm, double secondRpm, double factor);
    void clear() { ratios_.clear(); }

private:
    ThreeAverage ratios_;
};
// "#####.0" (MPH, KPH, fuel and slip texts).
std::string TenthsText(double value);

// ---- analog channels -----------------------------------------------------------

// One channel's calibration as the engine sets it up at layout time.
struct LiveCalibration {
    double c0 = 0, c1 = 0, c2 = 0, c3 = 0;   // c2 = -9999: the standard temperature sender
    std::string unitText;
    LookupTable table;          // a custom table (LastIndex >= 0)
    bool thermocouple = false;  // the sensor text holds "Thermocouple"
    bool usbZeroed = false;     // USB box channel above 24: zeroed on its first reading
};
constexpr double kStdTempMarker = -9999;

// The conversion of step 4 of a non-period channel for its x (raw reading,
// or clock / raw for a frequency channel): standard temperature sender,
// custom table, cubic, observed flow, the USB box's self-zeroing channels
// (which may change `cal.c0`), linear or quadratic.
double ConvertLiveValue(double x, LiveCalibration& cal, bool usbChannelAbove24);
// "###0.##" when |value| < 100 and not a thermocouple, else "####0".
std::string LiveValueText(double value, bool thermocouple);
// Channel 3 as a switch ("Swtch"): an odd raw reading is "Off" (0), an even
// one "On" (1).
struct SwitchReading {
    double value;
    std::string text;
};
SwitchReading SwitchFromRaw(long raw);
// The text of a raw reading of 0 on a channel that is not the recording
// switch: value 0.
inline constexpr const char* kZeroReadingText = "0.";

// The analog filter of the Current Readings window: level L (1 to 3) keeps
// the last 3 L readings and gives their mean (of those held after a start).
class AnalogFilter {
public:
    AnalogFilter() = default;
    explicit AnalogFilter(int level) { setLevel(level); }
    void setLevel(int level);
    int level() const { return level_; }
    long apply(long raw);
    void clear();

private:
    int level_ = 0;
    std::vector<long> ring_;
    size_t next_ = 0, held_ = 0;
};

// ---- weather, limits, exhaust map ------------------------------------------------

// The 20-reading running average of the weather link: a value goes in
// front of the history; once none of the 20 newest is 0, the mean of them
// (and `full` becomes 1); otherwise the value itself (`full` unchanged).
class RunningAverage {
public:
    double add(double value, int& full);

private:
    std::array<double, 20> history_{};
};

// The channels of the internal weather sensors read for the weather
// correction (barometer, humidity, temperature): 12, 13, 14 on the
// weather-sensor box, 15, 16, 13 on the USB box.
struct WeatherChannels {
    int barometer, humidity, temperature;
};
WeatherChannels InternalWeatherChannels(int family);

// True when a watched dyno RPM exceeds the limit (and is below 100000).
bool DynoRpmOverLimit(double rpm, long limit);
// "Dyno RPM of " & limit & " was exceeded!" & CR & "Click on 'Close' ...".
std::string DynoLimitText(long limit);
inline constexpr const char* kIntakeAirWarning =
    "Your Engine Intake Air thermocouple appears to be disconnected or reading wrong.\r\rIt is reading WAY too "
    "high.";

// The cylinder index (from 0) of an exhaust thermocouple's sensor text
// ("Std Thermocouple ... Exh #3" gives 2), -1 for any other text.
int ExhaustCylinder(const std::string& sensorText);
// Rewrites ExhaustChannelCylinder from the current test's channel setup.
void MapExhaustThermocouples(ProgramState& s);

} // namespace zl
