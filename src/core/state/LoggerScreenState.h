// Values of the logger specs screen that other windows set or read.
#pragma once

#include <array>

namespace zl {

struct LoggerScreenState {
    int LoggerSpecsOpen = 0;       // 1 while the logger specs screen is loaded
    int LoggerSpecsChanged = 0;    // set by the calculation menu's calibration edits
    int SendConfigToBox = 0;       // 1: the next store sends the configuration to the Zephlog II
    int ConfigSendContinue = 0;    // set by the configuration send: 1 go on once more, 2 stopped
    int WeatherCalForTest = 0;     // 1: the weather calibration is for this test only
    // The channels whose sensor texts carry this test's weather factors:
    // barometer, humidity, air temperature (set by the logger screen).
    std::array<int, 3> WeatherCalChannels{12, 13, 14};
    int InternalWeatherAsked = 0;  // the internal-weather question was asked in this run
    int GridColClicked = 0;        // the channel grid's clicked column
    int CalChannel = 0;            // the channel the calibration dialog edits
    int RezeroState = 0;           // -5 when the box did not answer a rezeroing request
};

} // namespace zl
