// The weather station's calibration: "\WethrCal.kvo" in the program folder,
// a date line, then the barometer, air temperature and humidity offsets,
// one a line. A file cut short is damaged: none of its offsets is used.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zl {

struct ProgramState;
class Dialogs;

constexpr const char* kWeatherCalFile = "\\WethrCal.kvo";

// The file's text: its date line and the three offsets (0 barometer, 1 air
// temperature, 2 humidity). `missing`: the file could not be read;
// `damaged`: it was read but holds fewer than its four lines. Either way
// the date is empty and the offsets are 0.
struct WeatherCalibration {
    std::string date;
    std::array<double, 3> offsets{};
    bool missing = false;
    bool damaged = false;
};
WeatherCalibration ParseWeatherCal(std::string_view text);

// The three offsets of the file at `path` (0 barometer, 1 air temperature,
// 2 humidity); all three 0 when the file cannot be read or is damaged.
std::array<double, 3> LoadWeatherCalOffsets(const std::string& path);

// Reads the program folder's calibration into WeatherCalOffsets,
// WeatherCalDate, WeatherCalMissing (1 also for a damaged file, which is
// reported by name and left as it is) and WeatherCalRead.
void LoadWeatherCal(ProgramState& s, Dialogs& dialogs);

} // namespace zl
