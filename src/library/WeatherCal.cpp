#include "library/WeatherCal.h"

#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

WeatherCalibration ParseWeatherCal(std::string_view text)
{
    WeatherCalibration cal;
    TextReader reader = TextReader::fromBytes(std::string(text));
    std::string line;
    if (!reader.readLine(line)) return cal;   // the date line
    cal.date = line;
    double last = 0;
    for (int i = 0; i < 3; ++i) {
        if (reader.readLine(line)) last = Val(line);
        cal.offsets[static_cast<size_t>(i)] = last;
    }
    return cal;
}

namespace {

WeatherCalibration readWeatherCal(const std::string& path)
{
    auto reader = TextReader::open(path);
    if (!reader) {
        WeatherCalibration missing;
        missing.missing = true;
        return missing;
    }
    std::string text, line;
    while (reader->readLine(line)) text += line + "\r\n";
    return ParseWeatherCal(text);
}

} // namespace

std::array<double, 3> LoadWeatherCalOffsets(const std::string& path) { return readWeatherCal(path).offsets; }

void LoadWeatherCal(ProgramState& s)
{
    const WeatherCalibration cal = readWeatherCal(s.path(kWeatherCalFile));
    s.calc.WeatherCalOffsets = cal.offsets;
    s.weather.WeatherCalDate = cal.date;
    s.weather.WeatherCalMissing = cal.missing ? 1 : 0;
}

} // namespace zl
