// The weather station link and the weather readings window: which kind of
// station is read, its calibration, the window's loop and the EZ logger's
// sound recording kept by the live readings.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/InputFile.h"

namespace zl {

struct WeatherState {
    int WeatherKind = 0;            // 0 LOOP station, 1 serial weather box, 2 USB weather box
    // The calibration of "WethrCal.KVO": barometer, air temperature,
    // humidity (the offsets themselves are CalcState::WeatherCalOffsets).
    std::string WeatherCalDate;
    int WeatherCalMissing = 0;      // 1: the file could not be read; the offsets are 0
    // What the last read of the file found (Damaged for one cut short): one
    // that is there and was not read whole is never saved over.
    FileLook WeatherCalRead;
    int WeatherLoopState = 1;       // the window's loop: 2 start requested, 0 running, 1 stop requested
    int WeatherPortOpen = 0;        // 1: the station answered on the port; later reads reuse it
    int WeatherFromReadings = 0;    // 1: opened from a window that uses the logger's port too
    int WeatherBoxText = 0;         // 1: the serial weather box is the weather-sensor box
    // Conversion of the weather-sensor box's and the USB weather box's raw
    // counts: 0 barometer, 1 humidity, 2 temperature; value = offset + slope x counts.
    std::array<double, 3> WeatherOffset{};
    std::array<double, 3> WeatherSlope{};
};

// The EZ logger's recording through the sound input.
struct SoundState {
    double WaveSampleRate = 11025;
    int WaveBufferBytes = 4096;
    int FramesPerBlock = 2048;
    int WaveBlockNo = 0;            // the block being captured
    std::vector<double> BlockTimes; // clock seconds at which each block was handed over
    int DeviceIndex = 0;            // the entry chosen in the device list
    std::string SoundFilePath;      // the sound file played in place of a device ("" none)
};

} // namespace zl
