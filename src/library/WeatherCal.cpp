#include "library/WeatherCal.h"

#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

std::array<double, 3> LoadWeatherCalOffsets(const std::string& path)
{
    std::array<double, 3> offsets{};
    auto reader = TextReader::open(path);
    if (!reader) return offsets;
    std::string line;
    if (!reader->readLine(line)) return offsets;   // the title line
    double last = 0;
    for (int i = 0; i < 3; ++i) {
        if (reader->readLine(line)) last = Val(line);
        offsets[i] = last;
    }
    return offsets;
}

void LoadWeatherCal(ProgramState& s)
{
    s.calc.WeatherCalOffsets = LoadWeatherCalOffsets(s.path(kWeatherCalFile));
}

} // namespace zl
