// The weather stations' replies of arbitrary bytes: a LOOP packet, a Mini
// weather box reply, a weather-sensor box "RA" reply and the calibration
// file. A packet read as good keeps its plausible ranges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comms/WeatherCodec.h"
#include "library/WeatherCal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    zl::LoopReading loop;
    if (zl::ParseLoopPacket(bytes, loop) == zl::LoopStatus::Ok &&
        (loop.barometer < 10 || loop.barometer > 50 || loop.temperature > 300 || loop.temperature < -100))
        std::abort();
    const auto counts = zl::MiniCounts(bytes);
    for (long c : counts)
        if (c < 0 || c > 65535) std::abort();
    const zl::WeatherReading mini = zl::ConvertMiniCounts(counts, {size > 0 ? data[0] - 128.0 : 0, 1, -1});
    (void)zl::ImplausibleWeather(mini);
    if (const auto ra = zl::RaReplyCounts(bytes))
        for (long c : *ra)
            if (c < 0 || c > 65535) std::abort();
    (void)zl::WordFromBytes(bytes.substr(0, 2));
    const double corrected = zl::CorrectedBarometer(mini.barometer, size > 1 ? data[1] * 40.0 : 0);
    (void)corrected;
    const zl::WeatherCalibration cal = zl::ParseWeatherCal(bytes);
    (void)cal;
    return 0;
}
