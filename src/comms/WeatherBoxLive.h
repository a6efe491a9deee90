// The logger with internal weather sensors (family 1) and its USB variant
// (family 4) in the live readings: the ASCII command exchange that sets the
// box up and starts its stream (each command echoed, replies closed by the
// family's delimiter, the retry rules and the "Try Again?" questions, the
// debug dump "\DebugNMB2.txt"), and the live read that takes the packets of
// the stream that arrived since the last pass (the newest values stand)
// and, while recording, keeps the stream for the download.
#pragma once

#include <memory>

#include "comms/LiveBackend.h"

namespace zl {

struct ProgramState;

std::unique_ptr<LiveBackend> MakeWeatherBoxBackend();

// Sets the markers of the live read from the channels in use (the channel
// being calibrated counts as used outside Current Readings): ChannelMask,
// LiveChannelCount, LivePacketLength; empties StreamLines unless a
// recording is running.
void SetWeatherBoxMarkers(ProgramState& s, int calChannel);

// The timer clock of the box's RPM periods, Hz.
constexpr double kWeatherBoxClock = 444444;
// The echo wait gives up after this long.
constexpr double kWeatherBoxEchoWait = 2.0;

inline constexpr const char* kNoResponseFromNimbulus =
    "No response from Nimbulus II.  Power down Nimbulus for 2 seconds, power up for 5 seconds, then click on Yes to "
    "try again.\r\rClick on No to stop trying to read the Nimbulus II.";
inline constexpr const char* kNimbulusRateMessage =
    "Highest Sampling Frequency for Nimbulus II is limited to 50 and will be changed accordingly.";

} // namespace zl
