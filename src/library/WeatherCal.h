// The weather station's calibration: "\WethrCal.kvo" in the program folder,
// a title line, then the barometer, air temperature and humidity offsets,
// one a line (a missing line repeats the value before it).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zl {

struct ProgramState;

constexpr const char* kWeatherCalFile = "\\WethrCal.kvo";

// The file's text: its date line, the three offsets (0 barometer, 1 air
// temperature, 2 humidity; 0 when no line follows the date) and whether
// the file could not be read (`missing`, the offsets then 0).
struct WeatherCalibration {
    std::string date;
    std::array<double, 3> offsets{};
    bool missing = false;
};
WeatherCalibration ParseWeatherCal(std::string_view text);

// The three offsets of the file at `path` (0 barometer, 1 air temperature,
// 2 humidity); all three 0 when the file cannot be read.
std::array<double, 3> LoadWeatherCalOffsets(const std::string& path);

// Reads the program folder's calibration into WeatherCalOffsets,
// WeatherCalDate and WeatherCalMissing.
void LoadWeatherCal(ProgramState& s);

} // namespace zl
