// Generated dyno tests for the output builder's tests and benchmark: a
// program folder with a test's spec file, version-2 data file and lap file,
// written with the program's own writers.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/LapFile.h"
#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "library/DataFile.h"
#include "library/SpecFile.h"

namespace zl::fixture {

// A spec item of the current test.
inline std::string& Spec(ProgramState& s, int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }

// An inertia dyno of type 0 ("Engine, direct drive") whose channel 1
// records engine RPM, with `inertia` lb ft^2, no coastdown readings and the
// standard weather of 29.92 inHg, 60 F, dry air (weather factor 1).
inline void InertiaDynoSpecs(ProgramState& s, double inertia = 100)
{
    s.layout = dynoEditionSpecLayout();
    Spec(s, 1, 0) = " 2";          // Zephlog II
    Spec(s, 6, 61) = " 0";         // engine, direct drive
    Spec(s, 6, 54) = "0";          // inertia and acceleration
    Spec(s, 6, 51) = Str(inertia);
    Spec(s, 3, 0) = " 1";          // corrected barometer and dew point
    Spec(s, 3, 1) = "29.92";
    Spec(s, 3, 2) = "60";
    Spec(s, 3, 3) = "0";
    Spec(s, 3, 4) = "0";
    Spec(s, 3, 7) = " 3";          // not a drag race
    Spec(s, 3, 12) = " 0";         // 29.92 / 60 deg F dry air
    Spec(s, 3, 13) = " 0";
    s.channels.ChannelInUse[1] = 1;
    s.channels.ChannelKind[1] = 0;
    s.channels.ChannelName[1] = "Engine RPM";
    s.channels.ChannelType[1] = "8 Cylinder, 4 Stroke";
}

// Version-2 samples: RPM channel 1 rises from `fromRpm` at `rpmPerSecond`
// for `seconds` at `rate` samples per second; `rpmChannels` RPM channels
// and `analogChannels` analog channels in all (the others hold a slow
// wave).
inline DatFileV2 RampData(double seconds, int rate, double fromRpm, double rpmPerSecond, int rpmChannels = 1,
                          int analogChannels = 0)
{
    DatFileV2 f;
    f.header.Product = "Zephy-log v2.9 ";
    f.header.NumRPMChannels = static_cast<int16_t>(rpmChannels);
    f.header.NumAnalogChannels = static_cast<int16_t>(analogChannels);
    const int n = static_cast<int>(std::lround(seconds * rate)) + 1;
    for (int c = 1; c <= rpmChannels; ++c) {
        f.header.Rpm.Freq[c] = 10000;
        f.header.Rpm.Clock[c] = 10000 * rate;
        auto& v = f.Rpm[c];
        v.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            v[static_cast<size_t>(i)] = c == 1 ? static_cast<int16_t>(std::lround(fromRpm + rpmPerSecond * i / rate))
                                               : static_cast<int16_t>(1000 + 10 * c + (i % 200));
    }
    for (int c = 1; c <= analogChannels; ++c) {
        f.header.Analog.Freq[c] = 10000;
        f.header.Analog.Clock[c] = 10000 * rate;
        auto& v = f.Analog[c];
        v.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(2000 + 500 * std::sin(i / 50.0 + c));
    }
    return f;
}

// One run per (start time, end time, first sample, last sample).
struct Run {
    double start, end;
    int32_t first, last;
};

// Writes the test `name` into "zlgdata\MyTests" of the program folder and
// makes it the current test: its spec file from the specs in `s`, the data
// file and the lap file.
inline std::string WriteTest(ProgramState& s, const std::string& name, const DatFileV2& data, const std::vector<Run>& runs)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(s.programFolder) / "zlgdata" / "MyTests";
    fs::create_directories(folder);
    const std::string cfg = (folder / (name + ".cfg")).string();
    s.test.CurrentTestPath = cfg;
    s.test.CurrentTestName = name + ".cfg";
    s.test.CurrentTestFolder = "MyTests";
    writeFileAtomic(cfg, SpecFileBytes(s, 0, 2));
    writeDatFile((folder / (name + ".DAT")).string(), data);
    RunsAndLaps tables;
    std::vector<std::array<int32_t, 3>> first(runs.size() + 1), last(runs.size() + 1);
    tables.LapStartTime.assign(runs.size() + 1, 0);
    tables.LapEndTime.assign(runs.size() + 1, 0);
    for (size_t i = 0; i < runs.size(); ++i) {
        tables.LapStartTime[i + 1] = runs[i].start;
        tables.LapEndTime[i + 1] = runs[i].end;
        first[i + 1] = {runs[i].first, 0, 0};
        last[i + 1] = {runs[i].last, 0, 0};
    }
    writeFileAtomic((folder / (name + ".LAP")).string(),
                    FormatLapFile(static_cast<int>(runs.size()), tables, first, last, 1, 0));
    return cfg;
}

} // namespace zl::fixture
