// The sensor-type library: from a channel's sensor text (`ChannelType`),
// its logger channel and the logger family to the numbers that turn a raw
// sample r into engineering units,
//     value = Offset + Slope r + Square r^2 + Cube r^3,
// and the unit word of its caption. Also the reader of a correction written
// into a sensor text (" (corr: -3.5)") and of a thermocouple letter ("[B]").
#pragma once

#include "library/ChannelTexts.h"
#include "library/WeatherCal.h"

#include <array>
#include <functional>
#include <string>

namespace zl {

struct ProgramState;

// What the library reads besides the sensor text.
struct SensorContext {
    int loggerFamily = 0;
    int loggerSubModel = 0;
    int newTestInProgress = 0;
    bool allowCorrection = false;     // Pref(20) = 1: corrections written in sensor texts apply
    bool metric = false;              // Pref(36) = 1
    bool dynoTorquePower = false;     // Pref(59) = 1: a dyno torque channel may carry power
    std::string tempUnit = "F";
    std::string loggerItem1;          // logger spec item 1 (3 = internal weather sensors)
    std::string fuelSpecificGravity;  // test conditions item 10
    // The weather station's calibration offsets (0 barometer, 1 air
    // temperature, 2 humidity), and the loader that refreshes them before
    // a built-in weather channel is calibrated (none: the offsets as given).
    std::array<double, 3> weatherCalOffsets{};
    std::function<std::array<double, 3>()> loadWeatherCal;
};

// The context of the current test.
SensorContext SensorContextFrom(const ProgramState& s);

// The weather calibration file and its reader: library/WeatherCal.h.

// SplitThermocoupleType and SensorTextSplit: library/ChannelTexts.h.

struct SensorCalibration {
    std::string suffix;      // the four characters after the first "-", "" when none
    double offset = 0, slope = 0, square = 0, cube = 0;
    std::string caption;     // the caption passed in with the unit word (a few sensors replace it)
    bool fahrenheit = false; // the calibration yields degrees F (converted to C when metric)
    // Set when the text cannot give a calibration (a two-point sensor with
    // equal readings): offset and slope are then those passed in.
    bool failed = false;
};

// `offset` and `slope` are kept when no rule applies. `flag` not 0 selects
// the hundredths scale of a board temperature; `flag` = 1 keeps a metric
// dyno torque calibration unconverted. `channel` is the logger channel (0
// for a look-up by text alone).
SensorCalibration GetSensorCalibration(const std::string& sensorText, const std::string& caption, int flag, int channel,
                                       double offset, double slope, const SensorContext& ctx);

// True for a channel number that is an analog input of the logger family
// (the lower numbers are its RPM and frequency inputs).
bool IsAnalogInput(int channel, int loggerFamily);

} // namespace zl
