// The weather inputs of the test-conditions screen: which inputs each kind
// of weather reading uses, their captions, and the conversion of typed
// values when the user switches the kind, so that they describe the same
// weather.
//
// Kinds: 0 corrected barometer and humidity, 1 corrected barometer and dew
// point, 2 observed barometer and humidity, 3 observed barometer and dew
// point, 4 altimeter and humidity, 5 altimeter and dew point, 6 recorded by
// the weather station.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace zl {

struct Preferences;
class Dialogs;

constexpr int kWeatherStationKind = 6;
// Test-conditions items of the weather.
constexpr int kBarometerItem = 1;
constexpr int kAirTemperatureItem = 2;
constexpr int kHumidityItem = 3;
constexpr int kElevationItem = 4;
constexpr int kDensityAltitudeItem = 5;
constexpr int kDryDensityAltitudeItem = 6;

bool IsHumidityKind(int kind);          // 0, 2, 4
bool IsCorrectedBarometerKind(int kind); // 0, 1
bool IsObservedBarometerKind(int kind);  // 2, 3, 6
bool IsAltimeterKind(int kind);          // 4, 5

struct WeatherCaptions {
    // Items 1 to 4 (index 0 = item 1).
    std::array<std::string, 4> caption;
    std::array<std::string, 4> help;
    std::array<std::optional<bool>, 4> enabled;   // empty: the input keeps its state
    bool humidityCalculatorEnabled = true;
};
WeatherCaptions WeatherCaptionsFor(int kind, const Preferences& prefs);

// The typed texts of items 1 to 4.
struct WeatherTexts {
    std::string barometer, temperature, humidity, elevation;
};

// Converts the barometer and elevation texts from `oldKind` to `newKind`.
// Into a corrected-barometer kind the track's elevation is asked ("Track
// Elevation"); a cancelled question returns false and changes nothing.
// The humidity text is converted by the caller (it needs the engine's
// humidity routines) when HumidityChange says so.
bool ConvertWeatherBarometer(int oldKind, int newKind, WeatherTexts& t, bool metric, Dialogs& dialogs);

enum class HumidityChange { None, ToHumidity, ToDewPoint };
HumidityChange HumidityConversion(int oldKind, int newKind);

} // namespace zl
