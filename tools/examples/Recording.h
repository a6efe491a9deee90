// What the example builders share: a new test's specs and channel setup as
// the logger specs screen lays them out, the engine of the dyno examples,
// the weather of a test, and the tables of a version-2 data file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/ProgramState.h"
#include "examples/Examples.h"
#include "examples/Model.h"

namespace zl::examples {

// A new test for a logger type (logger item 0): the dyno edition's spec
// layout and no weather station and, for the USB box, the sample rate of its
// memory card (logger item 5). The channel kinds of the logger type and the
// channels whose names and sensor texts the logger fixes come with the logger
// screen's store as the example is written.
ProgramState NewTest(int loggerType, int samplesPerSecond);

// Spec item `item` of section `section`.
void SetSpec(ProgramState& s, int section, int item, const std::string& value);
// A choice-list item: its list index as the spec store keeps it (" 3").
void SetChoice(ProgramState& s, int section, int item, int index);

// A rotating part of the dyno (row 0 the main wheel, the diameter vehicle
// speed is taken from; rows 4 to 9 included by their box) as a weighed disc
// ("Use wt") of `diameter` inches whose inertia, as the dyno screen computes
// it, is `inertia` lb ft^2 (the weight to a hundredth of a pound).
void WeighedWheelSpecs(ProgramState& s, double diameter, double inertia, int row = 0);

// "Misc. Component A" of the dyno specs.
constexpr int kDynoMiscRow = 6;

// A used channel with its data name and sensor text.
void UseChannel(ProgramState& s, int channel, const std::string& name, const std::string& sensorText);

// The weather of the test conditions (kind, barometer, air temperature,
// humidity or dew point, elevation or altimeter reading, correction
// standard) with the density altitudes they give. Returns the weather
// factor f of the readings under the standard, as the model computes it.
double SetWeather(ProgramState& s, int kind, double barometer, double temperature, double humidityOrDewPoint,
                  double elevation, int standard);

// The test's date and time, operator and notes.
void SetTestRecord(ProgramState& s, const std::string& date, const std::string& time, const std::string& testNotes,
                   const std::string& engineNotes, const std::string& vehicleNotes);

// The engine of the dyno examples: a 357 cubic inch small-block V8 (bore
// 4.040, stroke 3.480), its full-throttle torque in standard air, its drag
// with the throttle shut, and its specs.
struct V8Engine {
    Curve torque;
    double inertia;     // lb ft^2, from the specs below
    V8Engine();
    double closedThrottleDrag(double rpm) const { return rpm <= 0 ? 0 : 18 + 0.0055 * rpm; }
    // Torque at `throttle` (0 shut .. 1 wide open) in air of weather factor f.
    double torqueAt(double rpm, double throttle, double f) const;
    void writeSpecs(ProgramState& s, const std::string& engineNumber) const;
};

// The engine's sensors as a USB logger box (family 3) reads them: air/fuel
// ratio (wide-band sensor, "ZG2-AFx"), fuel flow on a frequency input,
// water temperature (standard sender), oil and intake-air temperature (RTD
// senders), exhaust gas temperature (thermocouple) and the WOT switch. The
// temperatures follow the engine's load with their own time constants.
class EngineSensors {
public:
    EngineSensors(uint64_t seed, double airTemperature, double waterTemperature, double oilTemperature);
    // Moves on by `dt` seconds with the engine at `rpm` and `throttle`
    // (0 .. 1) making `horsepower`.
    void step(double dt, double rpm, double throttle, double horsepower);

    double airFuel() const { return afr_.value; }
    double fuelFlow() const { return fuel_.value; }     // lb/hr
    double water() const { return water_.value; }      // degrees F
    double oil() const { return oil_.value; }
    double exhaust() const { return egt_.value; }
    double intakeAir() const { return air_; }

    // Counts of the box's inputs.
    int16_t wotCounts(bool closed);
    int16_t airFuelCounts();                        // "ZG2-AFx A/F Sensor-Gas"
    int16_t fuelCounts(double gravity, double factor);   // "Fuel Flow (x<factor>)"
    int16_t waterCounts();                          // "Std RTD Fluid Temp"
    int16_t oilCounts();                            // "Std RTD Fluid Temp"
    int16_t intakeAirCounts();                      // "Std RTD Air Temp"
    int16_t exhaustCounts();                        // "Std Thermocouple"

private:
    Random random_;
    Lag afr_{14.3, 0.12}, fuel_{6, 0.25}, water_{178, 45}, oil_{195, 90}, egt_{800, 1.6};
    double air_;
};

// The tables of a version-2 data file, all channels at one sample rate and
// one clock.
class V2Recording {
public:
    V2Recording(const std::string& product, int rate, int clockHz);
    void rpm(int entry, std::vector<int16_t> samples, float pprOrDivisor);
    void analog(int entry, std::vector<int16_t> samples);
    // GPS latitude and longitude: analog entries 22 and 23 with the
    // reference position (degrees) in their PPR as millionths of a degree.
    void gps(std::vector<int16_t> latitude, std::vector<int16_t> longitude, double latitudeDeg, double longitudeDeg);
    void timer(int entry, std::vector<float> values);
    DatFileV2 file() const { return file_; }

private:
    DatFileV2 file_;
    int rate_, clock_;
};

// The pulls of a WOT switch recording: from the first sample above
// `threshold` to the first sample at or below it more than a second later.
std::vector<std::pair<int64_t, int64_t>> WotPulls(const std::vector<int16_t>& wot, int threshold, double rate);
// Lap-file runs of pulls (start 0, end = length; one mark column).
std::vector<LapRun> PullRuns(const std::vector<std::pair<int64_t, int64_t>>& pulls, double rate);

} // namespace zl::examples
