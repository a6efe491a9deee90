// The weather station's calibration: "\WethrCal.kvo" in the program folder,
// a title line, then the barometer, air temperature and humidity offsets,
// one a line (a missing line repeats the value before it).
#pragma once

#include <array>
#include <string>

namespace zl {

struct ProgramState;

constexpr const char* kWeatherCalFile = "\\WethrCal.kvo";

// The three offsets of the file at `path` (0 barometer, 1 air temperature,
// 2 humidity); all three 0 when the file cannot be read.
std::array<double, 3> LoadWeatherCalOffsets(const std::string& path);

// Reads the program folder's calibration into WeatherCalOffsets.
void LoadWeatherCal(ProgramState& s);

} // namespace zl
