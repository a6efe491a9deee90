#include "calcmenu/WeatherCalibration.h"

#include <cstdio>

#include "core/VbText.h"

namespace zl {

CalcLimits BarometerFactorLimits(double value) { return value > 10 ? CalcLimits{12, 18} : CalcLimits{-4, 1}; }

std::string CorrectionFactorOf(const std::string& sensorText)
{
    const size_t at = sensorText.find("(corr:");
    if (at == std::string::npos)
        return {};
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
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", month, day, year);
    return buf;
}

} // namespace zl
