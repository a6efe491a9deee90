/*
 * Handles the weather-station factors as text: it picks a factor out of a sensor text, lays out
 * the master calibration file, and writes that file once any replacement has been agreed to. A
 * save turns the date and three factors into one text, and the remembered date and file state
 * change only after the write has succeeded.
 */
#include "calcmenu/WeatherCalibration.h"

#include <cstdio>

#include "core/AtomicFile.h"
#include "core/ShownPath.h"
#include "core/FileReplace.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/WeatherCal.h"

namespace zl {

CalcLimits BarometerFactorLimits(double value) { return value > 10 ? CalcLimits{12, 18} : CalcLimits{-4, 1}; }

std::string CorrectionFactorOf(const std::string& sensorText)
{
    const size_t at = sensorText.find("(corr:");
    if (at == std::string::npos)
        return {};
    // The marker is six characters long. "X (corr: 1.02)" gives "1.02" after the trim, and a text
    // without the closing parenthesis gives everything after the marker.
    const size_t start = at + 6;
    const size_t close = sensorText.find(')', start);
    return Trim(sensorText.substr(start, close == std::string::npos ? std::string::npos : close - start));
}

std::string WeatherCalFileText(const std::string& date, const std::array<std::string, 3>& factors)
{
    std::string text = date + "\r\n";
    for (const std::string& f : factors)
        text += f + "\r\n";
    return text;
}

std::string WeatherCalDateText(int year, int month, int day)
{
    // Room for the ten characters of a four-digit year and the terminator; snprintf cuts a longer
    // text to fit instead of overrunning.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", month, day, year);
    return buf;
}

bool SaveWeatherCal(ProgramState& s, Dialogs& dialogs, const std::string& date,
                    const std::array<std::string, 3>& factors)
{
    const std::string path = s.path(kWeatherCalFile);
    if (!MayReplaceFile(dialogs, path, "the Weather Station Calibration Factors", kSettingsFileLimit,
                        s.weather.WeatherCalRead))
        return false;
    std::string error;
    if (!writeFileWithin(path, WeatherCalFileText(date, factors), kSettingsFileLimit, &error)) {
        dialogs.message("The Weather Station Calibration Factors could not be saved:\r\r    " + ShownPath(path) + "\r\r" + error +
                            "\r\rThe calibration file is as it was.",
                        MsgButtons::OK, MsgIcon::Exclamation, "Weather Station Calibration");
        return false;
    }
    s.weather.WeatherCalDate = date;
    s.weather.WeatherCalRead = FileLookOf(0);
    dialogs.message(kWeatherCalSaved, MsgButtons::OK, MsgIcon::Information, "Weather Station Calibration");
    return true;
}

} // namespace zl
