// The recording of the generated benchmark tests: repeated pulls, 8 s from
// 2000 to 7000 RPM and 2 s back down, at 100 samples per second, with 5 RPM
// and 20 analog channels.
#pragma once

#include <cmath>

#include "../tests/calc/MakeOutputFixture.h"

namespace zl::bench {

constexpr int kRate = 100;
constexpr int kRpmChannels = 5;
constexpr int kAnalogChannels = 20;

inline DatFileV2 PullRecording(int minutes)
{
    DatFileV2 f = fixture::RampData(minutes * 60.0, kRate, 2000, 0, kRpmChannels, kAnalogChannels);
    auto& rpm = f.Rpm[1];
    for (size_t i = 0; i < rpm.size(); ++i) {
        const double t = std::fmod(static_cast<double>(i) / kRate, 10.0);
        rpm[i] = static_cast<int16_t>(std::lround(t < 8 ? 2000 + 625 * t : 7000 - 2500 * (t - 8)));
    }
    return f;
}

} // namespace zl::bench
