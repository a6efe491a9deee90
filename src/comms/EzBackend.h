// The EZ logger in the live readings: its engine-speed pulses come through
// the PC's sound input. The start lists the sound inputs in the Current
// Readings window, opens the one chosen (or plays a sound file, asked for
// at each opening of the window) and captures the first block; each read
// takes the newest block for the pulse spacing of the live display; while
// recording it keeps every block that has come, one after the other, for
// the download (at most 1001), each with the time its sound began.
#pragma once

#include <memory>

#include "comms/LiveBackend.h"

namespace zl {

std::unique_ptr<LiveBackend> MakeEzBackend();

inline constexpr const char* kNoMicrophoneMessage =
    "No valid microphone input devices found.  Your computer can not be used for the EZ Zephlog.";
inline constexpr const char* kNoMicrophoneTitle = "No Microphone Input";
inline constexpr const char* kWaveInputNotOpened = "Wave input device didn't open!";

} // namespace zl
