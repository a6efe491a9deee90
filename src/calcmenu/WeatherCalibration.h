// The weather-station calibration of the calculation menu (mode 31): the
// master factors in the weather calibration file, or this test's factors
// carried as corrections in the sensor texts of its weather channels.
#pragma once

#include <array>
#include <string>

#include "calcmenu/CalcInputs.h"

namespace zl {

struct ProgramState;
class Dialogs;

// The limits of the barometer factor, by the value typed: above 10 a
// barometer reading (12 to 18), else an offset (-4 to 1).
CalcLimits BarometerFactorLimits(double value);

// The factor a sensor text carries (the text after "(corr: " up to its
// closing parenthesis, trimmed); "" when it carries none.
std::string CorrectionFactorOf(const std::string& sensorText);

// The text of the master calibration file: the date, then the barometer,
// air temperature and humidity factors as typed.
std::string WeatherCalFileText(const std::string& date, const std::array<std::string, 3>& factors);
// "mm/dd/yyyy".
std::string WeatherCalDateText(int year, int month, int day);

// Saves the master factors as typed, dated `date`, in the program folder's
// calibration file, and says so. A file that was there but not read whole
// by the last read (LoadWeatherCal), or is not now, holds the user's
// calibration, not the factors shown: it is named, and replaced only when
// the user agrees (FileReplace.h). False when nothing was saved.
bool SaveWeatherCal(ProgramState& s, Dialogs& dialogs, const std::string& date,
                    const std::array<std::string, 3>& factors);

inline constexpr const char* kHumidityFactorTitle = "Use Humidity Factor?";
inline constexpr const char* kHumidityFactorQuestion =
    "It is unusual to have a Humidity Calibration Factor.  Are you sure you want use this Humidity Factor?";
inline constexpr const char* kWeatherCalSaved = "Weather Station Calibration Factors saved.";

} // namespace zl
