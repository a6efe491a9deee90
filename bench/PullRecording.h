// The recordings of the generated benchmark tests, at 100 samples per
// second with 5 RPM and 20 analog channels:
//   PullRecording          repeated pulls, 8 s from 2000 to 7000 RPM and 2 s
//                          back down: a saw-tooth, the worst case of a graph
//                          against time (nearly every pixel column of a long
//                          test spans the whole height of the curve)
//   DynoSessionRecording   a day on the dyno: idle with a little noise, and
//                          every 2 minutes a pull of 8 s from 2500 to 7000
//                          RPM and 3 s back down; analog channels that follow
//                          the engine (pressures) or creep (temperatures)
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// The recording kinds of the graph benchmarks.
enum class RecordingKind { SawTooth = 0, DynoSession = 1 };
inline const char* RecordingName(RecordingKind k) { return k == RecordingKind::SawTooth ? "saw-tooth" : "dyno session"; }

inline DatFileV2 DynoSessionRecording(int minutes)
{
    DatFileV2 f = fixture::RampData(minutes * 60.0, kRate, 2000, 0, kRpmChannels, kAnalogChannels);
    uint32_t noise = 12345;
    auto jitter = [&noise](int amplitude) {
        noise = noise * 1664525u + 1013904223u;
        return static_cast<int>((noise >> 16) % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
    };
    auto& rpm = f.Rpm[1];
    for (size_t i = 0; i < rpm.size(); ++i) {
        const double t = std::fmod(static_cast<double>(i) / kRate, 120.0);
        double r = 1100;
        if (t >= 100 && t < 108) r = 2500 + 562.5 * (t - 100);
        else if (t >= 108 && t < 111) r = 7000 - 1966.7 * (t - 108);
        rpm[i] = static_cast<int16_t>(std::lround(r) + jitter(r > 1200 ? 15 : 25));
    }
    for (int c = 1; c <= kAnalogChannels; ++c) {
        auto& v = f.Analog[static_cast<size_t>(c)];
        for (size_t i = 0; i < v.size(); ++i) {
            const double load = (rpm[i] - 1100) / 5900.0;
            const double minutesIn = static_cast<double>(i) / kRate / 60;
            const double value = c % 2 ? 800 + 2400 * load                                  // a pressure
                                       : 1500 + 1500 * (1 - std::exp(-minutesIn / 30)) + 200 * load;   // a temperature
            v[i] = static_cast<int16_t>(std::lround(value) + jitter(4));
        }
    }
    return f;
}

inline DatFileV2 Recording(RecordingKind kind, int minutes)
{
    return kind == RecordingKind::SawTooth ? PullRecording(minutes) : DynoSessionRecording(minutes);
}

// fixture::WriteTest, skipped when an earlier run of the benchmark wrote
// the same test into the same folder (the files are large): the test is
// made current either way.
template <class MakeData>
std::string WriteTestOnce(ProgramState& s, const std::string& name, MakeData makeData, const std::vector<fixture::Run>& runs)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(s.programFolder) / "zlgdata" / "MyTests";
    const fs::path stamp = folder / (name + ".written");
    const std::string cfg = (folder / (name + ".cfg")).string();
    if (fs::exists(stamp) && fs::exists(cfg) && fs::exists(folder / (name + ".DAT"))) {
        s.test.CurrentTestPath = cfg;
        s.test.CurrentTestName = name + ".cfg";
        s.test.CurrentTestFolder = "MyTests";
        return cfg;
    }
    fs::remove(stamp);
    const std::string written = fixture::WriteTest(s, name, makeData(), runs);
    std::ofstream(stamp) << "written\n";
    return written;
}

} // namespace zl::bench
