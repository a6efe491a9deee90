// Finding the logger channels that carry the dyno's speed and torque in the
// channel setup of the current test, and whether engine RPM is derived from
// the dyno's RPM.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace zl {

struct ProgramState;

struct SpeedChannelInput {
    int channelCount = 0;         // channels of the logger type
    int dynoType = 0;             // dyno item 61: 0 direct drive .. 4 chassis dyno without engine RPM
    double torqueMethod = 0;      // dyno item 54: -97 absorber with torque arm
    // Per channel from 1 (index 0 unused): in use, sensor text.
    std::span<const int16_t> inUse;
    std::span<const std::string> sensorText;
};

struct SpeedChannels {
    // The channel recording the dyno's roller or inertia-wheel RPM; 0 when
    // none was found (the caller's wheel channel then stays as it was).
    int dynoWheelChannel = 0;
    int rpmConversion = 0;        // 1: engine RPM is derived from the dyno's RPM
    int gearFlag = 0;
    int DynoTorqueChannel = 0;    // the "DynoTq" channel, 0 when none
    int DynoOnChannel1 = 0;       // 1: logger channel 1 itself records the dyno's RPM
    // Channel 1 carries a dyno sensor but records engine RPM: its sensor
    // text rewritten as an engine-RPM text.
    std::optional<std::string> channel1Text;
};

SpeedChannels FindSpeedChannels(const SpeedChannelInput& in);

// The engine-RPM text for a channel-1 dyno text: the number between its
// first "," and "MAG" followed by " Cylinder, 2 Stroke".
std::string EngineTextForDynoChannel1(const std::string& text);

// The program's use: reads the logger type (for its channel count) and the
// dyno items of the current test, keeps `DynoTorqueChannel` and
// `DynoOnChannel1`, clears `CalcWarnings`(0), rewrites `ChannelType`(1) when
// needed, and sets the wheel channels: `wheelChannel` is changed only when a
// dyno wheel channel was found. The logger identity stays that of the logger
// that made the recording (its data file's header), whatever logger the
// specs have been changed to since.
SpeedChannels FindSpeedChannels(ProgramState& s, int& wheelChannel, int& dynoWheelChannel);

} // namespace zl
