// The program-wide values of the live readings: what the live-readings
// engine leaves for the windows and what the windows hand it, besides the
// request flags (RequestFlags) and the Current Readings settings
// (ConfigState). The engine's own state between its calls is one object,
// `engine`, made by the logger-link code on first use (comms/LiveEngine.h).
#pragma once

#include <array>
#include <memory>
#include <string>

namespace zl {

class LiveEngine;

constexpr int kLiveChannels = 50;        // channel numbers 1 to 50 (gauge quantities included)
constexpr int kExhaustMapChannels = 35;  // ExhaustChannelCylinder covers channels 1 to 35

struct LiveState {
    // The latest raw reading of each channel (entry 0 unused).
    std::array<long, kLiveChannels + 1> LiveRawValues{};
    // Successful read cycles since the engine started (at most 10000).
    int ReadingsCount = 0;
    // The Current Readings view shown: 1 analog channels, 0 RPM channels.
    int ReadingsViewAnalog = 0;
    // The classic box's recording state as last read (1 recording).
    int LoggerRecording = 0;
    // 1 once the port-reassignment question was asked while the window is loaded.
    int PortReassignAsked = 0;
    // The engine intake-air thermocouple (0 none) and its latest value.
    int IntakeAirChannel = 0;
    double IntakeAirTemp = 0;
    // The names the readings show, by channel (entry 0 unused): the test's
    // own channel names, and after the logger's channels the names of the
    // gauge quantities ("HorsePower" ...). Made at each layout; the test's
    // channel setup keeps its names as the user gave them.
    std::array<std::string, kLiveChannels + 1> LiveChannelNames{};
    // "Y" or "N" per channel from 1, as laid out; the "Y" count.
    std::string ChannelMask;
    int LiveChannelCount = 0;
    // The USB box's live sampling rate; the USB stream's hand-shake values.
    int SampleRate = 50;
    int UsbRxMode = 0;
    int UsbDetailsMode = 0;
    int UsbPacketsPerUpdate = 4;
    int UsbEventsHeld = 0;
    int UsbCommsShown = 0;
    // The re-zero result text of the calibration panels.
    std::string RezeroResult;
    // The logger II reply layout: enabled RPM, analog and switch channels.
    int LiveRpmCount = 0;
    int LiveAnalogCount = 0;
    int LiveSwitchCount = 0;
    // The weather-sensor box stream: packet errors counted (at most 4).
    int LivePacketErrors = 0;
    // Cylinder index (from 0) of each exhaust thermocouple channel, -1 else.
    std::array<int, kExhaustMapChannels + 1> ExhaustChannelCylinder{};

    // The engine's state between calls ("static" to the engine).
    std::shared_ptr<LiveEngine> engine;
};

} // namespace zl
