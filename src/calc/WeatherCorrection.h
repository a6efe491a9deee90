// Weather correction: from a set of weather readings (barometer, air
// temperature, relative humidity or dew point, elevation) to the absolute
// pressure, the vapour pressure, the moist-air density, the weather factor
// of the chosen correction standard and the density altitudes; with the
// small conversions the weather screens share.
//
// The arithmetic is done in English units (inches of mercury, degrees F,
// feet). Readings in user units (millibar, degrees C, metres when metric)
// are converted on entry; the density altitudes are returned in user units,
// everything else in English units.
//
// The weather factor f is observed output over output at the standard
// condition: corrected torque and power are the observed values divided by
// f, and screens show 1 / f as the "Corr. Factor".
#pragma once

#include <string>

#include "core/CorrectionStandard.h"
#include "library/SpecUnits.h"

namespace zl {

struct ProgramState;
class Dialogs;

// ConvertTemperature (degrees F to C and back) lives with the unit
// conversions of the spec files (library/SpecUnits.h).

// The fits (temperatures in degrees F, pressures in inches of mercury).
double SaturationVaporPressure(double temperatureF);
double VaporPressureFromDewPoint(double dewPointF);
double DewPointFromVaporPressure(double pressure);

// Dew point from air temperature and relative humidity (per cent), both
// in user units. A humidity of 0 or less gives 0. Rounded down to a tenth
// (after adding 0.07), held at 160 degrees F.
double DewPointFromHumidity(double temperature, double humidity, bool metric);
// Relative humidity (per cent, 0 to 100) from air temperature and dew
// point in user units; its resolution is one 0.025-inHg step of vapour
// pressure.
double HumidityFromDewPoint(double temperature, double dewPoint, bool metric);

// The correction standards, by the list index of test condition 12:
// 0 (and blank) "29.92 / 60 deg F dry air", 2 "29.92 / 68 deg F air",
// 1 and any other value "29.60 / 77 deg F moist air".
struct WeatherStandard {
    double pressure;       // inHg
    double temperature;    // degrees F
    double dewPoint;       // degrees F
    bool ratioForm;        // f = density ratio; else f = 1.176 x ratio - 0.176
};
WeatherStandard CorrectionStandard(int standard);

// One set of readings in user units.
struct WeatherInput {
    int standard = 0;            // list index of test condition 12
    int kind = 0;                // weather input kind (test condition 0), see below
    double barometer = 0;        // inHg / millibar
    double temperature = 0;      // degrees F / C
    double humidityOrDewPoint = 0;   // per cent for kinds 0, 2, 4; dew point otherwise
    double elevation = 0;        // feet / metres: elevation (kinds 0, 1) or altimeter reading (4, 5)
    bool metric = false;
};
// Kinds: 0 corrected barometer and relative humidity, 1 corrected barometer
// and dew point, 2 observed barometer and humidity, 3 observed barometer and
// dew point, 4 altimeter reading and humidity, 5 altimeter reading and dew
// point, 6 or more "Recorded by Weather Station" (read as 3).

struct WeatherResult {
    double factor = 1;           // the weather factor f, 0.1 to 3
    double airDensity = 0;       // lb/ft^3
    double pressure = 0;         // absolute barometric pressure, inHg
    double vaporPressure = 0;    // inHg
    double densityAltitude = 0;  // feet / metres
    double dryDensityAltitude = 0;
    // False when the readings could not be used (a barometer at or below
    // 0, blank included; an air temperature at or below absolute zero; a
    // value too large to compute): the factor is then 1, the density
    // altitudes are 0 and not to be shown, and the other results are those
    // that could be computed (0 where none).
    bool usable = true;
    bool barometerMissing = false;   // unusable because the barometer is blank or not above 0
};

WeatherResult CalcWeatherCorrection(const WeatherInput& in);

// Where the readings come from.
// Mode 0: the stored test conditions of the current test.
WeatherInput WeatherInputFromTestConditions(const ProgramState& s);
// Mode 1: the boxes of the test conditions screen, as typed (the kind as
// picked in its list); the standard is the stored one.
WeatherInput WeatherInputFromTexts(const ProgramState& s, int kind, const std::string& barometer,
                                   const std::string& temperature, const std::string& humidityOrDewPoint,
                                   const std::string& elevation);
// Mode 7: the current weather readings window (barometer, air temperature
// and dew point in user units; no elevation).
WeatherInput WeatherInputFromStation(const ProgramState& s, double barometer, double temperature,
                                     double dewPoint);
// Mode 8: the live readings (relative humidity turned into a dew point with
// the station's air temperature; an intake-air thermocouple, when there is
// one, then stands in for the air temperature).
WeatherInput WeatherInputFromLiveReadings(const ProgramState& s, double barometer, double stationTemperature,
                                          double humidity, int intakeAirChannel, double intakeAirTemp);

// Runs the correction, keeps the density altitudes in the program state
// (`DensityAltitude`, `DryDensityAltitude`, and `WeatherUsable`, 0 when they
// are not to be shown) and, when the readings cannot be used, tells the user
// once (until a test is opened again) that torque and power are shown
// uncorrected.
WeatherResult RunWeatherCorrection(ProgramState& s, Dialogs& dialogs, const WeatherInput& in);

// The messages shown when the readings cannot be used: the barometer is
// missing, or the readings as a whole are unusable.
extern const char* const kWeatherNoBarometerMessage;
extern const char* const kWeatherUnusableMessage;

} // namespace zl
