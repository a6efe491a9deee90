// Values of the calculation engine that live between its calls: the sample
// table of the current request, the results of the speed-channel search and
// of the last weather correction, the lookup table of an analog channel and
// the once-only message flags.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zl {

struct HeldDataFile;

// The recorded samples of one request, as Integers by (sample, column);
// -99 marks a gap. Held column by column so that one channel's read fills
// one contiguous vector.
struct RawTable {
    std::vector<std::vector<int16_t>> columns;   // columns[c][row]

    // Rows 0 .. rows-1 of columns 0 .. cols-1, all 0.
    void resize(int rows, int cols)
    {
        columns.assign(cols > 0 ? cols : 0, std::vector<int16_t>(rows > 0 ? rows : 0, 0));
    }
    int rows() const { return columns.empty() ? 0 : static_cast<int>(columns[0].size()); }
    int cols() const { return static_cast<int>(columns.size()); }
};

// A lookup table of an analog channel: points (x in raw counts, ascending;
// y in user units), points 0 .. LastIndex.
struct LookupTable {
    std::array<double, 11> TableVolts{};
    std::array<double, 11> TableValues{};
    int LastIndex = -1;                   // -1: no table built
};

struct CalcState {
    RawTable RawData;

    // The speed-channel search (FindSpeedChannels).
    int DynoTorqueChannel = 0;
    int DynoOnChannel1 = 0;

    // Warnings composed during a calculation, shown later by the main screen.
    std::array<std::string, 6> CalcWarnings{};

    // The last weather correction, in feet (metres with metric units).
    double DensityAltitude = 0;
    double DryDensityAltitude = 0;
    int WeatherUsable = 1;   // 0: the readings could not be used; no density altitude to show

    // The weather station's calibration offsets: 0 barometer, 1 air
    // temperature, 2 humidity.
    std::array<double, 3> WeatherCalOffsets{};

    // Samples per second of the data file's RPM channels, elements 1 to 5.
    std::array<int, 6> OutputChannelIndex{};

    // The program-wide lookup table of the analog calibration.
    LookupTable AnalogTable;

    // Once-only messages.
    int CoastdownMsgShown = 0;        // cleared when the dyno specs screen loads
    int WeatherErrorShown = 0;        // cleared when a test is opened
    std::string DatShortFileWarned;   // the data file last reported as shorter than its header

    // The data file held open while a request runs (library/HeldDataFile.h);
    // null between requests.
    HeldDataFile* heldDataFile = nullptr;
};

} // namespace zl
